#!/usr/bin/env bash
# Screenshots of KYRC.exe in a Wine virtual desktop with taskbar and Japanese fonts: the tray
# icon, its tip, the pop-up menu and its help submenu, the settings dialog, the windows of the
# menu, a forced change, and the quit through the real menu.
# Usage: screenshots.sh OUTDIR [BIN_DIR]
# (BIN_DIR defaults to KYRC_BIN, else build/i686/bin; KYRC_WINE_TEMPLATE to build/wine/template.)
set -uo pipefail
root=$(realpath "$(dirname "$0")/../..")
out=$(realpath -m "${1:?output folder}")
bin=$(realpath "${2:-${KYRC_BIN:-$root/build/i686/bin}}")
template=${KYRC_WINE_TEMPLATE:-$root/build/wine/template}
mkdir -p "$out"
source "$root/tests/wine/session.sh"
wine_session_begin "$template" --empty
run_dir=$WINE_SESSION_DIR
# No start-up change: Wine paints a new wallpaper over its taskbar.
bash "$root/scripts/demo-prefix.sh" "$template" "$run_dir/prefix" --no-start-change || exit 2
wine_session_xvfb
shot() { import -window root "$out/$1.png"; }

(wine "$bin/KYRC.exe"; echo $? > "$run_dir/status") &
wine "$bin/hostctl.exe" wait TKyrcMainForm 20 >/dev/null || echo "KYRC.exe did not start"
sleep 3
shot tray
xdotool mousemove 1012 752 sleep 2
shot tray_tip
xdotool click 3 sleep 1.5
shot tray_menu
# The help item, second in the menu, opens its submenu; a click on the desktop closes both.
xdotool mousemove 950 556 sleep 1.5
shot tray_menu_help
xdotool mousemove 400 300 click 1 sleep 0.5

wine "$bin/hostctl.exe" post TKyrcMainForm 0x0565 0 0
sleep 1.5
shot settings
wine "$bin/hostctl.exe" post '#32770' 0x0010 0 0
sleep 1

# The windows of the menu's commands, each closed again through its dialog window.
menu_window() {  # NAME COMMAND
    wine "$bin/hostctl.exe" post TKyrcMainForm 0x0111 "$2" 0
    sleep 2
    shot "$1"
    # The first dialog window is the one shown (the closed help window stays, hidden, later).
    wine "$bin/hostctl.exe" post '#32770' 0x0010 0 0
    sleep 1
}
menu_window help_contents 4
menu_window about 5
menu_window wallpaper_list 8

# A forced change by its hotkey (the desktop needs the X focus).
desktop=$(xdotool search --name "Default - Wine desktop" | head -1)
[ -n "$desktop" ] && timeout 5 xdotool windowfocus --sync "$desktop"
xdotool key ctrl+alt+f sleep 2
shot forced_change
xdotool mousemove 1012 752 sleep 2
shot forced_change_tip
# With a picture shown, the way back: the menu's items for it are enabled.
xdotool click 3 sleep 1.5
shot tray_menu_shown
xdotool mousemove 400 300 click 1 sleep 0.5
xdotool mousemove 1012 752 sleep 0.5

# Quit through the real menu: its last item.
xdotool click 3 sleep 1.5
xdotool mousemove 945 737 sleep 0.5
shot tray_menu_quit
xdotool click 1
for _ in $(seq 1 20); do [ -e "$run_dir/status" ] && break; sleep 0.25; done
if [ "$(cat "$run_dir/status" 2>/dev/null)" = 0 ]; then
    echo "quit item: KYRC.exe ended with status 0"
else
    echo "quit item: KYRC.exe did not end cleanly"
fi
echo "screenshots in $out"
