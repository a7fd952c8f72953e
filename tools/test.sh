#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTOREL_BUILD_DIR:-$root/build}
jobs=$(nproc)

"$root/tools/install-deps.sh"

cd "$root"
cmake --preset release -B "$build"
cmake --build "$build" --parallel "$jobs"

# GUI tests need a display; xvfb-run gives them a private one.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs"

# Further checks (sanitizers, fuzzing) live in tools/checks/, one script each.
for check in "$root"/tools/checks/*.sh; do
    [ -e "$check" ] || continue
    echo "== $(basename "$check")"
    bash "$check"
done
