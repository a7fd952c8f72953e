#!/usr/bin/env bash
# The Debian package on this machine, as a user gets it: built by cpack from the main build
# tree, judged by lintian (no error, no warning, and none of its informational hardening tags),
# installed with apt, its vantorel-render run on the bundled demo, then purged, after which the
# system holds exactly the files it held before. Installs into the system, so it
# runs as root only (as in CI), and not where the package is installed already.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${VANTOREL_BUILD_DIR:-$root/build}

package=$(sed -nE 's/^set\(CPACK_PACKAGE_NAME "(.*)"\)$/\1/p' "$build/CPackConfig.cmake")
if [ "$(id -u)" -ne 0 ]; then
    echo "package check skipped: it installs into the system, which needs root"
    exit 0
fi
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
    echo "package check skipped: $package is installed on this machine already"
    exit 0
fi

work=$(mktemp -d)
chmod 755 "$work" # apt reads a local package as its own unprivileged user
purge() { dpkg-query -W "$package" >/dev/null 2>&1 && apt-get purge -y -q "$package" >/dev/null; rm -rf "$work"; }
trap purge EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
deb=$(ls "$work"/*.deb)

echo "== lintian -I $(basename "$deb")"
status=0
lintian -I --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.out" 2>&1 || status=$?
# It says once that it would rather not run as root; that line is no finding.
grep -vxF 'running with root privileges is not recommended!' "$work/lintian.out" >"$work/lintian" || true
if [ "$status" -ne 0 ] || grep -qE '^[EW]: |^I: [^ ]+ hardening-' "$work/lintian"; then
    echo "FAIL: lintian (exit status $status) finds errors, warnings or hardening gaps:" >&2
    cat "$work/lintian" >&2
    exit 1
fi
echo "   no error, no warning, no hardening tag; $(grep -c '^I: ' "$work/lintian" || true) informational tag(s):"
sed 's/^/   /' "$work/lintian"

# What the system holds, less the caches that other packages' triggers rebuild.
snapshot() {
    find /usr /etc /opt /var/lib/dpkg/info -xdev 2>/dev/null |
        grep -vE '/(icon-theme|mimeinfo)\.cache$' | sort
}
snapshot >"$work/before"

echo "== apt install $(basename "$deb")"
apt-get install -y -q --no-install-recommends "$deb" >/dev/null

render=$(command -v vantorel-render)
[ "$render" = /usr/bin/vantorel-render ] || { echo "FAIL: vantorel-render is not /usr/bin's but '$render'" >&2; exit 1; }
"$render" --help | sed -n 1p # sed reads it all: head would leave the writer to die of SIGPIPE
# shellcheck source=/dev/null
source "$build/vantorel-artefacts.sh" # $demo
"$render" "$demo" "$work/demo-eq.wav" --air 2 --weight 1.5
[ "$(soxi -s "$work/demo-eq.wav")" = "$(soxi -s "$demo")" ] ||
    { echo "FAIL: the rendered demo is not as long as the demo" >&2; exit 1; }
echo "   rendered the demo: $(soxi -d "$work/demo-eq.wav"), $(soxi -c "$work/demo-eq.wav") channels"

echo "== apt purge $package"
rm -f "$work/demo-eq.wav"
apt-get purge -y -q "$package" >/dev/null
left=$(comm -13 "$work/before" <(snapshot))
gone=$(comm -23 "$work/before" <(snapshot))
if [ -n "$left" ] || [ -n "$gone" ]; then
    echo "FAIL: installing and removing $package changed the system" >&2
    [ -z "$left" ] || echo "left behind: $left" >&2
    [ -z "$gone" ] || echo "gone: $gone" >&2
    exit 1
fi
echo "   removed; nothing left behind"
