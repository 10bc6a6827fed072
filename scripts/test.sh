#!/usr/bin/env bash
# The test command: installs what is missing, configures the sanitizer build
# (address + undefined), checks the formatting (scripts/format.sh --check),
# builds everything, runs clang-tidy's checks (scripts/tidy.py) and runs
# every test, including the replay of the committed fuzz corpora.
# Build folder: build/asan (or $BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build/asan}"
start=$SECONDS

"$root/scripts/deps.sh"
"$root/scripts/format.sh" --check
generator=()
# Ninja for a new build folder; a folder configured before keeps its generator.
if command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ]; then generator=(-G Ninja); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DQV_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "build: done after $((SECONDS - start)) s"
"$root/scripts/tidy.py" "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
status=0
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@" || status=$?
echo "test command: $((SECONDS - start)) s"
exit $status
