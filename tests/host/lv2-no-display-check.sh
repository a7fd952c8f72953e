#!/usr/bin/env bash
# The DSP binary holds no GUI: in a host that loads only it (lilv-offline-host), with DISPLAY
# unset or naming a server that is not there, it instantiates, runs and leaves, and no X11 or
# XCB library is ever mapped into the process.
#   lv2-no-display-check.sh BUNDLE_DIR URI LILV_OFFLINE_HOST
set -euo pipefail
bundle=$1
uri=$2
host=$3

# shellcheck source=lv2-path.sh
source "$(dirname "${BASH_SOURCE[0]}")/lv2-path.sh"
lv2_check_setup "$bundle" "$uri"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

sox -n -r 48000 -b 24 -c 2 "$work/test.wav" synth 0.5 pinknoise gain -10
sox "$work/test.wav" -t f32 "$work/in.f32"

for display in unset ":93"; do
    if [ "$display" = unset ]; then
        environment=(env -u DISPLAY -u WAYLAND_DISPLAY)
    else
        environment=(env -u WAYLAND_DISPLAY DISPLAY="$display")
    fi
    "${environment[@]}" "$host" --no-x "$uri" 2 48000 512 "$work/in.f32" "$work/out.f32" weight=1.5 ||
        fail "with DISPLAY $display the host failed, or an X library was mapped"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) running the LV2 without a display" >&2
    exit 1
fi
echo "LV2 DSP runs without a display and maps no X library"
