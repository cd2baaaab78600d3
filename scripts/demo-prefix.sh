#!/usr/bin/env bash
# Makes a demo Wine prefix for KYRC.exe: a fresh copy of the template, a 1024x768 virtual
# desktop with taskbar, the usual UI faces drawn with the Japanese font, demo pictures in
# C:\ZADAzirodo\壁紙 and a seeded settings store (changes every minute, JPEGs on, hotkeys
# Ctrl+Alt+P panic, Ctrl+Alt+F forced change, Ctrl+Alt+S suspend).
# Usage: demo-prefix.sh TEMPLATE PREFIX [--no-start-change]
set -euo pipefail
template=$(realpath "${1:?template prefix}")
prefix=$(realpath -m "${2:?demo prefix}")
start_change=1
[ "${3:-}" = --no-start-change ] && start_change=0
here=$(dirname "$(realpath "$0")")
[ -e "$template/system.reg" ] || { echo "demo-prefix: no template at $template" >&2; exit 2; }

rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
cp -a "$template" "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8

bash "$here/demo-pictures.sh" "$prefix/drive_c/ZADAzirodo/壁紙" >/dev/null

lines=(
    'Windows Registry Editor Version 5.00' ''
    '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' ''
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1024x768"' ''
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops\Default]' '"EnableShell"=dword:00000001' ''
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]'
)
for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic" "Segoe UI" \
    "ＭＳ Ｐゴシック" "ＭＳ ゴシック" "ＭＳ Ｐ明朝" "ＭＳ 明朝"; do
    lines+=("\"$face\"=\"IPAGothic\"")
done
lines+=(''
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC]' '"Ver"="1.55"' ''
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]'
    '"BmpPath"="C:\\ZADAzirodo\\壁紙;"' '"Interval"="1"' '"Arrange"="0"' '"JpegEnable"="1"'
    '"TempFolder"="C:\\ZADAzirodo\\temp"' '"Tile"="0"' '"Auto"="1"' '"Border"="60"'
    '"Stretch"="1"' ''
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Panic]'
    '"Bitmap"="C:\\ZADAzirodo\\壁紙\\03 森.bmp"' '"Tile"="1"' '"Suspend"="1"' '"BlackOut"="1"' ''
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Hotkey]'
    '"Panic"="49232"' '"Force"="49222"' '"Suspend"="49235"' ''
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnStart]' "\"StartChange\"=\"$start_change\"" '"AutoSet"="1"' ''
)
{ printf '\xff\xfe'; printf '%s\n' "${lines[@]}" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } \
    > "$prefix/drive_c/demo.reg"
unset DISPLAY
wine reg import 'C:\demo.reg' >/dev/null 2>&1 || { echo "demo-prefix: import failed" >&2; exit 2; }
wineserver -w
