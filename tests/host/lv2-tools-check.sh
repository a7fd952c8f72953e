#!/usr/bin/env bash
# lilv's own command-line hosts (lilv-utils) on the built LV2: lv2apply renders a file sample for
# sample as vantorel-render does at the same settings, and lv2bench runs the plug-in.
#   lv2-tools-check.sh BUNDLE_DIR URI VANTOREL_RENDER
set -euo pipefail
bundle=$1
uri=$2
render=$3

# shellcheck source=lv2-path.sh
source "$(dirname "${BASH_SOURCE[0]}")/lv2-path.sh"
lv2_check_setup "$bundle" "$uri"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

sox -n -r 48000 -b 32 -e float -c 2 "$work/test.wav" synth 2 pinknoise sine 220 sine 1250 remix 1,2v0.3 1,3v0.3 gain -10
samples() { sox -V1 "$1" -t f32 -; }

lv2apply -i "$work/test.wav" -o "$work/default.wav" "$uri" || fail "lv2apply failed at the defaults"
cmp -s <(samples "$work/test.wav") <(samples "$work/default.wav") || fail "lv2apply at the defaults changes the sound"

lv2apply -i "$work/test.wav" -o "$work/lv2apply.wav" -c weight 1.5 -c voice -2 -c stereo 1 -c air 0.5 "$uri" ||
    fail "lv2apply failed with settings"
"$render" "$work/test.wav" "$work/render.wav" --weight 1.5 --voice -2 --stereo mid --air 0.5 >/dev/null
cmp -s <(samples "$work/test.wav") <(samples "$work/lv2apply.wav") && fail "lv2apply's settings changed nothing"
cmp -s <(samples "$work/render.wav") <(samples "$work/lv2apply.wav") ||
    fail "lv2apply and vantorel-render differ at the same settings"

bench=$(lv2bench -n 48000 -b 512 "$uri" 2>&1) || fail "lv2bench failed: $bench"
grep -qE "^[0-9.]+ $uri\$" <<<"$bench" || fail "lv2bench did not run the plug-in: $bench"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with lilv's tools" >&2
    exit 1
fi
echo "lv2apply renders as vantorel-render does, lv2bench runs it: $bench"
