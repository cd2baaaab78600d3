#!/usr/bin/env bash
# Shows tray_demo.exe in a Wine virtual desktop with a taskbar, right-clicks its tray icon and
# takes screenshots. Usage: screenshots.sh OUT_DIR [BIN_DIR]  (KYRC_WINE_TEMPLATE: the prefix;
# BIN_DIR defaults to KYRC_BIN, else build/i686/bin of this tree)
set -uo pipefail
root=$(realpath "$(dirname "$0")/../..")
out=$(realpath -m "${1:?output folder}")
bin=$(realpath "${2:-${KYRC_BIN:-$root/build/i686/bin}}")
template=${KYRC_WINE_TEMPLATE:-$root/build/wine/template}
mkdir -p "$out"
source "$(dirname "$0")/../wine/session.sh"
wine_session_begin "$template"
wine_session_xvfb
# A virtual desktop with its taskbar, and the usual UI faces drawn with the Japanese font.
wine_session_desktop
wine_session_faces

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
