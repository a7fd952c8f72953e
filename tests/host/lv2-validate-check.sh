#!/usr/bin/env bash
# The bundle's Turtle against the LV2 vocabularies installed on the system (lv2_validate, from
# lv2-dev with sordi's sord_validate), and the facts the build adds to JUCE's: each band in dB,
# with a description, the licence, and no preset. lv2_validate skips a file whose path holds a space and still reports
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
grep -qE '^Found [0-9]+ errors among' <<<"$report" || fail "lv2_validate gives no verdict:
$report"
# Each error is its line and the statement's subject, predicate and object. One kind is known
# and kept: hosts read a parameter's lv2:enumeration and lv2:toggled from lv2:portProperty,
# whose domain is lv2:Port (the Turtle amend step says why).
errors=$(awk '/^error:/ { if (e) print e; e = $0; next } e && /^ / { e = e " |" $0; next } { if (e) print e; e = "" }
    END { if (e) print e }' <<<"$report")
kept="^error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> \| +${uri}:[a-z]+ \| +http://lv2plug.in/ns/lv2core#portProperty \|"
unexpected=$(grep -vE "$kept" <<<"$errors" || true)
[ -z "$unexpected" ] || fail "lv2_validate finds errors:
$unexpected"

# The statements as N-Triples, one a line, prefixes spelt out.
triples=$(for ttl in "${ttls[@]}"; do sordi -i turtle -o ntriples "$ttl" "file://$ttl"; done)
has() { grep -qF "$1" <<<"$triples"; }
for band in "${bands[@]}"; do
    subject="<$uri:$band>"
    has "$subject <http://lv2plug.in/ns/extensions/units#unit> <http://lv2plug.in/ns/extensions/units#db> ." ||
        fail "$band has no dB unit"
    has "$subject <http://www.w3.org/2000/01/rdf-schema#comment> \"" || fail "$band has no description"
done
has "<$uri> <http://usefulinc.com/ns/doap#license> <http://spdx.org/licenses/GPL-3.0-or-later> ." ||
    fail "the plug-in names no licence"
! has '<http://lv2plug.in/ns/ext/presets#Preset>' || fail "a preset is declared, but setting the one program changes nothing"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with the LV2 Turtle" >&2
    exit 1
fi
echo "LV2 Turtle OK: $(grep -E '^Found' <<<"$report"), all of them lv2:portProperty on a parameter"
