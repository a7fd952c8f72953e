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
jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.txt" 2>&1 &
jackd_pid=$!
trap 'kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null; rm -rf "$work"' EXIT
jack_wait --wait --timeout 10 >/dev/null 2>&1 || { echo "FAIL: jackd did not start" >&2; cat "$work/jackd.txt" >&2; exit 1; }

face_shown() { xwininfo -root -tree 2>/dev/null | grep -qF "\"Vantorel KS-250 face\""; }

failures=0
for run in $(seq "$runs"); do
    # The last run's windows are gone first.
    for _ in $(seq 100); do face_shown || break; sleep 0.02; done
    jalv.gtk3 "$uri" >"$work/jalv-$run.txt" 2>&1 &
    jalv_pid=$!
    if ((run % 4 != 0)); then
        shown=no
        for _ in $(seq 200); do
            face_shown && { shown=yes; break; }
            kill -0 "$jalv_pid" 2>/dev/null || break
            sleep 0.05
        done
        [ "$shown" = yes ] || { echo "FAIL: run $run: no face in jalv's window" >&2; failures=$((failures + 1)); }
    else
        sleep 0.$((RANDOM % 3))
    fi
    kill -TERM "$jalv_pid" 2>/dev/null || true
    status=0
    wait "$jalv_pid" || status=$?
    # A jalv told to quit before it could hear it ends by the signal (143); a crash is another.
    if [ "$status" -ne 0 ] && [ "$status" -ne 143 ]; then
        echo "FAIL: run $run: jalv ended with status $status" >&2
        tail -5 "$work/jalv-$run.txt" >&2
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "jalv showed and closed the face $runs times"
exit $((failures > 0))
