#!/usr/bin/env bash
# The hosted plug-in tests beside other copies of the bundles under test, planted wherever hosts
# look (/usr/local/lib and /usr/lib, a home folder, LV2_PATH and VST3_PATH) in a mount namespace
# of this check's own, so that the machine is left as it is: the tests still load only the
# bundles under test, and so does the lilv check; told to leave the folders in view, the hosted
# tests refuse to run and name each copy.
#   planted-copies-check.sh HOST_PLUGIN_TESTS VST3_BUNDLE LV2_BUNDLE LV2_URI
set -euo pipefail

if [ "${1:-}" != --planted ]; then
    if [ -z "${DISPLAY:-}" ]; then
        echo "SKIP: no display for the editor tests"
        exit 77
    fi
    # shellcheck source=../mount-namespace.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../mount-namespace.sh"
    rerun_in_own_mount_namespace "$0" --planted "$@"
fi
tests=$2 vst3=$3 lv2=$4 uri=$5
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

plant=$(mktemp -d)
trap 'rm -rf "$plant"' EXIT
# A folder of this namespace's own over /usr/local/lib, and one laid over /usr/lib/lv2 (whose
# LV2 vocabularies lilv needs), each holding copies; one is renamed, as an older version's
# might be. Nothing here is written to the machine's folders.
lv2_name=$(basename "$lv2")
mkdir -p "$plant/usr-local-lib/lv2" "$plant/usr-local-lib/vst3" "$plant/usr-lib-lv2"
cp -R "$lv2" "$plant/usr-local-lib/lv2/"
cp -R "$vst3" "$plant/usr-local-lib/vst3/"
mount --bind "$plant/usr-local-lib" /usr/local/lib
planted=("/usr/local/lib/lv2/$lv2_name")
old_copy="/usr/lib/lv2/${lv2_name%.lv2} (old).lv2"
cp -R "$lv2" "$plant/usr-lib-lv2/$(basename "$old_copy")"
if mount -t overlay vantorel-planted -o "lowerdir=$plant/usr-lib-lv2:/usr/lib/lv2" /usr/lib/lv2; then
    planted+=("$old_copy")
else
    echo "note: no overlay over /usr/lib/lv2 here; its copy is left out"
fi
mkdir -p "$plant/home/.lv2" "$plant/home/.vst3" "$plant/path"
cp -R "$lv2" "$plant/home/.lv2/"
cp -R "$vst3" "$plant/home/.vst3/"
cp -R "$lv2" "$vst3" "$plant/path/"
export HOME=$plant/home LV2_PATH=$plant/path VST3_PATH=$plant/path

# The editor test is the one that a UI taken from another copy fails. Each test in a process of
# its own, as ctest runs them.
filter='Built/OneBinary.*:Built/PluginHost.FindsExactlyOnePlugin*:Built/PluginHost.AParameterSetByTheHost*'
mapfile -t names < <("$tests" --gtest_list_tests --gtest_filter="$filter" |
    awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
[ ${#names[@]} -ge 4 ] || fail "too few hosted tests found: ${names[*]}"
# An LV2 bundle built without its UI binary has no face to open: those tests skip.
skipped_without_ui() {
    [[ $1 == */LV2 ]] && [ ! -e "$lv2/vantorel-ks250-ui.so" ] && grep -q '^\[  SKIPPED \] 1 test' <<<"$2"
}
for name in "${names[@]}"; do
    if ! output=$("$tests" --gtest_filter="$name" 2>&1); then
        fail "beside the planted copies, $name failed:
$output"
    elif ! grep -q '^\[  PASSED  \] 1 test' <<<"$output" && ! skipped_without_ui "$name" "$output"; then
        fail "beside the planted copies, $name did not pass:
$output"
    fi
done

if output=$(VANTOREL_HOST_SEES_INSTALLED_PLUGINS=1 "$tests" --gtest_filter="$filter" 2>&1); then
    fail "with the plug-in folders in view the hosted tests ran beside other copies"
fi
for copy in "${planted[@]}"; do
    grep -qF "rm -rf '$copy'" <<<"$output" || fail "the refusal does not name $copy:
$output"
done
! grep -q '^\[       OK \]' <<<"$output" || fail "with the plug-in folders in view, tests ran"

output=$(bash "$(dirname "${BASH_SOURCE[0]}")/lv2-bundle-check.sh" "$lv2" "$uri" 2>&1) ||
    fail "beside the planted copies, the lilv check failed:
$output"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with other copies of the bundles installed" >&2
    exit 1
fi
echo "hosted and lilv tests load only the bundles under test, beside copies in ${planted[*]}, HOME, LV2_PATH, VST3_PATH"
