#!/usr/bin/env bash
# The built bundles in Ardour 7 headless (ardour7-lua on its dummy backend, a sine on its
# inputs), as a session script drives them: one stereo track monitoring its input, the plug-in
# on it. Ardour sees the plug-in's controls (each an input control port, for the LV2), passes
# audio through it unchanged at the defaults, and plays an automation of Weight that the
# plug-in follows (controls); without an editor the plug-in has no business with the X server,
# so Ardour outlives the server that DISPLAY names (x-server-gone).
#   ardour-check.sh vst3|lv2 controls|x-server-gone BUNDLE [URI (the LV2's)]
set -euo pipefail
format=$1
check=$2
bundle=$3
uri=${4:-}
command -v ardour7-lua >/dev/null || { echo "SKIP: ardour7-lua not found (apt-get install ardour)"; exit 77; }

# A private HOME (Ardour's configuration and plug-in cache), an LV2_PATH with the bundle under
# test and the system's vocabularies, and a VST3 folder with the bundle only: the scanner's
# cache, which Ardour headless reads its VST3 plug-ins from, then knows no other copy.
# shellcheck source=lv2-path.sh
source "$(dirname "${BASH_SOURCE[0]}")/lv2-path.sh"
if [ "$format" = lv2 ]; then
    lv2_check_setup "$bundle" "$uri"
else
    work=$(mktemp -d)
fi
export HOME=$work/home VST3_PATH=$work/vst3
mkdir -p "$HOME" "$VST3_PATH"
cleanup_pids=()
cleanup() {
    local pid
    for pid in "${cleanup_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if [ "$format" = lv2 ]; then
    make_plugin="ARDOUR.LuaAPI.new_plugin (Session, \"$uri\", ARDOUR.PluginType.LV2, \"\")"
else
    ln -s "$bundle" "$VST3_PATH/"
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$VST3_PATH/$(basename "$bundle")"
    make_plugin='ARDOUR.LuaAPI.new_plugin (Session, "Vantorel KS-250", ARDOUR.PluginType.VST3, "")'
fi

# The session, the track and the plug-in; level() is the track's peak after the plug-in, in
# dB, once the engine has run a few cycles.
cat >"$work/session.lua" <<EOF
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Sine Wave")
assert (AudioEngine:start (false) == 0, "the dummy engine does not start")
create_session ("$work/session", "check", 48000)
track = Session:new_audio_track (2, 2, nil, 1, "Check", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
track:input ():disconnect_all (nil)
track:input ():audio (0):connect ("system:capture_1")
track:input ():audio (1):connect ("system:capture_1")
proc = $make_plugin
assert (not proc:isnil (), "Ardour cannot make the plug-in")
assert (track:add_processor_by_index (proc, 0, nil, true) == 0, "the track refuses the plug-in")
plugin = proc:to_plugininsert ():plugin (0)
function level ()
    for _ = 1, 20 do ARDOUR.LuaAPI.wait_for_process_callback (1, 1) end
    ARDOUR.LuaAPI.usleep (300000)
    return track:peak_meter ():meter_level (0, ARDOUR.MeterType.MeterPeak)
end
EOF
lua=$work/check.lua
run_ardour() { timeout 120 ardour7-lua "$lua" >"$work/log" 2>&1; }

if [ "$check" = x-server-gone ]; then
    # A server of this check's own, which goes away while Ardour runs the plug-in.
    Xvfb -displayfd 3 -nolisten tcp 3>"$work/display" 2>/dev/null &
    cleanup_pids+=($!)
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    cat "$work/session.lua" - >"$lua" <<EOF
print ("level before", level ())
print ("plug-in-ready")
io.stdout:flush ()
while not ARDOUR.LuaAPI.file_test ("$work/server-gone", ARDOUR.LuaAPI.FileTest.Exists) do
    ARDOUR.LuaAPI.usleep (20000)
end
print ("level after", level ())
print ("carried-on")
EOF
    run_ardour &
    ardour=$!
    cleanup_pids+=("$ardour")
    for _ in $(seq 1200); do grep -q '^plug-in-ready' "$work/log" && break; sleep 0.05; done
    grep -q '^plug-in-ready' "$work/log" || fail "Ardour did not get the plug-in ready"
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    touch "$work/server-gone"
    wait "$ardour" || fail "Ardour ended with $? once the X server had gone"
    grep -q '^carried-on' "$work/log" || fail "Ardour did not carry on once the X server had gone"
else
    # The controls Ardour offers, by name; the level at the defaults, then with Weight automated
    # from its bottom to its top over half a second and the transport rolling.
    cat "$work/session.lua" - >"$lua" <<EOF
-- Ardour numbers a plug-in's parameters (its control ports, for an LV2) from 0, and its
-- automation by that number; the controls themselves go by the port's own index.
local names, weight, weightNumber, number = {}, -1, -1, 0
for i = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_is_control (i) then
        if plugin:parameter_is_input (i) then
            names[#names + 1] = plugin:parameter_label (i)
            if plugin:parameter_label (i) == "Weight" then weight, weightNumber = i, number end
        end
        number = number + 1
    end
end
print ("controls " .. table.concat (names, ","))
print ("flat " .. level ())
assert (weight >= 0, "no control named Weight")
local list, curve, range = ARDOUR.LuaAPI.plugin_automation (proc, weightNumber)
assert (not list:isnil (), "Weight cannot be automated")
curve:add (Temporal.timepos_t (0), range.lower, false, true)
curve:add (Temporal.timepos_t (Session:nominal_sample_rate () / 2), range.upper, false, true)
local control = proc:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, weight), false)
control:set_automation_state (ARDOUR.AutoState.Play)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1000000)
print ("weight " .. control:get_value () .. " of " .. range.lower .. " to " .. range.upper)
print ("automated " .. level ())
EOF
    run_ardour || fail "the session script failed"
    controls=$(sed -n 's/^controls //p' "$work/log")
    # The eight parameters; for the LV2 as input control ports in port order, the ON switch
    # last under whatever name the bundle gives it.
    expected="Weight,Body,Box,Voice,Bite,Air,Stereo,Bypass"
    [ "$format" = vst3 ] || controls=$(sed -E 's/,[^,]+$/,Bypass/' <<<"$controls")
    [ "$controls" = "$expected" ] || fail "Ardour offers the controls '$controls', not '$expected'"
    flat=$(sed -n 's/^flat //p' "$work/log")
    automated=$(sed -n 's/^automated //p' "$work/log")
    read -r weight _ _ _ top < <(sed -n 's/^weight //p' "$work/log") || true
    # The sine on the inputs comes back at its own level (-18 dBFS) at the defaults; Weight at
    # its top lifts this low sine by about 2 dB.
    awk -v f="${flat:-x}" 'BEGIN { exit !(f + 0 == f && f > -18.1 && f < -17.9) }' ||
        fail "at the defaults the track's peak is '$flat' dB, not the sine's -18"
    awk -v w="${weight:-x}" -v t="${top:-y}" 'BEGIN { exit !(w + 0 == w && w == t) }' ||
        fail "Weight reads '$weight' once its automation has played to the top ('$top')"
    awk -v f="${flat:-0}" -v a="${automated:-x}" 'BEGIN { exit !(a + 0 == a && a - f > 1) }' ||
        fail "automating Weight to its top moved the peak from '$flat' to '$automated' dB"
fi

if [ "$failures" -ne 0 ]; then
    echo "--- Ardour's output:" >&2
    cat "$work/log" >&2
    exit 1
fi
echo "Ardour OK ($format, $check)"
