#!/usr/bin/env bash
# One bounded fuzzer run, as the ctest test of that fuzzer:
#   run-fuzzer.sh FUZZER RUNS MAX_LEN SECONDS SEEDS WORK [DICT]
# MAX_LEN is the longest input in bytes (0: libFuzzer's own choice).
# The working corpus starts afresh from the committed seeds; what it grows, the log and any
# crashing input stay in WORK, in the build tree.
set -euo pipefail
fuzzer=$1 runs=$2 max_len=$3 seconds=$4 seeds=$5 work=$6 dict=${7:-}

rm -rf "$work"
mkdir -p "$work/corpus"
options=()
[ -n "$dict" ] && [ -f "$dict" ] && options+=(-dict="$dict")

if ! "$fuzzer" -seed=1 -runs="$runs" -max_len="$max_len" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 "${options[@]}" \
    -print_final_stats=1 -artifact_prefix="$work/crash-" "$work/corpus" "$seeds" >"$work/log" 2>&1; then
    tail -n 80 "$work/log"
    echo "$(basename "$fuzzer") failed; the input is in $work/"
    exit 1
fi
grep -E '^(#[0-9]+ +(INITED|DONE)|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$work/log"
echo "corpus: $(find "$work/corpus" -type f | wc -l) inputs"
