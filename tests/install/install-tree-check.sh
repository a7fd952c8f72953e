#!/usr/bin/env bash
# `cmake --install` into a DESTDIR below /usr: every file where it belongs and nothing else,
# programs that run from there, a valid desktop entry whose icon is there at each size; and
# the per-user component (tools/run.sh) puts just the two bundles in a home folder.
#   install-tree-check.sh BUILD_DIR STAGE PRODUCT_NAME PACKAGE_NAME BUNDLE_ID README
set -euo pipefail
build=$1 stage=$2 product=$3 package=$4 id=$5 readme=$6
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$stage"
DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >/dev/null
cmake --install "$build" --component user-plugins --prefix "$stage/home" >/dev/null
usr=$stage/root/usr

vst3="lib/vst3/$product.vst3/Contents"
lv2="lib/lv2/$product.lv2"
sizes=(16 22 24 32 48 64 128 256 512)
expected=(
    "bin/$package"
    "bin/vantorel-render"
    "$vst3/$(uname -m)-linux/$product.so"
    "$lv2/vantorel-ks250.so"
    "$lv2/manifest.ttl"
    "$lv2/dsp.ttl"
    "$lv2/ui.ttl"
    "$lv2/vantorel-ks250-ui.so"
    "share/applications/$id.desktop"
    "share/icons/hicolor/scalable/apps/$id.svg"
    "share/doc/$package/README.md"
    "share/doc/$package/copyright"
    "share/doc/$package/changelog.gz"
    "share/man/man1/$package.1.gz"
    "share/man/man1/vantorel-render.1.gz"
    "share/metainfo/$id.metainfo.xml")
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done

compare_tree() {
    local where=$1 label=$2
    shift 2
    local missing extra
    missing=$(comm -23 <(printf '%s\n' "$@" | sort) <(cd "$where" && find . -type f -printf '%P\n' | sort))
    extra=$(comm -13 <(printf '%s\n' "$@" | sort) <(cd "$where" && find . -type f -printf '%P\n' | sort))
    [ -z "$missing" ] || fail "$label lacks: $missing"
    [ -z "$extra" ] || fail "$label has what does not belong there: $extra"
}
compare_tree "$usr" "the /usr tree" "${expected[@]}"
[ "$(ls -A "$stage/root")" = usr ] || fail "something was installed outside /usr: $(ls -A "$stage/root")"
compare_tree "$stage/home" "the home folder" \
    ".vst3/${expected[2]#lib/vst3/}" \
    ".lv2/${expected[3]#lib/lv2/}" ".lv2/${expected[4]#lib/lv2/}" ".lv2/${expected[5]#lib/lv2/}" \
    ".lv2/${expected[6]#lib/lv2/}" ".lv2/${expected[7]#lib/lv2/}"

for program in "$package" vantorel-render; do
    [ -x "$usr/bin/$program" ] || fail "$program is not executable"
done
# Whole outputs are read before grep -q looks: it stops at the first match, and a writer still writing
# would die of SIGPIPE, which pipefail counts as the check failing.
grep -q '^Usage: vantorel-render ' <<<"$("$usr/bin/vantorel-render" --help)" ||
    fail "the installed vantorel-render --help shows no usage"
# The installed programs and plug-ins find their libraries on the system, not in the build tree.
for elf in "$usr/bin/$package" "$usr/bin/vantorel-render" "$usr/$vst3/$(uname -m)-linux/$product.so" "$usr/$lv2/vantorel-ks250.so" \
    "$usr/$lv2/vantorel-ks250-ui.so"; do
    [ -f "$elf" ] || continue
    ! readelf -d "$elf" | grep -E 'R(UN)?PATH' | grep -qF "$build" || fail "$elf looks for libraries in the build tree"
    ! ldd "$elf" | grep -q 'not found' || fail "$elf lacks libraries: $(ldd "$elf" | grep 'not found')"
done
cmp -s "$readme" "$usr/share/doc/$package/README.md" || fail "the installed README is not the project's"

# The manual pages render without a warning; the AppStream data is valid and names the entry.
for page in "$usr"/share/man/man1/*.1.gz; do
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot render $page"
    [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
done
grep -qF -- '--weight DB' <<<"$(LC_ALL=C man -l "$usr/share/man/man1/vantorel-render.1.gz" 2>/dev/null)" ||
    fail "vantorel-render's manual page does not list its options"
metainfo=$usr/share/metainfo/$id.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >/dev/null ||
    fail "appstreamcli refuses $metainfo: $(appstreamcli validate --pedantic --no-net "$metainfo")"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the AppStream data does not launch $id.desktop"

desktop=$usr/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
grep -qxF "Exec=$package" "$desktop" || fail "the desktop entry does not start $package"
grep -qxF "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qxF "Name=$product" "$desktop" || fail "the desktop entry is not named $product"
for size in "${sizes[@]}"; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$png" ] || continue
    actual=$(identify -format '%m %wx%h' "$png")
    [ "$actual" = "PNG ${size}x${size}" ] || fail "the ${size} px icon is $actual"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with the installed tree" >&2
    exit 1
fi
echo "installed tree OK: $(find "$usr" -type f | wc -l) files below /usr"
