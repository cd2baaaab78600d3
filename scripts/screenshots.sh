#!/usr/bin/env bash
# Takes the screenshots of every window under Wine (i686 build) into BUILD/screenshots/<area>/.
# Each area's tests/<area>/screenshots.sh (and tests/<area>/NAME_screenshots.sh, into
# <area>-NAME/) takes the output folder; the environment gives it KYRC_BIN (the build's bin
# folder), KYRC_SOURCE, KYRC_RUN and KYRC_WINE_TEMPLATE.
set -uo pipefail
build=$(realpath -m "${1:-build}")
top=$(cd "$(dirname "$0")/.." && pwd)
export KYRC_BIN=$build/i686/bin KYRC_SOURCE=$top KYRC_RUN=$top/tests/wine/run.sh
export KYRC_WINE_TEMPLATE=${KYRC_WINE_TEMPLATE:-$build/wine/template}
status=0
shopt -s nullglob
for script in "$top"/tests/*/screenshots.sh "$top"/tests/*/*_screenshots.sh; do
    area=$(basename "$(dirname "$script")")
    name=$(basename "$script" .sh)
    name=${name%screenshots}
    name=${name%_}
    out=$build/screenshots/$area${name:+-$name}
    echo "screenshots: $area${name:+ $name} -> $out"
    bash "$script" "$out" || { echo "screenshots: $area${name:+ $name} failed" >&2; status=1; }
done
exit $status
