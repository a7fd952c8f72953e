#!/usr/bin/env bash
# tools/install-deps.sh for an ordinary user with a package missing: without sudo it names the
# package and the command that installs it and exits 1; with a sudo that refuses, it shows
# apt's answer, names them the same way and exits 1 (never 127). It runs on a copy beside a
# package list whose one entry is not installed, in a user namespace as uid 1000.
#   install-deps-check.sh INSTALL_DEPS
set -euo pipefail
script=$1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! unshare --map-user=1000 --map-group=1000 true 2>/dev/null; then
    echo "SKIP: no user namespace here, so no ordinary user to try it as"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
missing=vantorel-no-such-package
mkdir "$work/tools" "$work/bin"
cp "$script" "$work/tools/"
printf '# one a line\ncoreutils\n%s\n' "$missing" >"$work/tools/debian-packages.txt"
# The programs it needs, and (in a second run) a sudo that refuses.
for program in bash dirname grep dpkg-query mktemp rm cat env id; do
    ln -s "$(command -v "$program")" "$work/bin/"
done
printf '#!/bin/sh\necho "$(id -un) is not in the sudoers file." >&2\nexit 1\n' >"$work/sudo"
chmod +x "$work/sudo"

as_user() { unshare --map-user=1000 --map-group=1000 env PATH="$1" bash "$work/tools/install-deps.sh"; }

status=0
output=$(as_user "$work/bin" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "without sudo it exits $status: $output"
grep -qF "missing: $missing" <<<"$output" || fail "without sudo it does not name $missing: $output"
grep -qF "su -c 'apt-get install --no-install-recommends $missing'" <<<"$output" ||
    fail "without sudo it does not give the command: $output"
! grep -qw coreutils <<<"$output" || fail "it names an installed package: $output"

ln -s "$work/sudo" "$work/bin/sudo"
status=0
output=$(as_user "$work/bin" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "with a refusing sudo it exits $status: $output"
grep -qF "not in the sudoers file" <<<"$output" || fail "sudo's refusal is not shown: $output"
grep -qF "sudo apt-get install --no-install-recommends $missing" <<<"$output" ||
    fail "with sudo it does not give the command: $output"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with install-deps.sh for an ordinary user" >&2
    exit 1
fi
echo "install-deps.sh names the missing package and exits 1, with or without sudo"
