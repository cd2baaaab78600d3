#!/usr/bin/env bash
# The demo behind `make run`: KYRC.exe (32-bit build) in a Wine prefix of its own under
# BUILD/demo/prefix, in a virtual desktop with taskbar, on demo pictures and seeded settings.
# On the user's display when there is one; otherwise under Xvfb, leaving screenshots behind.
# Usage: run-demo.sh BUILD
set -uo pipefail
build=$(realpath -m "${1:-build}")
bin=$build/i686/bin
template=$build/wine/template
prefix=$build/demo/prefix
here=$(dirname "$(realpath "$0")")

for f in "$bin/KYRC.exe" "$bin/hostctl.exe" "$template/system.reg"; do
    [ -e "$f" ] || { echo "run-demo: $f is missing (make build-i686 wine-template)" >&2; exit 2; }
done

# Never the user's own ~/.wine: a fresh demo prefix every time.
bash "$here/demo-prefix.sh" "$template" "$prefix" || exit 2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
xvfb_pid=
cleanup() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

cat <<TEXT
ZADAzirodo demo (Wine prefix $prefix)

KYRC.exe runs in a Wine virtual desktop (the window "Default - Wine desktop"). It changes the
wallpaper once at start and then every minute, from the pictures in
  $prefix/drive_c/ZADAzirodo/壁紙
The program lives in the notification area: right-click its icon at the right end of the
taskbar (bottom right of the desktop) for the menu; 終了 ends the demo. Double-clicking the
icon, or Ctrl+Alt+P, sets the panic wallpaper and suspends; Ctrl+Alt+F forces a change;
Ctrl+Alt+S suspends and resumes (hotkeys need the Wine desktop window focused).
Wine draws a new wallpaper only when the desktop repaints; the registry holds the truth.

TEXT

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "Starting on display $DISPLAY; close it with 終了 in the tray menu (or Ctrl+C here)."
    wine "$bin/KYRC.exe"
    echo "KYRC.exe ended with status $?"
    exit 0
fi

# No display: run under Xvfb for a while and show what it looked like.
exec 8<> <(:)
Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 disp <&8 || { echo "run-demo: Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$disp
shots=$build/demo/screenshots
mkdir -p "$shots"
echo "No display found: running under Xvfb (:$disp) for a short look."
wine "$bin/KYRC.exe" &
kyrc=$!
wine "$bin/hostctl.exe" wait TKyrcMainForm 20 >/dev/null
sleep 3
import -window root "$shots/desktop.png"
xdotool mousemove 1012 752 sleep 0.5 click 3
sleep 1.5
import -window root "$shots/tray_menu.png"
xdotool mousemove 400 300 click 1 sleep 0.5
wine "$bin/hostctl.exe" post TKyrcMainForm 0x0111 15 0 >/dev/null
wait "$kyrc"
echo "KYRC.exe ended with status $?"
echo "Screenshots: $shots/desktop.png and $shots/tray_menu.png"
echo "Current wallpaper settings:"
wine "$bin/regcheck.exe" show 'Control Panel\desktop' | grep -E '^  (Wallpaper|TileWallpaper|WallpaperStyle):'
exit 0
