#!/usr/bin/env bash
# The bundle's Turtle against the LV2 vocabularies installed on the system (lv2_validate, from
# lv2-dev with sordi's sord_validate), and the facts the build adds to JUCE's: each band in dB,
# with a description. lv2_validate skips a file whose path holds a space and still reports
# "0 errors", and the bundle's name has one, so the files are checked from a copy.
#   lv2-validate-check.sh BUNDLE_DIR URI BAND_ID...
set -euo pipefail
bundle=$1
uri=$2
shift 2
bands=("$@")

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp "$bundle"/*.ttl "$copy/"
ttls=("$copy"/*.ttl)
[ "${#ttls[@]}" -eq 3 ] || { echo "FAIL: expected manifest, dsp and ui Turtle, found: ${ttls[*]##*/}" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

report=$(lv2_validate "${ttls[@]}" 2>&1) || true
! grep -F "Skipping file $copy" <<<"$report" || fail "lv2_validate skipped the bundle's files"
grep -qE '^Found 0 errors among' <<<"$report" || fail "lv2_validate finds errors:
$report"

# The statements as N-Triples, one a line, prefixes spelt out.
triples=$(for ttl in "${ttls[@]}"; do sordi -i turtle -o ntriples "$ttl" "file://$ttl"; done)
has() { grep -qF "$1" <<<"$triples"; }
for band in "${bands[@]}"; do
    subject="<$uri:$band>"
    has "$subject <http://lv2plug.in/ns/extensions/units#unit> <http://lv2plug.in/ns/extensions/units#db> ." ||
        fail "$band has no dB unit"
    has "$subject <http://www.w3.org/2000/01/rdf-schema#comment> \"" || fail "$band has no description"
done
! has '<http://lv2plug.in/ns/ext/presets#Preset>' || fail "a preset is declared, but setting the one program changes nothing"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with the LV2 Turtle" >&2
    exit 1
fi
echo "LV2 Turtle OK: $(grep -E '^Found' <<<"$report")"
