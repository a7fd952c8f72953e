#!/usr/bin/env bash
# Quick start on a fresh Debian 12 machine: installs what the build needs, builds the plug-in,
# installs the VST3 and LV2 bundles where hosts look for them, then either opens the
# standalone player (when there is a display) or renders the bundled demo through the EQ.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTOREL_BUILD_DIR:-$root/build}
jobs=$(nproc)

say() { printf '== %s\n' "$*"; }

say "Debian packages the build needs"
"$root/tools/install-deps.sh"

# The build's own output (compiler notes included) goes to a log, shown only when it fails.
log="$build/run-build.log"
# A build folder configured before keeps its generator (CMake refuses another); a new one is Ninja.
generator=(-G Ninja)
if [ -f "$build/CMakeCache.txt" ]; then
    generator=()
    say "Building (Release) in $build, with the $(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt") generator it was configured with"
else
    say "Building (Release) in $build"
fi
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$build" --parallel "$jobs" \
        --target VantorelKS250_VST3 VantorelKS250_LV2 VantorelKS250_Standalone vantorel-render vantorel-demo; } \
    >"$log" 2>&1; then
    cat "$log" >&2
    echo "The build failed (its output above is kept in $log)." >&2
    exit 1
fi

# Paths of the built pieces, written by the build.
# shellcheck source=/dev/null
source "$build/vantorel-artefacts.sh"

# The project's own install rules put the bundles in place: below /usr/local for every user
# when run as root, else in the home folder (~/.vst3, ~/.lv2).
if [ "$(id -u)" -eq 0 ]; then
    component=plugins prefix=/usr/local vst3_dir=/usr/local/lib/vst3 lv2_dir=/usr/local/lib/lv2
    say "Running as root: installing for every user of this machine"
else
    component=user-plugins prefix=$HOME vst3_dir=$HOME/.vst3 lv2_dir=$HOME/.lv2
    say "Installing for $(id -un)"
fi
# This script's own earlier copy goes first, so that no file it had and this one lacks stays.
rm -rf "${vst3_dir:?}/$(basename "$vst3")" "${lv2_dir:?}/$(basename "$lv2")"
cmake --install "$build" --component "$component" --prefix "$prefix" |
    sed -nE 's/^-- (Installing|Up-to-date): (.*\.(vst3|lv2))$/   \2/p'
echo "   Hosts find them there at their next plug-in scan."
# Other copies where hosts look would be loaded beside these: each is named, with its removal.
sh "$build/other-plugin-copies" "$vst3_dir/$(basename "$vst3")" "$lv2_dir/$(basename "$lv2")" | sed 's/^/   /'

# The window is X11 only (on Wayland, XWayland sets DISPLAY).
if [ -n "${DISPLAY:-}" ]; then
    say "Opening the standalone Vantorel KS-250 (close its window to finish)"
    echo "   $standalone"
    exec "$standalone"
fi

output="$build/vantorel-demo-eq.wav"
settings=(--air 2 --weight 1.5)
say "No display here: rendering the demo through the EQ instead (${settings[*]} dB)"
"$render" "$demo" "$output" "${settings[@]}"
echo "   original:  $demo"
echo "   equalised: $output"
echo "   Try your own: $render INPUT.wav OUTPUT.wav --air 2 --weight 1.5   (see --help)"
