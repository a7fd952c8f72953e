#!/usr/bin/env bash
# The Debian package that cpack makes: its fields, the dependencies dpkg-shlibdeps found, and
# exactly the tree that `cmake --install` puts below /usr (install-tree-check.sh's stage).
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
