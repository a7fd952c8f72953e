#!/usr/bin/env bash
# What the LV2 DSP costs a host while nothing plays: the context switches a second of every
# thread of lilv-offline-host over SECONDS (10 unless given), with the plug-in instantiated and
# activated and no UI, against the same host with nothing loaded. Prints both and the
# difference; the plug-in should add at most 5 a second.
#   bench/lv2-idle-wakeups.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-10}
bundle="$build/plugin/VantorelKS250_artefacts/Release/LV2/Vantorel KS-250.lv2"
host="$build/tests/host/lilv-offline-host"
uri=https://quietfield.audio/plugins/vantorel

# shellcheck source=../tests/host/lv2-path.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/host/lv2-path.sh"
lv2_check_setup "$bundle" "$uri"
head -c 4096 /dev/zero >"$work/in.f32"

with=$("$host" --idle "$seconds" "$uri" 2 48000 512 "$work/in.f32" "$work/out.f32" | sed -n 's/^wake-ups\/s //p')
without=$("$host" --idle "$seconds" - | sed -n 's/^wake-ups\/s //p')
echo "lilv host, ${seconds} s idle: ${with}/s with the LV2 activated, ${without}/s without," \
    "$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%+.1f", a - b }')/s for the plug-in"
