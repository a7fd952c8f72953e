#!/usr/bin/env bash
# The Debian package that cpack makes: its fields, the dependencies dpkg-shlibdeps found, and
# exactly the tree that `cmake --install` puts below /usr (install-tree-check.sh's stage), with
# its binaries stripped, and the libraries that JUCE opens at run time among its dependencies.
#   package-check.sh BUILD_DIR STAGE PACKAGE_NAME VERSION MAINTAINER
set -euo pipefail
build=$1 stage=$2 package=$3 version=$4 maintainer=$5
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

out=$stage/package
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$out/${package}_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: cpack made no $deb" >&2; ls "$out" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is $(field Maintainer)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libasound2 libfreetype6; do
    grep -qxF "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done
twice=$(sort <<<"$names" | uniq -d | paste -sd ' ')
[ -z "$twice" ] || fail "Depends names $twice more than once: $depends"

# What JUCE opens with dlopen (it names the libraries in its code) is not in a binary's NEEDED
# list, so dpkg-shlibdeps cannot see it: each such library's package must be declared.
tree=$out/tree
dpkg-deb -x "$deb" "$tree"
declared=$(printf '%s,%s' "$depends" "$(field Recommends)" | tr ',|' '\n\n' | sed -E 's/^ *//; s/ .*//')
mapfile -t elves < <(find "$tree" -type f \( -name '*.so' -o -perm -u+x \) -exec sh -c 'readelf -h "$1" >/dev/null 2>&1' _ {} \; -print)
[ "${#elves[@]}" -eq 5 ] || fail "expected 5 binaries (two programs, two plug-ins, the LV2 face), found ${#elves[@]}"
for elf in "${elves[@]}"; do
    name=${elf#"$tree"}
    ! readelf -S "$elf" | grep -qE ' \.(symtab|debug_info) ' || fail "$name is not stripped"
    case $elf in *.so) [ "$(stat -c %a "$elf")" = 644 ] || fail "$name is mode $(stat -c %a "$elf"), not 644" ;; esac
    # Hardening: relocations read-only and bound at load, a stack protector, fortified calls, PIE.
    readelf -lW "$elf" | grep -qw GNU_RELRO || fail "$name has no RELRO segment"
    readelf -dW "$elf" | grep -qE 'BIND_NOW|FLAGS_1.* NOW' || fail "$name is not bound at load (no BIND_NOW)"
    imports=$(nm -D --undefined-only "$elf")
    grep -qw __stack_chk_fail <<<"$imports" || fail "$name has no stack protector"
    grep -qE ' __[a-z]+_chk(@|$)' <<<"$imports" || fail "$name calls no fortified function"
    readelf -hW "$elf" | grep -qE 'Type: +DYN' || fail "$name is not position-independent"
    needed=$(readelf -d "$elf" | sed -nE 's/.*Shared library: \[(.*)\]/\1/p')
    for soname in $(strings -a "$elf" | grep -xE 'lib[A-Za-z0-9_+-]+\.so\.[0-9]+' | sort -u); do
        grep -qxF "$soname" <<<"$needed" && continue
        owner=$(dpkg -S "*/$soname" 2>/dev/null | cut -d: -f1 | sort -u | head -n 1)
        [ -n "$owner" ] || { fail "$name opens $soname, which no installed package holds"; continue; }
        grep -qxF "$owner" <<<"$declared" || fail "$name opens $soname, but $owner is neither in Depends nor in Recommends"
    done
done

# The changelog's newest entry and the AppStream data's newest release are this version.
changelog=$(zcat "$tree/usr/share/doc/$package/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>&1)
[ "$changelog" = "$version" ] || fail "the changelog's newest entry is $changelog, not $version"
release=$(grep -m 1 -oE '<release version="[^"]+"' "$tree"/usr/share/metainfo/*.metainfo.xml | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the AppStream data's newest release is $release, not $version"

# The same files and folders as the installed tree, with the same permissions.
listing() { sed -E 's/^([^ ]+) +[^ ]+ +[^ ]+ +[^ ]+ +[^ ]+ +\.\/(.*)$/\1 \2/; s/\/$//' | sort; }
packaged=$(dpkg-deb -c "$deb" | listing)
installed=$(cd "$stage/root" && find usr -printf '%M %p\n' | sort)
difference=$(diff <(echo "$packaged") <(echo "$installed") || true)
[ -z "$difference" ] || fail "the package and the installed tree differ (< package, > installed):
$difference"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with the package" >&2
    exit 1
fi
echo "package OK: $(basename "$deb"), $(echo "$packaged" | wc -l) entries, Depends: $depends"
