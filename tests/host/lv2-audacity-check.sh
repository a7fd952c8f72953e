#!/usr/bin/env bash
# The built LV2 in a host that hands its block lengths over as Audacity 3.2 does (atom:Int
# options 8 bytes long): it instantiates, gives the input back at the defaults, and with
# parameters set sounds as it does under the usual 4-byte options.
#   lv2-audacity-check.sh BUNDLE_DIR URI LILV_OFFLINE_HOST
set -euo pipefail
bundle=$1
uri=$2
host=$3

# shellcheck source=lv2-path.sh
source "$(dirname "${BASH_SOURCE[0]}")/lv2-path.sh"
lv2_check_setup "$bundle" "$uri"

sox -n -r 44100 -b 16 -c 2 "$work/test.wav" synth 1 pinknoise sine 440 remix 1,2v0.3 1v0.5,2 gain -10
sox "$work/test.wav" -t f32 "$work/in.f32"

# Audacity's own block length.
"$host" --as-audacity "$uri" 2 44100 1024 "$work/in.f32" "$work/default.f32"
cmp -s "$work/in.f32" "$work/default.f32" || { echo "FAIL: at the defaults the input does not come back" >&2; exit 1; }

"$host" --as-audacity "$uri" 2 44100 1024 "$work/in.f32" "$work/eq.f32" weight=2 bite=-1.5
"$host" "$uri" 2 44100 1024 "$work/in.f32" "$work/eq-usual.f32" weight=2 bite=-1.5
cmp -s "$work/in.f32" "$work/eq.f32" && { echo "FAIL: parameters set changed nothing" >&2; exit 1; }
cmp -s "$work/eq.f32" "$work/eq-usual.f32" || { echo "FAIL: the sound differs from the usual options'" >&2; exit 1; }
echo "LV2 instantiates and processes with Audacity's options"
