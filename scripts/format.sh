#!/usr/bin/env bash
# clang-format (.clang-format) over every C++ file of the tree.
# Usage: scripts/format.sh          formats the files in place
#        scripts/format.sh --check  lists the files that would change; exit 1 if any
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
format="$(command -v clang-format || command -v clang-format-14)"
cd "$root"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" != "--check" ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
# One run over all files; each file that would change gets its own warnings.
mapfile -t unformatted < <("$format" --dry-run "${files[@]}" 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#unformatted[@]} -ne 0 ]; then
  printf '%s\n' "${unformatted[@]}"
  echo "clang-format: ${#unformatted[@]} files are not formatted (scripts/format.sh formats them)" >&2
  exit 1
fi
echo "clang-format: ${#files[@]} files formatted"
