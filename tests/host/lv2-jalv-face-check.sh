#!/usr/bin/env bash
# The face in jalv's GTK window, opened and closed again and again: each jalv shows it (our
# window, named after the product, inside jalv's) and quits cleanly when told, some before the
# face has even shown. jalv plays through a JACK server of the check's own (jackd's dummy driver).
#   lv2-jalv-face-check.sh BUNDLE_DIR URI [RUNS]
set -euo pipefail
bundle=$1
uri=$2
runs=${3:-${VANTOREL_JALV_FACE_RUNS:-8}}

command -v jalv.gtk3 >/dev/null || { echo "SKIP: no jalv.gtk3"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "SKIP: no display"; exit 77; }

# shellcheck source=lv2-path.sh
source "$(dirname "${BASH_SOURCE[0]}")/lv2-path.sh"
lv2_check_setup "$bundle" "$uri"
export HOME=$work/home
mkdir -p "$HOME"
export JACK_DEFAULT_SERVER=vantorel-face-$$
# A server killed outright keeps its place in JACK's list of servers for good, and the machine
# takes only eight: this one ends by itself, asked politely, should the check itself be killed.
timeout -s TERM $((runs * 3 + 60)) \
    jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.txt" 2>&1 &
jackd_pid=$!
trap 'kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 1' TERM INT HUP
timeout 15 jack_wait --wait --timeout 10 >/dev/null 2>&1 || { echo "FAIL: jackd did not start" >&2; cat "$work/jackd.txt" >&2; exit 1; }

face_shown() { xwininfo -root -tree 2>/dev/null | grep -qF "\"Vantorel KS-250 face\""; }

# One jalv: shown (or told to quit before it is), then told to quit. Prints its exit status.
run_jalv() {
    local run=$1 log=$2 shown=no status=0
    # The last run's windows are gone first.
    for _ in $(seq 100); do face_shown || break; sleep 0.02; done
    jalv.gtk3 "$uri" >"$log" 2>&1 &
    local jalv_pid=$!
    if ((run % 4 != 0)); then
        for _ in $(seq 200); do
            face_shown && { shown=yes; break; }
            kill -0 "$jalv_pid" 2>/dev/null || break
            sleep 0.05
        done
    else
        sleep 0.$((RANDOM % 3))
        shown=early
    fi
    kill -TERM "$jalv_pid" 2>/dev/null || true
    # One stuck in JACK hears nothing.
    for _ in $(seq 100); do kill -0 "$jalv_pid" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$jalv_pid" 2>/dev/null || true
    wait "$jalv_pid" || status=$?
    echo "$shown $status"
}

# JACK refuses a client now and then, or keeps it waiting, while another server of the machine
# starts or stops; jalv then falls over or hangs before it has loaded anything of ours (it names
# its JACK client before it makes the plug-in and the face).
jack_trouble() { grep -q "Failed to connect to audio system" "$1" || ! grep -q "^JACK Name:" "$1"; }

failures=0
retries=0
for run in $(seq "$runs"); do
    log=$work/jalv-$run.txt
    read -r shown status < <(run_jalv "$run" "$log")
    for _ in 1 2 3; do
        if [ "$shown" != no ] && { [ "$status" -eq 0 ] || [ "$status" -eq 143 ]; }; then break; fi
        jack_trouble "$log" || break
        retries=$((retries + 1))
        read -r shown status < <(run_jalv "$run" "$log")
    done
    if [ "$shown" = no ]; then
        echo "FAIL: run $run: no face in jalv's window" >&2
        tail -5 "$log" >&2
        failures=$((failures + 1))
    fi
    # A jalv told to quit before it could hear it ends by the signal (143); a crash is another.
    if [ "$status" -ne 0 ] && [ "$status" -ne 143 ]; then
        echo "FAIL: run $run: jalv ended with status $status" >&2
        tail -5 "$log" >&2
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "jalv showed and closed the face $runs times ($retries runs again for JACK)"
exit $((failures > 0))
