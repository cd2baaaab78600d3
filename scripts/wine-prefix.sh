#!/usr/bin/env bash
# Makes the template Wine prefix that every Wine test copies. Usage: wine-prefix.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")
ver=$(wine --version)
if [ -f "$dir/.kyrc-ready" ] && [ "$(cat "$dir/.kyrc-ready")" = "$ver" ]; then
    exit 0
fi
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
export WINEPREFIX=$dir WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY
wineboot -i >/dev/null 2>&1
wineserver -w
echo "$ver" > "$dir/.kyrc-ready"
