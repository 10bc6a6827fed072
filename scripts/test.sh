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
# A unity build: each target's sources compile in batches of 16 as one unit,
# so the standard library, GoogleTest and our headers are parsed once per
# batch instead of once per file (a third of the compile time). Each file
# still compiles on its own in every other build.
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DQV_SANITIZE=ON \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "build: done after $((SECONDS - start)) s"
"$root/scripts/tidy.py" "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
# ctest -j starts the longest tests first when it knows what each costs; a new
# build folder knows it from the committed list, so the run does not end on
# one long test (ctest keeps the list up to date after each run).
costs="Testing/Temporary/CTestCostData.txt"
if [ ! -f "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  cp "$root/.ci/test_costs.txt" "$costs"
fi
status=0
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@" || status=$?
echo "test command: $((SECONDS - start)) s"
exit $status
