#!/usr/bin/env bash
# Screenshots of the small windows under Wine with Japanese fonts: the monitored-programs
# dialog, the about box, the list window, the splash notice, the help topics window and a
# help pop-up. Usage: screenshots.sh OUT_DIR [BIN_DIR]  (KYRC_WINE_TEMPLATE: the prefix;
# BIN_DIR defaults to build/i686/bin of this tree)
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:?output folder}")
bin=$(realpath "${2:-$src/build/i686/bin}")
template=${KYRC_WINE_TEMPLATE:-$(dirname "$(dirname "$bin")")/wine/template}
mkdir -p "$out"
run_dir=$(mktemp -d "$(dirname "$(realpath "$template")")/shot.XXXXXX")
cp -a "$template" "$run_dir/prefix"
export WINEPREFIX=$run_dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
xvfb_pid=
cleanup() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$run_dir"
}
trap cleanup EXIT

exec 8<> <(:)
Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 disp <&8 || { echo "Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$disp

# A virtual desktop, so the windows get their frames and captions.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic" "ＭＳ Ｐゴシック" "ＭＳ Ｐ明朝" \
            "ＭＳ ゴシック" "Segoe UI"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d IPAGothic /f >/dev/null 2>&1
done
wineserver -w

# The demo beside its help file, named after it.
work=$run_dir/bin
mkdir -p "$work"
cp "$bin/smallwin_demo.exe" "$work/"
cp "$src/help/KYRC.HLP" "$work/smallwin_demo.HLP"

shot() {  # shot NAME ARG [XDOTOOL ARGS...]
    local name=$1 arg=$2
    shift 2
    (cd "$work" && exec wine smallwin_demo.exe "$arg" 2>>"$out/demo.log") &
    local pid=$!
    sleep 4
    [ $# -gt 0 ] && xdotool "$@" && sleep 1
    import -window root "$out/$name.png"
    kill "$pid" 2>/dev/null
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    echo "$out/$name.png"
}

shot proc_check proc
shot about_box about
shot folder_list list
shot splash splash
shot help_topics help
shot help_popup popup
