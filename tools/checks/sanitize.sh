#!/usr/bin/env bash
# The tests again under AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer with
# each fuzzer's bounded run (label fuzz), then the concurrency test and the tests that run the
# built bundles (label bundles) under ThreadSanitizer. Each tree builds its own VST3 and LV2,
# so the hosted tests run the plug-in's code under the sanitizers too. The trees, their flags
# and the sanitizers' options are the asan and tsan presets of CMakePresets.json (build-asan/,
# build-tsan/); any sanitizer report fails the check.
#
# Arguments go to the ctest run of the asan tree: `-LE fuzz` leaves the fuzzers out,
# `-L fuzz` runs only them, `-R Processor` picks tests by name.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
jobs=$(nproc)
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}

symbolizer=$(command -v llvm-symbolizer || ls /usr/lib/llvm-*/bin/llvm-symbolizer 2>/dev/null | tail -n1 || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer TSAN_SYMBOLIZER_PATH=$symbolizer

# The face's tests open real windows: a private display for each run.
display=(xvfb-run -a -s "-screen 0 1920x1080x24")

echo "-- address + undefined + leak (build-asan)"
cmake --preset asan >/dev/null
cmake --build --preset asan --parallel "$jobs"
"${display[@]}" ctest --preset asan --parallel "$jobs" "$@"

echo "-- thread (build-tsan)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --parallel "$jobs"
"${display[@]}" ctest --preset tsan --parallel "$jobs"
