#!/usr/bin/env bash
# The demo behind `make run-kyrcreg`: KyrcReg.exe (32-bit build) in a Wine prefix of its own
# under BUILD/demo, on a seeded predecessor key, talking to this terminal.
# Usage: run-kyrcreg.sh BUILD
set -uo pipefail
build=$(realpath -m "${1:-build}")
bin=$build/i686/bin
template=$build/wine/template
prefix=$build/demo/kyrcreg
pre='Software\QAV Soft\Ulvo Changer'
own='Software\QAV Soft\KYRC'

for f in "$bin/KyrcReg.exe" "$bin/regcheck.exe" "$template/system.reg"; do
    [ -e "$f" ] || { echo "run-demo: $f is missing (make build-i686 wine-template)" >&2; exit 2; }
done

# Never the user's own ~/.wine: a fresh copy of the template for every demo.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
cp -a "$template" "$prefix"
trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1' EXIT

wine "$bin/regcheck.exe" seed "$pre" || { echo "run-demo: seeding failed" >&2; exit 2; }

dump() {
    echo "HKEY_CURRENT_USER\\$1:"
    wine "$bin/regcheck.exe" show "$1" | sed 's/^/    /'
}

cat <<TEXT
KyrcReg demo (Wine prefix $prefix)

KyrcReg moves the settings of the predecessor product from
HKEY_CURRENT_USER\\$pre to HKEY_CURRENT_USER\\$own,
or deletes either key. The predecessor key has been filled with sample settings.
Choose 1 to move them, 2 or 3 to delete a key, 9 to quit.

TEXT
dump "$pre"
echo
echo "---- KyrcReg.exe ----"

status=0
if [ -t 1 ]; then
    wine "$bin/KyrcReg.exe"
    status=$?
else
    # Not a terminal: the tool writes Shift-JIS bytes; show them as UTF-8.
    wine "$bin/KyrcReg.exe" | iconv -f CP932 -t UTF-8
    status=${PIPESTATUS[0]}
fi

echo "---- exit status $status ----"
echo
dump "$pre"
dump "$own"
exit 0
