#!/usr/bin/env bash
# KYRC.exe under Wine against faults: wrong-typed stored values, a hotkey another program
# holds, folders without pictures, a temporary folder that cannot be made, a damaged JPEG and an
# empty bitmap. One prefix, one run of the program per case, each on a freshly seeded store and
# a marked wallpaper; checked through the registry, the files and the boxes on screen.
# Needs KYRC_RUN, KYRC_BIN, KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    exec "$KYRC_RUN" --shell "$0" --in-prefix
fi

source "$(dirname "$0")/e2e_lib.sh"
work=$(mktemp -d "$(dirname "$WINEPREFIX")/faults.XXXXXX")
holder=
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
drive=$WINEPREFIX/drive_c
marked='C:\marked.bmp'

# boxes: how many of the program's boxes (title "ZADAzirodo") are on screen.
boxes() { hostctl count ZADAzirodo; }

# wait_boxes N SECONDS: until N boxes are on screen.
wait_boxes() {
    local _
    for _ in $(seq 1 $(($2 * 4))); do
        [ "$(boxes)" = "$1" ] && return 0
        sleep 0.25
    done
    return 1
}

still_marked() { still_wallpaper "$marked" "$1"; }

# fresh_store REG-LINES...: a fresh store with the given lines and the marked wallpaper.
fresh_store() {
    wine reg delete 'HKCU\Software\QAV Soft' /f >/dev/null 2>&1
    import_reg '[HKEY_CURRENT_USER\Control Panel\Desktop]' '"Wallpaper"="C:\\marked.bmp"' \
        '"TileWallpaper"="0"' '"WallpaperStyle"="0"' '' "$@" || fail "importing $*"
}

# start: KYRC.exe in the background, its exit status into $work/status.
start() {
    rm -f "$work/status"
    (wine "$bin/KYRC.exe"; echo $? > "$work/status") &
    hostctl wait TKyrcMainForm 20 || fail "$1: no main form window"
}

# close_box: presses OK on the program's box.
close_box() { hostctl ok ZADAzirodo; }

# quit WHAT: closes any box, then the menu's quit; the program ends with status 0.
quit() {
    for _ in 1 2 3; do
        [ "$(boxes)" = 0 ] && break
        close_box
        sleep 0.5
    done
    [ "$(hostctl ping TKyrcMainForm 10)" = answering ] || fail "$1: the program does not answer"
    hostctl post TKyrcMainForm $WM_COMMAND $cmd_quit 0
    for _ in $(seq 1 40); do [ -e "$work/status" ] && break; sleep 0.25; done
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] ||
        fail "$1: exit status '$(cat "$work/status" 2>/dev/null)'"
}

mkdir -p "$drive/pics" "$drive/empty" "$drive/jpegs" "$drive/bad"
convert -size 64x48 xc:red BMP3:"$drive/pics/a.bmp"
convert -size 64x48 xc:green JPEG:"$drive/pics/b.jpg"
convert -size 32x32 xc:gray BMP3:"$drive/marked.bmp"
convert -size 64x48 xc:yellow JPEG:"$drive/jpegs/only.jpg"
printf 'no picture' > "$drive/afile"
printf 'this is not a JPEG file at all' > "$drive/bad/a.jpg"
: > "$drive/bad/b.bmp"
convert -size 64x48 xc:blue BMP3:"$drive/bad/c.bmp"
convert -size 64x48 xc:white BMP3:"$drive/bad/d.bmp"
# Every program runs in a virtual desktop with taskbar, set before the first one starts.
import_reg "${desktop_lines[@]}" || fail "importing the desktop"
wineserver -w
wineserver -p

# ---- wrong-typed values: one box naming each, everything else loaded, the store kept ----
user=$(ls "$drive/users" | grep -vx Public | head -1)
temp_unix=$drive/users/$user/KYRCTEMP
mkdir -p "$temp_unix"
printf 'half' > "$temp_unix/WALL.BMP.~tmp"
fresh_store '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\pics;"' \
    '"Interval"=dword:00000005' '"Tile"="0"' '"Center"="1"' '"JpegEnable"="1"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Hotkey]' '"Panic"="49232"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnStart]' '"StartChange"="1"' '"AutoSet"="0"' \
    '"ManSet"="1"' '"StartBmp"="C:\\pics\\b.jpg"' '"Tile"="0"' '"Center"="1"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnEnd]' '"Tile"=dword:00000001'
wine_tool "$bin/regcheck.exe" dump 'Software\QAV Soft\KYRC' > "$work/store-before"
start "bad values"
if wait_boxes 1 15; then
    text=$(hostctl box ZADAzirodo)
    expected="次の設定値は読み込めませんでした。"$'\n'"'Standard\\Interval' のデータ型が不正です"
    expected+=$'\n'"'OnEnd\\Tile' のデータ型が不正です"$'\n'
    expected+="これらには既定の値を使います。次に保存するときに正しい形式で書き込みます。"
    [ "$text" = "$expected" ] && note "ok: one box names both bad values with their sections" ||
        fail "bad values: the box says '$text'"
else
    fail "bad values: no box (or more than one): $(boxes)"
fi
close_box
wait_boxes 0 5 || fail "bad values: the box did not close"
# The start-up change comes from the values after the bad one, through the default folder.
expect_wallpaper "bad values: the start-up change still happens, centred" \
    "C:\\users\\$user\\KYRCTEMP\\WALL.BMP" 0 0
case $(desk Wallpaper) in
    [A-Za-z]:\\*) note "ok: the default temporary folder's bitmap is stored with its drive" ;;
    *) fail "bad values: the wallpaper path has no drive" ;;
