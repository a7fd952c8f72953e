#!/usr/bin/env bash
# The bundle's Turtle against the LV2 vocabularies installed on the system (lv2_validate, from
# lv2-dev with sordi's sord_validate), with no error at all, and what hosts read of the ports:
# each band in dB, with a description, Stereo a choice, the ON switch the host's bypass, the
# licence, and no preset. lv2_validate skips a file whose path holds a space and still reports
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
grep -qE '^Found 0 errors among' <<<"$report" || fail "lv2_validate finds errors:
$(grep -vF 'Skipping file' <<<"$report")"

# The statements as N-Triples, one a line, prefixes spelt out.
# Blank nodes are named per file, so each file's get a prefix of their own.
triples=$(for ttl in "${ttls[@]}"; do
    sordi -i turtle -o ntriples "$ttl" "file://$ttl" | sed -E "s/_:([A-Za-z0-9]+)/_:$(basename "$ttl" .ttl)\1/g"
done)
has() { grep -qF "$1" <<<"$triples"; }
lv2='http://lv2plug.in/ns/lv2core#'
# A port's statements, by its symbol: the blank node that holds it (the UI's port notifications
# name the symbols too, but have no index).
port_node() {
    local node
    for node in $(grep -F "<${lv2}symbol> \"$1\" ." <<<"$triples" | cut -d' ' -f1); do
        grep -qF "$node <${lv2}index> " <<<"$triples" && echo "$node"
    done
    return 0
}
port_has() {
    local node
    node=$(port_node "$1")
    [ -n "$node" ] && grep -qF "$node $2" <<<"$triples"
}
for band in "${bands[@]}"; do
    [ -n "$(port_node "$band")" ] || { fail "no port $band"; continue; }
    port_has "$band" "<http://lv2plug.in/ns/extensions/units#unit> <http://lv2plug.in/ns/extensions/units#db> ." ||
        fail "$band has no dB unit"
    port_has "$band" '<http://www.w3.org/2000/01/rdf-schema#comment> "' || fail "$band has no description"
    port_has "$band" "<${lv2}minimum> \"-3.0\"" || fail "$band does not reach down to -3 dB"
    port_has "$band" "<${lv2}maximum> \"3.0\"" || fail "$band does not reach up to +3 dB"
done
port_has stereo "<${lv2}portProperty> <${lv2}enumeration> ." || fail "stereo is not a choice"
[ "$(grep -cF "$(port_node stereo) <${lv2}scalePoint>" <<<"$triples")" -eq 3 ] || fail "stereo has not three choices"
port_has enabled "<${lv2}designation> <${lv2}enabled> ." || fail "the ON switch is not the host's bypass"
port_has enabled "<${lv2}default> \"1\"" || fail "the ON switch is not on by default"
port_has latency "<${lv2}portProperty> <${lv2}reportsLatency> ." || fail "no latency is reported"
has "<$uri> <http://usefulinc.com/ns/doap#license> <http://spdx.org/licenses/GPL-3.0-or-later> ." ||
    fail "the plug-in names no licence"
! has '<http://lv2plug.in/ns/ext/presets#Preset>' || fail "a preset is declared, but setting the one program changes nothing"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with the LV2 Turtle" >&2
    exit 1
fi
echo "LV2 Turtle OK: $(grep -E '^Found' <<<"$report")"
