#!/bin/sh
# Names every other copy of the @VANTOREL_PRODUCT_NAME@ plug-in bundles where hosts look for
# plug-ins, each with the command that removes it. With two copies of one plug-in, a host may
# take the plug-in from one and its window from the other: two frameworks in one process, a
# face that no longer follows the host, or a crash.
#
# The same script serves twice (the build fills in the names below):
#   the Debian package's postinst  dpkg calls it with "configure": every copy but the package's
#   other-plugin-copies OWN...     tools/run.sh, with the bundles it has just installed
# It only reads and prints, and never fails.
set -e

product='@VANTOREL_PRODUCT_NAME@'
uri='@VANTOREL_LV2_URI@'

case "${1-}" in
    configure) set -- "/usr/lib/lv2/$product.lv2" "/usr/lib/vst3/$product.vst3" ;;
    abort-* | triggered) exit 0 ;;
esac

newline='
'
own=''
for bundle in "$@"; do
    own="$own$(readlink -f "$bundle" 2>/dev/null || echo "$bundle")$newline"
done

# Home folders: this user's; as root, every user's too (their hosts find their copies).
homes=${HOME-}
if [ "$(id -u)" -eq 0 ]; then
    homes="$homes$newline$(getent passwd 2>/dev/null | cut -d: -f3,6 | sed -n 's/^\(0\|[0-9]\{4,5\}\)://p' || true)"
fi

# Every folder where LV2 and VST3 hosts look, one a line.
folders=''
old_ifs=$IFS
IFS=$newline
for home in $homes; do
    [ -n "$home" ] && [ "$home" != / ] && folders="$folders$home/.lv2$newline$home/.vst3$newline"
done
folders="$folders/usr/local/lib/lv2$newline/usr/lib/lv2$newline/usr/local/lib64/lv2$newline/usr/lib64/lv2"
folders="$folders$newline/usr/local/lib/vst3$newline/usr/lib/vst3$newline"
IFS=:
for folder in ${LV2_PATH-} ${VST3_PATH-}; do
    folders="$folders$folder$newline"
done
IFS=$old_ifs

# An LV2 bundle is ours when its manifest declares our URI (whatever the folder is called), a
# VST3 bundle when it holds our binary for some architecture.
is_ours() {
    grep -qsF "<$uri>" "$1/manifest.ttl" && return 0
    for binary in "$1"/Contents/*-linux/"$product.so"; do
        [ -f "$binary" ] && return 0
    done
    return 1
}

quoted() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# A command to run as root, as whoever reads this types it: as it is in root's own shell, else
# through sudo, or su where there is no sudo (dpkg runs the postinst as root for a user who
# typed one of them).
as_root() {
    if [ "$(id -u)" -eq 0 ] && [ -z "${DPKG_MAINTSCRIPT_NAME-}" ]; then
        echo "$1"
    elif command -v sudo >/dev/null 2>&1; then
        echo "sudo $1"
    else
        echo "su -c $(quoted "$1")"
    fi
}
removal() {
    owner=''
    case "$1" in
        /usr/* | /opt/*) owner=$(dpkg-query -S "$1" 2>/dev/null | sed -n '1s/: .*//p' || true) ;;
    esac
    if [ -n "$owner" ]; then
        as_root "apt remove $owner"
    elif [ "$(stat -c %u "$(dirname "$1")" 2>/dev/null || echo 0)" -eq 0 ]; then
        as_root "rm -rf $(quoted "$1")"
    else
        echo "rm -rf $(quoted "$1")"
    fi
}

found=''
IFS=$newline
for folder in $folders; do
    [ -d "$folder" ] || continue
    for bundle in "$folder"/*; do
        [ -d "$bundle" ] && is_ours "$bundle" || continue
        real=$(readlink -f "$bundle" 2>/dev/null || echo "$bundle")
        case "$newline$own$found" in
            *"$newline$real$newline"*) continue ;;
        esac
        if [ -z "$found" ]; then
            echo "Other copies of $product are where hosts look for plug-ins. A host may take the"
            echo "plug-in from one copy and its window from another, which fails: keep one. The others:"
        fi
        found="$found$real$newline"
        echo "    $bundle"
        echo "        remove with: $(removal "$bundle")"
    done
done
IFS=$old_ifs
exit 0
