#!/usr/bin/env bash
# Audio through the built LV2 in a host that is not JUCE (lilv-offline-host, on the system's
# lilv): at the defaults a test WAV comes back bit for bit whatever the block size; with
# the control ports set the sound changes, the same way for any block size.
#   lv2-process-check.sh BUNDLE_DIR URI LILV_OFFLINE_HOST
set -euo pipefail
bundle=$1
uri=$2
host=$3

# shellcheck source=lv2-path.sh
source "$(dirname "${BASH_SOURCE[0]}")/lv2-path.sh"
lv2_check_setup "$bundle" "$uri"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Two seconds of stereo 24-bit test signal: noise under a chord, different on each side.
sox -n -r 48000 -b 24 -c 2 "$work/test.wav" synth 2 pinknoise sine 220 sine 1250 remix 1,2v0.3 1,3v0.3 gain -10
sox "$work/test.wav" -t f32 "$work/in.f32"

run() { "$host" "$uri" 2 48000 "$@"; }

for block in 512 37 4096; do
    run "$block" "$work/in.f32" "$work/default-$block.f32"
    cmp -s "$work/in.f32" "$work/default-$block.f32" || fail "defaults at block $block do not give the input back"
done

# Back to a WAV as the host would write it: the same 24-bit samples.
sox -t f32 -r 48000 -c 2 "$work/default-512.f32" -b 24 "$work/out.wav"
cmp -s <(sox "$work/test.wav" -t s32 -) <(sox "$work/out.wav" -t s32 -) || fail "the written WAV differs from the test WAV"

for block in 512 37 4096; do
    run "$block" "$work/in.f32" "$work/eq-$block.f32" air=2 weight=1.5 stereo=1
done
cmp -s "$work/in.f32" "$work/eq-512.f32" && fail "air, weight and stereo set by their ports changed nothing"
for block in 37 4096; do
    cmp -s "$work/eq-512.f32" "$work/eq-$block.f32" || fail "with parameters set, block $block differs from block 512"
done

# Instantiated with no features at all (no map, no options), as lv2apply and lv2bench may: the
# same sound.
"$host" --no-features "$uri" 2 48000 512 "$work/in.f32" "$work/bare-default.f32" || fail "no instance without features"
cmp -s "$work/in.f32" "$work/bare-default.f32" || fail "without features the defaults do not give the input back"
"$host" --no-features "$uri" 2 48000 512 "$work/in.f32" "$work/bare-eq.f32" air=2 weight=1.5 stereo=1
cmp -s "$work/eq-512.f32" "$work/bare-eq.f32" || fail "without features the settings sound otherwise"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) processing through the LV2" >&2
    exit 1
fi
echo "LV2 processing OK through lilv"