esac
[ -e "$temp_unix/WALL.BMP.~tmp" ] && fail "the half-written bitmap is still there" ||
    note "ok: the half-written bitmap of the last run is gone"
[ "$(head -c 2 "$temp_unix/WALL.BMP" 2>/dev/null)" = BM ] || fail "no WALL.BMP written"
hostctl post TKyrcMainForm $WM_SHOWSETTINGS 0 0
hostctl wait '#32770' 10 || fail "bad values: no settings dialog"
sleep 1
hostctl post '#32770' $WM_COMMAND 1 0
hostctl gone '#32770' 10 || fail "bad values: OK did not close the dialog"
wine_tool "$bin/regcheck.exe" dump 'Software\QAV Soft\KYRC' > "$work/store-after"
if cmp -s "$work/store-before" "$work/store-after"; then
    note "ok: OK after the load keeps the store as it was"
else
    fail "OK after the load changed the store:"
    diff "$work/store-before" "$work/store-after" | head -20
fi
quit "bad values"

# ---- a hotkey another program holds: only that key is lost ----
fresh_store '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\pics;"' \
    '"Interval"="1"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Hotkey]' '"Panic"="49232"' '"Force"="49222"'
wine "$bin/hostctl.exe" hold 3 0x46 150 > "$work/hold" 2>&1 &
holder=$!
for _ in $(seq 1 40); do grep -q . "$work/hold" && break; sleep 0.25; done
[ "$(tr -d '\r' < "$work/hold")" = held ] || fail "the other program could not take Ctrl+Alt+F"
start "held hotkey"
started=$SECONDS
if wait_boxes 1 15; then
    text=$(hostctl box ZADAzirodo)
    [ "$text" = "Ctrl+Alt+Fは設定できません" ] && note "ok: the refused key is reported" ||
        fail "held hotkey: the box says '$text'"
else
    fail "held hotkey: no box"
fi
# The box stays open; the timer goes on under it.
while [ $((SECONDS - started)) -lt 64 ]; do sleep 1; done
expect_wallpaper "held hotkey: the timer still changes the wallpaper" 'C:\pics\a.bmp'
[ "$(boxes)" = 1 ] || fail "held hotkey: $(boxes) boxes"
quit "held hotkey"
kill "$holder" 2>/dev/null
holder=

# ---- no picture to show: the desktop stays ----
fresh_store '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\empty;"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnStart]' '"StartChange"="1"'
start "empty folder"
sleep 2
still_marked "empty folder: the start-up change leaves the desktop"
hostctl repeat TKyrcMainForm $WM_COMMAND $cmd_force 0 3 || fail "empty folder: forced changes"
still_marked "empty folder: forced changes leave the desktop"
[ "$(boxes)" = 0 ] || fail "empty folder: a box came"
# The balloon that says so opens the settings when it is clicked (the shell's notification).
hostctl post KyrcTrayCallback $WM_TRAYNOTIFY 1 0x0405
if hostctl wait '#32770' 10; then
    note "ok: empty folder: a click on the balloon opens the settings"
    hostctl post '#32770' $WM_CLOSE 0 0
    hostctl gone '#32770' 10 || fail "empty folder: the settings did not close"
else
    fail "empty folder: the balloon's click opened no settings"
fi
quit "empty folder"

fresh_store '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\jpegs;"' \
    '"JpegEnable"="1"' '"TempFolder"="C:\\afile\\sub"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnStart]' '"StartChange"="1"'
start "no temporary folder"
if wait_boxes 1 15; then
    text=$(hostctl box ZADAzirodo)
    case $text in
        テンポラリフォルダが作成できません*) note "ok: the temporary folder's message" ;;
        *) fail "no temporary folder: the box says '$text'" ;;
    esac
else
    fail "no temporary folder: no message"
fi
still_marked "no temporary folder: the start-up change leaves the desktop"
hostctl repeat TKyrcMainForm $WM_COMMAND $cmd_force 0 3 || fail "no temporary folder: forced"
sleep 1
[ "$(boxes)" = 1 ] && note "ok: forced changes meanwhile open no second box" ||
    fail "no temporary folder: $(boxes) boxes"
still_marked "no temporary folder: forced changes leave the desktop"
quit "no temporary folder"

# ---- a damaged JPEG and an empty bitmap, forced again and again ----
fresh_store '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\bad;"' \
    '"JpegEnable"="1"' '"TempFolder"="C:\\kt"'
start "damaged picture"
hostctl post TKyrcMainForm $WM_COMMAND $cmd_force 0
wait_boxes 1 15 || fail "damaged picture: no error box"
still_marked "damaged picture: the desktop stays"
# a.jpg is out; b.bmp is empty and goes too; then c.bmp, d.bmp, all under the one box.
hostctl repeat TKyrcMainForm $WM_COMMAND $cmd_force 0 3 || fail "damaged picture: forced"
expect_wallpaper "damaged picture: the changer goes on under the box" 'C:\bad\d.bmp'
[ "$(boxes)" = 1 ] && note "ok: one box at a time" || fail "damaged picture: $(boxes) boxes"
close_box
wait_boxes 0 5 || fail "damaged picture: the box did not close"
hostctl repeat TKyrcMainForm $WM_COMMAND $cmd_force 0 5 || fail "damaged picture: forced"
sleep 1
[ "$(boxes)" = 0 ] && note "ok: the damaged picture left the list" ||
    fail "damaged picture: a box came again"
expect_wallpaper "damaged picture: the two good bitmaps take turns" 'C:\bad\c.bmp'
quit "damaged picture"

finish
