#!/usr/bin/env bash
# jalv, the LV2 reference host, runs the built LV2 headless (its console front end) on a JACK
# server of this check's own (jackd's dummy driver): `jalv -c weight=1.5` sounds like
# `vantorel-render --weight 1.5`. A tone from jack_simple_client goes through it, and jack_rec
# records the tone and jalv's output side by side; once the filters' start has passed (the
# render starts from silence, jalv had been running) the two agree to the last bit printed.
#   lv2-jalv-check.sh BUNDLE_DIR URI VANTOREL_RENDER
set -euo pipefail
bundle=$1
uri=$2
render=$3

# shellcheck source=lv2-path.sh
source "$(dirname "${BASH_SOURCE[0]}")/lv2-path.sh"
lv2_check_setup "$bundle" "$uri"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

export JACK_DEFAULT_SERVER=vantorel-jalv-$$ JACK_NO_AUDIO_RESERVATION=1
pids=()
stop() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap stop EXIT

# A JACK server that hangs (as two starting at once may) is killed rather than waited for.
timeout -k 5 120 jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids=($!)
timeout -k 2 15 jack_wait -w >/dev/null || { echo "FAIL: no JACK server: $(cat "$work/jackd.log")" >&2; exit 1; }
jack_simple_client >/dev/null 2>&1 &
pids=($! "${pids[@]}")
# jalv's console reads commands until its input ends: a FIFO keeps it open, held by a sleep
# that goes with the check.
mkfifo "$work/commands"
sleep 600 >"$work/commands" 2>/dev/null &
pids=($! "${pids[@]}")
jalv -n vantorel -c weight=1.5 "$uri" <"$work/commands" >"$work/jalv.log" 2>&1 &
pids=($! "${pids[@]}")

wanted=(jack_simple_client:output2 vantorel:audio_out_2)
for _ in $(seq 100); do
    ports=$(jack_lsp)
    grep -qxF "${wanted[0]}" <<<"$ports" && grep -qxF "${wanted[1]}" <<<"$ports" && break
    sleep 0.1
done
grep -qxF vantorel:audio_out_2 <<<"$(jack_lsp)" || { echo "FAIL: jalv did not start: $(cat "$work/jalv.log")" >&2; exit 1; }
! grep -qi "unknown control" "$work/jalv.log" || fail "jalv does not know the weight control: $(cat "$work/jalv.log")"

for side in 1 2; do jack_connect "jack_simple_client:output$side" "vantorel:audio_in_$side"; done
timeout 20 jack_rec -f "$work/rec.wav" -d 2 -b 32 jack_simple_client:output1 jack_simple_client:output2 \
    vantorel:audio_out_1 vantorel:audio_out_2 >/dev/null
sox -V1 "$work/rec.wav" -e floating-point -b 32 "$work/dry.wav" remix 1 2
sox -V1 "$work/rec.wav" -e floating-point -b 32 "$work/jalv.wav" remix 3 4
"$render" "$work/dry.wav" "$work/render.wav" --weight 1.5 >/dev/null

# The largest difference past the first half second.
difference() { sox -V1 -m -v 1 "$1" -v -1 "$2" -n trim 0.5 stat 2>&1 | sed -n 's/^Maximum amplitude: *//p'; }
changed=$(difference "$work/jalv.wav" "$work/dry.wav")
apart=$(difference "$work/jalv.wav" "$work/render.wav")
awk -v d="$changed" 'BEGIN { exit !(d > 0.001) }' || fail "jalv's weight 1.5 changed the tone by only $changed"
awk -v d="$apart" 'BEGIN { exit !(d < 0.00001) }' || fail "jalv and vantorel-render differ by up to $apart"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) running the LV2 in jalv" >&2
    exit 1
fi
echo "jalv -c weight=1.5 sounds like vantorel-render --weight 1.5 (apart by at most $apart, the tone changed by $changed)"
