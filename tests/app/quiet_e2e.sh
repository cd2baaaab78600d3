#!/usr/bin/env bash
# KYRC.exe kept quiet while a full-screen program runs: a borderless window over the whole
# screen in the foreground holds back the timed change (a forced one still comes), and the
# previous-wallpaper hotkey steps back. Needs KYRC_RUN, KYRC_BIN, KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    exec "$KYRC_RUN" --shell "$0" --in-prefix
fi
source "$(dirname "$0")/e2e_lib.sh"
work=$(mktemp -d "$(dirname "$WINEPREFIX")/quiet.XXXXXX")
screen_pid=
cleanup() {
    [ -n "$screen_pid" ] && kill "$screen_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Ctrl+Alt+B steps back.
seed '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"Interval"="1"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Hotkey]' '"Previous"="49218"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Others]' '"FullScreen"="1"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnStart]' '"StartChange"="1"'
convert -size 64x48 xc:green BMP3:"$WINEPREFIX/drive_c/pics/b.bmp"
start_kyrc
started=$SECONDS
expect_wallpaper "start-up change" 'C:\pics\a.bmp'

wine "$bin/hostctl.exe" fullscreen 120 > "$work/screen" 2>&1 &
screen_pid=$!
poll 20 grep -q shown "$work/screen" || fail "the full-screen window did not come"
# The first tick comes a minute after the start.
while [ $((SECONDS - started)) -lt 66 ]; do sleep 1; done
still_wallpaper 'C:\pics\a.bmp' "a full-screen program holds back the timed change"

hostctl post TKyrcMainForm $WM_COMMAND $cmd_force 0
expect_wallpaper "a forced change still comes" 'C:\pics\b.bmp'

# The hotkey, with the X focus on the full-screen window (a Wine window).
screen=$(xdotool search --name "full screen" | head -1)
[ -n "$screen" ] && timeout 5 xdotool windowfocus --sync "$screen" 2>/dev/null
xdotool key ctrl+alt+b
expect_wallpaper "the previous-wallpaper hotkey steps back" 'C:\pics\a.bmp'
# Stepping back does not move the list: the next change goes on after b.bmp.
hostctl post TKyrcMainForm $WM_COMMAND $cmd_force 0
expect_wallpaper "the next change goes on from where the list stood" 'C:\pics\c.bmp'

kill "$screen_pid" 2>/dev/null
screen_pid=
quit_kyrc
finish
