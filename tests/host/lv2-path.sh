# shellcheck shell=bash
# Sourced by the lilv checks. lilv takes the first bundle of a URI as the plug-in, but then
# loads the binary that any bundle of that URI names; so the checks' LV2_PATH holds the bundle
# under test and the system's LV2 vocabularies (lv2core and friends), and no other copy.
#   lv2_check_setup BUNDLE URI
# sets $work (a scratch folder removed on exit) and exports LV2_PATH.
lv2_check_setup() {
    local bundle=$1 uri=$2 vocabulary
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/lv2"
    ln -s "$bundle" "$work/lv2/"
    for vocabulary in /usr/lib/lv2/*/; do
        grep -qF "<$uri>" "$vocabulary/manifest.ttl" 2>/dev/null || ln -s "${vocabulary%/}" "$work/lv2/"
    done
    export LV2_PATH=$work/lv2
}
