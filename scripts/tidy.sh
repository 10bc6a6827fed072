#!/usr/bin/env bash
# clang-tidy's naming check (.clang-tidy) over every source file of the build,
# in parallel, from the build's compile database. Qt's overrides keep Qt's
# names, so the Qt front end's own folder is left out.
# Usage: scripts/tidy.sh [BUILD_DIR]   (default build/asan, configured first)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build/asan}}"
tidy="$(command -v run-clang-tidy || command -v run-clang-tidy-14)"
start=$SECONDS
status=0
"$tidy" -quiet -p "$build" -j "$(nproc)" \
  -extra-arg=-Wno-unknown-warning-option \
  -header-filter="^$root/(src|tests|tools)/" \
  "^$root/(src|tests|tools|bench|fuzz)/((?!platform/gui/qt/).)*\.cpp\$" > "$build/tidy.log" 2>&1 ||
  status=$?
# Colours off: the faults are read from the log.
sed -i 's/\x1b\[[0-9;]*m//g' "$build/tidy.log"
faults="$(grep -E '^/.*: (error|warning): ' "$build/tidy.log" | sort -u || true)"
if [ "$status" -ne 0 ] || [ -n "$faults" ]; then
  if [ -n "$faults" ]; then echo "$faults"; else tail -n 30 "$build/tidy.log"; fi
  echo "clang-tidy: the naming check failed (whole output: $build/tidy.log)" >&2
  exit 1
fi
echo "clang-tidy: naming check passed in $((SECONDS - start)) s"
