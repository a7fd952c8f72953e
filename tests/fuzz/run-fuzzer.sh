#!/usr/bin/env bash
# One bounded fuzzer run, as the ctest test of that fuzzer:
#   run-fuzzer.sh FUZZER RUNS SECONDS SEEDS WORK [DICT]
# The working corpus starts afresh from the committed seeds; what it grows, the log and any
# crashing input stay in WORK, in the build tree.
set -euo pipefail
fuzzer=$1 runs=$2 seconds=$3 seeds=$4 work=$5 dict=${6:-}

rm -rf "$work"
mkdir -p "$work/corpus"
options=()
[ -n "$dict" ] && [ -f "$dict" ] && options+=(-dict="$dict")

if ! "$fuzzer" -seed=1 -runs="$runs" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 "${options[@]}" \
    -print_final_stats=1 -artifact_prefix="$work/crash-" "$work/corpus" "$seeds" >"$work/log" 2>&1; then
    tail -n 80 "$work/log"
    echo "$(basename "$fuzzer") failed; the input is in $work/"
    exit 1
fi
grep -E '^(#[0-9]+ +(INITED|DONE)|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$work/log"
echo "corpus: $(find "$work/corpus" -type f | wc -l) inputs"
