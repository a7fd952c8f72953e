#!/usr/bin/env bash
# The installers' search for other copies of the bundles (build/other-plugin-copies, which is also
# the package's postinst), run on copies planted where hosts look, in a mount namespace of this
# check's own so that the machine is left as it is: every other copy is named with a command
# that removes it and nothing else, the installer's own copies are not named, and the postinst
# leaves out the package's own bundles and never fails.
#   other-copies-check.sh BUILD_DIR VST3_BUNDLE LV2_BUNDLE
set -euo pipefail

if [ "${1:-}" != --planted ]; then
    # shellcheck source=../mount-namespace.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../mount-namespace.sh"
    rerun_in_own_mount_namespace "$0" --planted "$@"
fi
build=$2 vst3=$3 lv2=$4
search=$build/other-plugin-copies postinst=$build/debian/postinst
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmp -s "$search" "$postinst" || fail "the postinst is not the search that run.sh runs"
[ "$(head -n 1 "$postinst")" = '#!/bin/sh' ] || fail "the postinst does not start with #!/bin/sh"
grep -qx 'set -e' "$postinst" || fail "the postinst does not set -e"
sh -n "$postinst" || fail "the postinst is no valid sh"

plant=$(mktemp -d)
trap 'rm -rf "$plant"' EXIT
lv2_name=$(basename "$lv2") vst3_name=$(basename "$vst3")
product=${lv2_name%.lv2}

[ -d /usr/lib/lv2 ] || { echo "SKIP: no /usr/lib/lv2 to plant in"; exit 77; }
# /usr/local/lib and /usr/lib/lv2 of this namespace's own (/usr/lib/lv2 as an overlay whose
# changes stay in the plant), a user list whose home folders are in the plant too (root's and
# ann's: as root the search looks in every user's), LV2_PATH and VST3_PATH.
mkdir -p "$plant/local/lv2" "$plant/local/vst3" "$plant/upper" "$plant/work" "$plant/root/.lv2" \
    "$plant/root/.vst3" "$plant/ann/.lv2" "$plant/lv2-path" "$plant/vst3-path"
mount --bind "$plant/local" /usr/local/lib
mount -t overlay vantorel-planted -o "lowerdir=/usr/lib/lv2,upperdir=$plant/upper,workdir=$plant/work" /usr/lib/lv2
printf 'root:x:0:0:root:%s:/bin/sh\nann:x:1000:1000::%s:/bin/sh\n' "$plant/root" "$plant/ann" >"$plant/passwd"
mount --bind "$plant/passwd" /etc/passwd
export HOME=$plant/root LV2_PATH=$plant/lv2-path:/nowhere VST3_PATH=$plant/vst3-path

# The installers' own copies (run.sh as root; the package), then the others: renamed ones, one
# whose name holds a quote, a VST3 bundle found by its binary.
cp -R "$lv2" /usr/local/lib/lv2/
cp -R "$vst3" /usr/local/lib/vst3/
cp -R "$lv2" /usr/lib/lv2/
others=("/usr/lib/lv2/$product (0.1.2).lv2" "$HOME/.lv2/$lv2_name" "$HOME/.lv2/it's mine.lv2"
    "$HOME/.vst3/$vst3_name" "$plant/ann/.lv2/$lv2_name" "$plant/lv2-path/old.lv2" "$plant/vst3-path/old.vst3")
for copy in "${others[@]}"; do
    case "$copy" in
        *.vst3) cp -R "$vst3" "$copy" ;;
        *) cp -R "$lv2" "$copy" ;;
    esac
done
# Neighbours that are not ours: another plug-in, a bundle of another URI.
mkdir -p "$HOME/.lv2/other.lv2" "$HOME/.vst3/other.vst3/Contents/x86_64-linux"
echo '<urn:another:plugin> a <http://lv2plug.in/ns/lv2core#Plugin> .' >"$HOME/.lv2/other.lv2/manifest.ttl"
touch "$HOME/.vst3/other.vst3/Contents/x86_64-linux/other.so"

