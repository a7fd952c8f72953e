#!/usr/bin/env bash
# What a loaded plug-in costs a host while nothing plays: Ardour 7 headless (ardour7-lua on its
# dummy backend, transport stopped, no editor), one stereo track holding one plug-in, and the
# context switches of every thread of Ardour's process over a stretch of idle time, as
# /proc/<pid>/task/*/status counts them. Each plug-in runs in a session of its own, made the
# same way; Ardour's own EQ (a-eq) is the reference, and the figures are wake-ups a second.
#   bench/host-idle.sh [--seconds N] [--runs N] [--vst3 BUNDLE]... [--lv2 BUNDLE]...
# Without bundles it measures the release tree's VST3 and LV2. Needs ardour (apt-get install
# ardour); another copy of the plug-in installed on the machine is kept out of Ardour's view.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
artefacts=$here/../build/plugin/VantorelKS250_artefacts/Release
lv2_uri=https://quietfield.audio/plugins/vantorel
seconds=10
runs=1
vst3_bundles=()
lv2_bundles=()
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --vst3) vst3_bundles+=("$(realpath "$2")"); shift 2 ;;
        --lv2) lv2_bundles+=("$(realpath "$2")"); shift 2 ;;
        *) echo "usage: $0 [--seconds N] [--runs N] [--vst3 BUNDLE]... [--lv2 BUNDLE]..." >&2; exit 2 ;;
    esac
done
if [ ${#vst3_bundles[@]} -eq 0 ] && [ ${#lv2_bundles[@]} -eq 0 ]; then
    vst3_bundles=("$(realpath "$artefacts/VST3/Vantorel KS-250.vst3")")
    lv2_bundles=("$(realpath "$artefacts/LV2/Vantorel KS-250.lv2")")
fi
command -v ardour7-lua >/dev/null || { echo "ardour7-lua not found (apt-get install ardour)" >&2; exit 1; }

work=$(mktemp -d)
ardour_pid=
cleanup() {
    [ -z "$ardour_pid" ] || kill "$ardour_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Sum of both kinds of context switch over the process's threads, one line a thread:
# "tid name switches".
thread_switches() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" -v name="$(tr ' ' '_' <"$task/comm" 2>/dev/null)" \
            '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print tid, name, n }' "$task/status" 2>/dev/null || true
    done
}

# One session: HOME, LV2_PATH and VST3_PATH its own, holding only the bundle measured, so
# that no installed copy stands in for it.
#   measure LABEL KIND [BUNDLE]   (KIND: none, a-eq, lv2, vst3)
# prints "LABEL total-per-second busiest-thread-per-second busiest-thread-name".
measure() {
    local label=$1 kind=$2 bundle=${3:-} run
    run=$(mktemp -d "$work/run.XXXX")
    mkdir -p "$run/home" "$run/lv2" "$run/vst3"
    local vocabulary
    for vocabulary in /usr/lib/lv2/*/; do
        grep -qF "<$lv2_uri>" "$vocabulary/manifest.ttl" 2>/dev/null || ln -s "${vocabulary%/}" "$run/lv2/"
    done
    local plugin_line=""
    case $kind in
        a-eq) plugin_line='ARDOUR.LuaAPI.new_plugin (Session, "urn:ardour:a-eq", ARDOUR.PluginType.LV2, "")' ;;
        lv2)
            ln -s "$bundle" "$run/lv2/"
            plugin_line="ARDOUR.LuaAPI.new_plugin (Session, \"$lv2_uri\", ARDOUR.PluginType.LV2, \"\")" ;;
        vst3)
            ln -s "$bundle" "$run/vst3/"
            # Ardour headless reads VST3 plug-ins only from its scanner's cache.
            HOME=$run/home LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$run/vst3/$(basename "$bundle")"
            plugin_line='ARDOUR.LuaAPI.new_plugin (Session, "Vantorel KS-250", ARDOUR.PluginType.VST3, "")' ;;
    esac
    cat >"$run/idle.lua" <<EOF
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Silence")
AudioEngine:start (false)
create_session ("$run/session", "idle", 48000)
local track = Session:new_audio_track (2, 2, nil, 1, "Idle", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local plugin = ${plugin_line:-ARDOUR.LuaAPI.nil_proc ()}
if "$kind" ~= "none" then
    assert (not plugin:isnil (), "$label: Ardour cannot make the plug-in")
    assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "$label: the track refuses the plug-in")
end
print ("idle-ready")
io.stdout:flush ()
ARDOUR.LuaAPI.usleep ($(((seconds + 30) * 1000000)))
EOF
    # DISPLAY names no server: what is measured is the plug-in without a face.
    HOME=$run/home LV2_PATH=$run/lv2 VST3_PATH=$run/vst3 DISPLAY=:none \
        ardour7-lua "$run/idle.lua" >"$run/log" 2>&1 &
    ardour_pid=$!
    local waited=0
    until grep -q '^idle-ready' "$run/log"; do
        if ! kill -0 "$ardour_pid" 2>/dev/null || [ $waited -ge 600 ]; then
            echo "$label: Ardour did not get ready:" >&2
            cat "$run/log" >&2
            exit 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    sleep 2 # the session's own start-up settles
    thread_switches "$ardour_pid" >"$run/before"
    sleep "$seconds"
    thread_switches "$ardour_pid" >"$run/after"
    kill "$ardour_pid" 2>/dev/null || true
    wait "$ardour_pid" 2>/dev/null || true
    ardour_pid=
    # Threads that are there both times, and the busiest of them. (Linux keeps a thread's name
    # to 15 characters; JUCE's message thread has a longer one, so it keeps the program's.)
    awk -v label="$label" -v s="$seconds" '
        NR == FNR { start[$1] = $3; next }
        $1 in start { d = $3 - start[$1]; total += d; if (d > most) { most = d; busiest = $2 } }
        END { printf "%s %.1f %.1f %s\n", label, total / s, most / s, busiest }' "$run/before" "$run/after"
}

cases=("a-eq a-eq")
for bundle in "${vst3_bundles[@]}"; do cases+=("vst3 vst3 $bundle"); done
for bundle in "${lv2_bundles[@]}"; do cases+=("lv2 lv2 $bundle"); done

printf '%-4s %-6s %12s %12s %24s  %s\n' run case "wake-ups/s" "over a-eq/s" "busiest thread/s" bundle
for ((r = 1; r <= runs; r++)); do
    reference=
    for entry in "${cases[@]}"; do
        read -r label kind bundle <<<"$entry"
        read -r _ total most busiest < <(measure "$label" "$kind" "$bundle")
        [ -n "$reference" ] || reference=$total
        printf '%-4s %-6s %12s %12s %24s  %s\n' "$r" "$label" "$total" \
            "$(awk -v a="$total" -v b="$reference" 'BEGIN { printf "%+.1f", a - b }')" "$most $busiest" "${bundle:--}"
    done
done
