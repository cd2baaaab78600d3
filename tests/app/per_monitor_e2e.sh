#!/usr/bin/env bash
# KYRC.exe on two real monitors (Xorg's dummy driver, tests/wine/monitors.sh): a picture for
# each monitor, filled, in one bitmap of the virtual screen set tiled; screen pixel (x, y) from
# the primary's top-left corner shows bitmap pixel (x mod W, y mod H). Then a monitor switched
# off and on again, told by the display-change message: the desktop made again for the
# monitors there are, the monitor that stays keeping its picture. Needs KYRC_RUN, KYRC_BIN,
# KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    KYRC_MONITORS='1920x1080+0+0*,1280x1024-1280+0' exec "$KYRC_RUN" --shell "$0" --in-prefix
fi
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/../wine/monitors.sh"

drive=$WINEPREFIX/drive_c
wall=$drive/kt/WALL.BMP
mkdir -p "$drive/pics"
convert -size 640x480 xc:red BMP3:"$drive/pics/a.bmp"
convert -size 320x240 xc:blue BMP3:"$drive/pics/b.bmp"
convert -size 200x100 xc:lime BMP3:"$drive/pics/c.bmp"
import_reg '[HKEY_CURRENT_USER\Control Panel\Colors]' '"Background"="255 255 0"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\pics;"' \
    '"TempFolder"="C:\\kt"' '"Tile"="0"' '"Center"="1"' '"Stretch"="1"' '"Scale"="2"' \
    '"PerMonitor"="1"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnStart]' '"StartChange"="1"' ||
    fail "seeding the registry"
wineserver -w
wineserver -p

red='srgb(255,0,0)' lime='srgb(0,255,0)' blue='srgb(0,0,255)' yellow='srgb(255,255,0)'

# changed: the display-change message, as the system would send it for a 1920x1080 primary.
# A Wine process started just after a layout change can hang in its first look at the
# display, so the values are given and a hung post is tried again.
changed() {
    local _
    for _ in 1 2 3; do
        timeout 20 wine "$bin/hostctl.exe" displaychange TKyrcMainForm 32 1920 1080 && return 0
    done
    return 1
}

# size: the bitmap's width and height.
size() { identify -format '%w %h' "$wall" 2>/dev/null; }

size_is() { [ "$(size)" = "$1" ]; }

# pixel X Y: the colour of the bitmap's pixel as ImageMagick names it.
pixel() { convert "$wall" -format "%[pixel:p{$1,$2}]" info: 2>/dev/null; }

# expect_desktop WHAT SIZE X,Y=COLOUR...: waits for the bitmap of that size, then checks pixels.
expect_desktop() {
    local what=$1 want=$2 spot
    shift 2
    poll 15 size_is "$want" || { fail "$what: the bitmap is '$(size)', not $want"; return; }
    for spot in "$@"; do
        local at=${spot%%=*} colour=${spot#*=}
        local got
        got=$(pixel "${at%,*}" "${at#*,}")
        [ "$got" = "$colour" ] || fail "$what: pixel $at is $got, expected $colour"
    done
    note "ok: $what"
}

start_kyrc
# The start-up change: a.bmp on the primary, b.bmp on the monitor to its left, both filling
# their monitors; below the left one, where no monitor is, the desktop colour.
expect_wallpaper "two monitors: one bitmap, tiled" 'C:\kt\WALL.BMP' 1 0
expect_desktop "two monitors: the virtual screen's bitmap" "3200 1080" \
    "0,0=$red" "1919,1079=$red" "1920,0=$blue" "3199,1023=$blue" "2560,500=$blue" \
    "2000,1050=$yellow"

# The left monitor switched off: the primary keeps a.bmp, at its own size.
monitors_layout '1920x1080+0+0*,off' || fail "switching the second monitor off"
changed || fail "posting the display change"
expect_desktop "one monitor left: the bitmap is the primary's" "1920 1080" "960,540=$red"
still_wallpaper 'C:\kt\WALL.BMP' "one monitor left: the same wallpaper file"

# Back again: the monitor that came takes the next picture; the list has not moved for it.
monitors_layout '1920x1080+0+0*,1280x1024-1280+0' || fail "switching the second monitor on"
changed || fail "posting the display change"
expect_desktop "the monitor back: the next picture on it" "3200 1080" "960,540=$red" \
    "2560,500=$lime"

# A burst of changes makes the desktop once, for the layout at its end.
monitors_layout '1920x1080+0+0*,off' || fail "switching the second monitor off"
for _ in 1 2 3; do changed; done
expect_desktop "a burst of changes: once, for the last layout" "1920 1080" "960,540=$red"

quit_kyrc
finish