# tools/run.sh as root: its own are the /usr/local ones.
own_local=("/usr/local/lib/vst3/$vst3_name" "/usr/local/lib/lv2/$lv2_name")
output=$(sh "$search" "${own_local[@]}") || fail "the search failed"
for copy in "${others[@]}" "/usr/lib/lv2/$lv2_name"; do
    grep -qxF "    $copy" <<<"$output" || fail "the search does not name $copy:
$output"
done
for copy in "${own_local[@]}" "$HOME/.lv2/other.lv2" "$HOME/.vst3/other.vst3"; do
    ! grep -qF "$copy" <<<"$output" || fail "the search names $copy:
$output"
done

# The package's postinst: its own are the /usr/lib ones. dpkg runs it as root for someone who
# typed sudo, or su where there is none: a system folder's copy goes through the same. Two PATHs
# of this machine's programs: one with a sudo that runs its command, one with no sudo and an su
# that does.
mkdir -p "$plant/sudo" "$plant/no-sudo"
for program in /usr/bin/* /usr/sbin/*; do
    case "${program##*/}" in sudo | su) ;; *) ln -sf "$program" "$plant/no-sudo/" ;; esac
done
printf '#!/bin/sh\nexec "$@"\n' >"$plant/sudo/sudo"
printf '#!/bin/sh\n[ "$1" = -c ] && exec sh -c "$2"\n' >"$plant/no-sudo/su"
chmod +x "$plant/sudo/sudo" "$plant/no-sudo/su"
with_sudo=$plant/sudo:$PATH without_sudo=$plant/no-sudo
local_copy=/usr/local/lib/lv2/$lv2_name
for path_and_removal in "$with_sudo|sudo rm -rf '$local_copy'" "$without_sudo|su -c 'rm -rf '\\''$local_copy'\\'''"; do
    output=$(PATH=${path_and_removal%%|*} DPKG_MAINTSCRIPT_NAME=postinst sh "$postinst" configure 0.1.2) ||
        fail "the postinst failed"
    grep -qxF "    $local_copy" <<<"$output" || fail "the postinst does not name the /usr/local copy:
$output"
    grep -qxF "        remove with: ${path_and_removal#*|}" <<<"$output" ||
        fail "the postinst does not say to remove the /usr/local copy with: ${path_and_removal#*|}
$output"
    ! grep -qxF "    /usr/lib/lv2/$lv2_name" <<<"$output" || fail "the postinst names the package's own bundle"
done
output=$(sh "$postinst" abort-upgrade 0.1.2) || fail "the postinst failed on abort-upgrade"
[ -z "$output" ] || fail "the postinst searched on abort-upgrade: $output"

# Each named command removes its copy and nothing else, as typed by a user of a system without
# sudo; then nothing is left to name.
output=$(PATH=$without_sudo DPKG_MAINTSCRIPT_NAME=postinst sh "$search" "${own_local[@]}" "/usr/lib/lv2/$lv2_name")
while read -r command; do
    (PATH=$without_sudo && eval "$command") || fail "could not run: $command"
done < <(sed -n 's/^        remove with: //p' <<<"$output")
for copy in "${others[@]}"; do
    [ ! -e "$copy" ] || fail "the command named for $copy left it"
done
for kept in "${own_local[@]}" "/usr/lib/lv2/$lv2_name" "$HOME/.lv2/other.lv2" "$HOME/.vst3/other.vst3"; do
    [ -e "$kept" ] || fail "removing the named copies took $kept"
done
output=$(sh "$search" "${own_local[@]}" "/usr/lib/lv2/$lv2_name")
[ -z "$output" ] || fail "with one copy of each left, the search still says: $output"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) naming other copies" >&2
    exit 1
fi
echo "other copies named and removable: ${#others[@]} planted, own copies left out"
