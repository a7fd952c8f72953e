#!/usr/bin/env bash
# The tests again under AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer,
# each fuzzer for a bounded run from its seed corpus, and the concurrency test under
# ThreadSanitizer. Any sanitizer report fails the check.
#
# Two extra build trees beside the normal one (clang, plug-in formats off, -O1 with line
# tables, JUCE itself at -O0 to keep the build short): build-asan builds and runs the test
# executables of every tests/ folder and the fuzzers; build-tsan builds the concurrency
# test alone. JUCE is compiled once per tree, in vantorel_juce.
#
#   VANTOREL_FUZZ_RUNS    executions per fuzzer (default: each fuzzer's own count below,
#                         about 40 s each; 0 skips fuzzing)
#   VANTOREL_FUZZ_SECONDS upper bound on each fuzzer's run (default 60)
#   VANTOREL_SANITIZE_AREAS test folders to build and run under the sanitizers
#                         (default: all, e.g. "dsp plugin reliability" for a quicker run)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
checks=$root/tools/checks
asan=${VANTOREL_ASAN_DIR:-$root/build-asan}
tsan=${VANTOREL_TSAN_DIR:-$root/build-tsan}
jobs=$(nproc)
fuzz_runs=${VANTOREL_FUZZ_RUNS:-}
fuzz_seconds=${VANTOREL_FUZZ_SECONDS:-60}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}

symbolizer=$(command -v llvm-symbolizer || ls /usr/lib/llvm-*/bin/llvm-symbolizer 2>/dev/null | tail -n1 || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer TSAN_SYMBOLIZER_PATH=$symbolizer

# Reports stop the program with a non-zero exit; nothing is merely logged.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_odr_violation=2"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$checks/ubsan.supp"
export LSAN_OPTIONS="suppressions=$checks/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=$checks/tsan.supp"

# -fsized-deallocation: as g++ does by default, so that code replacing the global
# allocation functions replaces the sized delete as well (the sanitizers intercept it).
configure() {
    local dir=$1 sanitizers=$2
    shift 2
    mkdir -p "$dir"
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
        "-DCMAKE_CXX_FLAGS=-fsized-deallocation" \
        -DCMAKE_PROJECT_INCLUDE="$checks/UnoptimisedJuce.cmake" \
        -DVANTOREL_SANITIZE="$sanitizers" -DVANTOREL_PLUGIN=OFF "$@" >"$dir/configure.log" ||
        { cat "$dir/configure.log"; return 1; }
}

# Phony targets of the tree whose names match a pattern.
targets_matching() {
    ninja -C "$1" -t targets all | sed -n "s/^\($2\): phony\$/\1/p" | sort -u
}

# Executables defined under the given folders of tests/.
executables_in() {
    local dir=$1
    shift
    local areas
    areas=$(IFS='|'; echo "$*")
    ninja -C "$dir" -t targets all |
        sed -n -E "s#^tests/($areas)/([A-Za-z0-9_]+): CXX_EXECUTABLE_LINKER.*#\2#p" | sort -u
}

# Every test folder by default (the fuzzers are run on their own below).
default_areas=$(cd "$root/tests" && for d in */; do [ -f "$d/CMakeLists.txt" ] && [ "$d" != fuzz/ ] && echo "${d%/}"; done)
read -r -a checked_areas <<<"${VANTOREL_SANITIZE_AREAS:-$(echo $default_areas)}"

echo "-- address + undefined + leak ($asan)"
configure "$asan" address,undefined -DVANTOREL_FUZZ=ON
mapfile -t tests < <(executables_in "$asan" "${checked_areas[@]}")
mapfile -t fuzzers < <(targets_matching "$asan" 'fuzz_[A-Za-z0-9_]*')
cmake --build "$asan" --parallel "$jobs" --target "${tests[@]}" "${fuzzers[@]}"
for area in "${checked_areas[@]}"; do
    [ -d "$asan/tests/$area" ] || continue
    xvfb-run -a -s "-screen 0 1920x1080x24" \
        ctest --test-dir "$asan/tests/$area" --output-on-failure --parallel "$jobs"
done

# Runs per fuzzer, sized to its speed under the sanitizers and coverage (about 40 s each).
default_runs() {
    case $1 in
        fuzz_engine_audio) echo 12000 ;;
        fuzz_processor_audio) echo 10000 ;;
        fuzz_state) echo 12000 ;;
        *) echo 10000 ;;
    esac
}

# Longest input per fuzzer (0: libFuzzer's own choice). A state block must have room to
# nest deeper than the XML reader's stack can take (some thousands of levels).
max_len() {
    case $1 in
        fuzz_state) echo 65536 ;;
        *) echo 0 ;;
    esac
}

if [ "${fuzz_runs:-1}" -gt 0 ]; then
    for fuzzer in "${fuzzers[@]}"; do
        name=${fuzzer#fuzz_}
        runs=${fuzz_runs:-$(default_runs "$fuzzer")}
        dict=()
        [ -f "$root/tests/fuzz/$name.dict" ] && dict=(-dict="$root/tests/fuzz/$name.dict")
        seeds=$root/tests/fuzz/corpus/$name
        work=$asan/fuzz/$name
        rm -rf "$work"
        mkdir -p "$work" "$asan/fuzz/artifacts"
        echo "-- $fuzzer: $runs runs, at most ${fuzz_seconds}s"
        exe=$(find "$asan/tests/fuzz" -maxdepth 1 -type f -name "$fuzzer" | head -n1)
        # The working corpus starts from the committed seeds; what it grows stays in the
        # build tree.
        log=$asan/fuzz/$name.log
        if ! "$exe" -seed=1 -runs="$runs" -max_total_time="$fuzz_seconds" -max_len="$(max_len "$fuzzer")" \
            -timeout=20 -rss_limit_mb=2048 \
            "${dict[@]}" -print_final_stats=1 -artifact_prefix="$asan/fuzz/artifacts/$name-" "$work" "$seeds" >"$log" 2>&1; then
            tail -n 80 "$log"
            echo "$fuzzer failed; the input is in $asan/fuzz/artifacts/"
            exit 1
        fi
        grep -E '^(#[0-9]+ +(INITED|DONE)|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log"
        echo "corpus: $(find "$work" -type f | wc -l) inputs"
    done
fi

echo "-- thread ($tsan)"
if [ -z "$(targets_matching "$asan" concurrency_tests)" ]; then
    echo "no concurrency test in this build; skipped"
    exit 0
fi
configure "$tsan" thread
cmake --build "$tsan" --parallel "$jobs" --target concurrency_tests
# Run directly: only this one test executable exists in the tree.
xvfb-run -a -s "-screen 0 1920x1080x24" "$tsan/tests/reliability/concurrency_tests"
