#!/usr/bin/env bash
# The LV2's saved state as hosts keep it (lilv's Turtle, through lilv-offline-host): a state
# saved by the JUCE-built LV2 of earlier releases (data/juce-lv2-state.ttl: weight 1.5, voice
# -2.25, air 0.75, Side; it stores no band ports) restores to the same sound as those settings
# on the ports, and a state saved now restores what the ports held.
#   lv2-state-check.sh BUNDLE_DIR URI LILV_OFFLINE_HOST
set -euo pipefail
bundle=$1
uri=$2
host=$3
old_state="$(dirname "${BASH_SOURCE[0]}")/data/juce-lv2-state.ttl"

# shellcheck source=lv2-path.sh
source "$(dirname "${BASH_SOURCE[0]}")/lv2-path.sh"
lv2_check_setup "$bundle" "$uri"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

sox -n -r 48000 -b 24 -c 2 "$work/test.wav" synth 1 pinknoise sine 220 remix 1,2v0.3 1v0.4,2 gain -10
sox "$work/test.wav" -t f32 "$work/in.f32"
run() { "$host" "$@"; }
settings=(weight=1.5 voice=-2.25 air=0.75 stereo=2)

run "$uri" 2 48000 512 "$work/in.f32" "$work/set.f32" "${settings[@]}"
cmp -s "$work/in.f32" "$work/set.f32" && fail "the settings changed nothing"

run --restore "$old_state" "$uri" 2 48000 512 "$work/in.f32" "$work/old.f32"
cmp -s "$work/set.f32" "$work/old.f32" || fail "the state saved by the JUCE-built LV2 does not sound like its settings"

# Saved with the ports set, restored into ports at their defaults (as a host that kept only the
# plug-in's own state would), and the other way round: the state and the ports agree.
run --save "$work/new.ttl" "$uri" 2 48000 512 "$work/in.f32" "$work/ignored.f32" "${settings[@]}"
grep -qF "<$uri:StateString>" "$work/new.ttl" || fail "the saved state holds no StateString"
sed -E '/lv2:port \[/,/\] ;$/d' "$work/new.ttl" >"$work/new-without-ports.ttl"
grep -qF 'lv2:symbol "weight"' "$work/new-without-ports.ttl" && fail "the ports were not taken out of the copy"
for state in new new-without-ports; do
    run --restore "$work/$state.ttl" "$uri" 2 48000 512 "$work/in.f32" "$work/$state.f32"
    cmp -s "$work/set.f32" "$work/$state.f32" || fail "the state saved now ($state) does not restore its settings"
done

# A port moved after the restore wins over the restored value.
run --restore "$old_state" "$uri" 2 48000 512 "$work/in.f32" "$work/moved.f32" weight=-1
run "$uri" 2 48000 512 "$work/in.f32" "$work/moved-set.f32" weight=-1 voice=-2.25 air=0.75 stereo=2
cmp -s "$work/moved.f32" "$work/moved-set.f32" || fail "a port set after the restore did not take over"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with the LV2's state" >&2
    exit 1
fi
echo "LV2 state OK: the JUCE-built LV2's state and today's restore their settings"
