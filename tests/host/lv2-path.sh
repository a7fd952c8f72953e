# Sourced by the lilv checks. lilv takes the first bundle of a URI as the plug-in, but then
# loads the binary that any bundle of that URI names; so the checks' LV2_PATH holds the bundle
# under test and the system's LV2 vocabularies (lv2core and friends), and no other copy.
#   LV2_PATH=$(lv2_path_with_only BUNDLE URI EMPTY_FOLDER)
lv2_path_with_only() {
    local bundle=$1 uri=$2 folder=$3 vocabulary
    ln -s "$bundle" "$folder/"
    for vocabulary in /usr/lib/lv2/*/; do
        grep -qF "<$uri>" "$vocabulary/manifest.ttl" 2>/dev/null || ln -s "${vocabulary%/}" "$folder/"
    done
    printf '%s' "$folder"
}
