#!/usr/bin/env bash
# What an independent LV2 host (lilv, through Debian's lilv-utils) sees in the built bundle:
# the plug-in by its URI, its name, maker, version, audio ports and the eight parameters as
# control ports.
#   lv2-bundle-check.sh BUNDLE_DIR URI
set -euo pipefail
bundle=$1
uri=$2

# shellcheck source=lv2-path.sh
source "$(dirname "${BASH_SOURCE[0]}")/lv2-path.sh"
lv2_check_setup "$bundle" "$uri"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

lv2ls | grep -qxF "$uri" || fail "lv2ls does not list $uri"

info=$(lv2info "$uri") || { echo "FAIL: lv2info cannot read $uri" >&2; exit 1; }
expect_line() { grep -qE "$1" <<<"$info" || fail "lv2info shows no line like: $1"; }
expect_line $'^\tName:[[:space:]]+Vantorel KS-250$'
expect_line $'^\tAuthor:[[:space:]]+Quietfield Audio$'
expect_line $'^\tAuthor Homepage:[[:space:]]+https://quietfield.audio$'
expect_line $'^\tClass:[[:space:]]+Equaliser Plugin$'

# The plug-in's and the UI's binaries are the bundle under test's: lilv reads every bundle of
# the URI on its path, and another copy there would lend its own.
binaries=$(sed -nE 's/^\t+Binary:[[:space:]]+//p' <<<"$info")
[ "$(wc -l <<<"$binaries")" -eq 2 ] || fail "expected a plug-in and a UI binary, lv2info shows: $binaries"
while read -r binary; do
    decoded=$(printf '%b' "${binary//%/\\x}")
    [[ $decoded == "file://$LV2_PATH/$(basename "$bundle")/"* ]] ||
        fail "lilv takes a binary from outside the bundle under test: $decoded"
done <<<"$binaries"

# Exactly two audio inputs and two audio outputs, left and right.
audio_ports=$(grep -cF 'lv2core#AudioPort' <<<"$info" || true)
[ "$audio_ports" -eq 4 ] || fail "expected 4 audio ports, lv2info shows $audio_ports"
for symbol in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
    expect_line $'^\t\tSymbol:[[:space:]]+'"$symbol"'$'
done

# lilv's own Turtle view of the plug-in: version and the parameters a host may read and write.
dump=$work/dump.ttl
lv2info -p "$dump" "$uri" >/dev/null
grep -qF 'doap:revision "0.1.3"' "$dump" || fail "version 0.1.3 is not declared"
! grep -qF 'mbox' "$dump" || fail "a maker e-mail is declared, but the maker has none"
# The parameters are input control ports, by their identifiers; bypass is the ON switch.
controls=()
while read -r symbol; do controls+=("$symbol"); done < <(
    awk '/^\tPort [0-9]+:/ { port = 1; control = 0; input = 0 }
         port && /lv2core#ControlPort/ { control = 1 }
         port && /lv2core#InputPort/ { input = 1 }
         port && /^\t\tSymbol:/ { if (control && input) print $2; port = 0 }' <<<"$info")
[ "${controls[*]}" = "weight body box voice bite air stereo enabled" ] ||
    fail "expected the eight parameters as control ports, lilv sees: ${controls[*]}"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with the LV2 bundle" >&2
    exit 1
fi
echo "LV2 bundle OK: $uri"
