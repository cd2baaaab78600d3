#!/usr/bin/env bash
# Makes a template Wine prefix that Wine tests copy. Usage: wine-prefix.sh DIR [win64|win32]
# (win64 by default; a win32 prefix is a 32-bit Windows, where a setup installs 32-bit programs)
set -euo pipefail
dir=$(realpath -m "$1")
arch=${2:-win64}
ver=$(wine --version)
[ "$arch" = win64 ] || ver="$ver $arch"
if [ -f "$dir/.kyrc-ready" ] && [ "$(cat "$dir/.kyrc-ready")" = "$ver" ]; then
    exit 0
fi
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
export WINEPREFIX=$dir WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=$arch
unset DISPLAY
wineboot -i >/dev/null 2>&1
wineserver -w
echo "$ver" > "$dir/.kyrc-ready"
