#!/usr/bin/env bash
# Shows tray_demo.exe in a Wine virtual desktop with a taskbar, right-clicks its tray icon and
# takes screenshots. Usage: tray_demo_shot.sh BIN_DIR OUT_DIR  (KYRC_WINE_TEMPLATE: the prefix)
set -uo pipefail
bin=$(realpath "${1:?bin folder}")
out=$(realpath -m "${2:?output folder}")
template=${KYRC_WINE_TEMPLATE:?KYRC_WINE_TEMPLATE is not set}
mkdir -p "$out"
run_dir=$(mktemp -d "$(dirname "$template")/shot.XXXXXX")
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

# A virtual desktop with its taskbar, and the usual UI faces drawn with the Japanese font.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops\Default' /v EnableShell /t REG_DWORD /d 1 /f \
    >/dev/null 2>&1
for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic" "Segoe UI"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d IPAGothic /f >/dev/null 2>&1
done
wineserver -w

(cd "$bin" && exec wine tray_demo.exe 2>"$out/demo.log") &
demo_pid=$!
for _ in $(seq 1 60); do
    xdotool search --name "Default - Wine desktop" >/dev/null 2>&1 && break
    sleep 0.5
done
sleep 3
import -window root "$out/tray.png"
xdotool mousemove 1012 752 sleep 0.5
sleep 1.5
import -window root "$out/tray_tip.png"
xdotool click 3
sleep 1.5
import -window root "$out/tray_menu.png"
# The last item, "終了", ends the demo.
xdotool mousemove 954 736 sleep 0.3 click 1
for _ in $(seq 1 20); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.25; done
if kill -0 "$demo_pid" 2>/dev/null; then echo "quit item: demo still running"; else echo "quit item: demo ended"; fi
cat "$out/demo.log"
echo "screenshots in $out"
