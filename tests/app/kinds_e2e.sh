#!/usr/bin/env bash
# KYRC.exe on PNG and WebP pictures, folder trees and a resumed list under Wine: forced changes
# through a folder of every kind with a subfolder, with the new settings off and on; a JPEG
# and a text file under the new kinds' names; where a restart goes on with Resume on and off
# and with a damaged state file; a tree with links back up and to one folder twice. One
# prefix, one run of the program per case; checked through the registry, the temporary
# bitmap, the local data folder and the boxes on screen. Needs KYRC_RUN, KYRC_BIN,
# KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    exec "$KYRC_RUN" --shell "$0" --in-prefix
fi
source "$(dirname "$0")/e2e_lib.sh"
work=$(mktemp -d "$(dirname "$WINEPREFIX")/kinds.XXXXXX")
trap 'rm -rf "$work"' EXIT
drive=$WINEPREFIX/drive_c
user=$(ls "$drive/users" | grep -vx Public | head -1)
data_unix=$drive/users/$user/AppData/Local/ZADAzirodo
store='Software\QAV Soft\KYRC'
wall='C:\kt\WALL.BMP'
wall_unix=$drive/kt/WALL.BMP
marked='C:\marked.bmp'
# The desktop colour, "R G B" as the registry holds it and as pixel reads a bitmap's.
desktop_rgb='10 120 200'

boxes() { hostctl count ZADAzirodo; }

# force: the menu's forced change, once the window has handled it (a change that waits for the
# list comes later).
force() {
    hostctl repeat TKyrcMainForm $WM_COMMAND $cmd_force 0 1 || fail "forced change: no answer"
}

# set_value KEY NAME TEXT: one text value in the store or the desktop.
set_value() { wine reg add "HKCU\\$1" /v "$2" /d "$3" /f >/dev/null 2>&1 || fail "setting $2"; }

# pixel FILE X Y: the pixel as "R G B".
pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 rgb:- 2>/dev/null | od -An -tu1 | xargs
}

# bitmap_size FILE: "W H" of a picture file.
bitmap_size() { identify -format '%w %h' "$1" 2>/dev/null; }
wall_size_is() { [ "$(bitmap_size "$wall_unix")" = "$1" ]; }
wallpaper_is_not() { [ "$(desk Wallpaper)" != "$1" ]; }

# expect_bitmap WHAT W H [X Y "R G B"]...: the wallpaper is the temporary bitmap, within 10 s of
# W x H pixels, with the given pixels.
expect_bitmap() {
    local what=$1 size="$2 $3"
    shift 3
    expect_wallpaper "$what: the wallpaper is the temporary bitmap" "$wall"
    poll 10 wall_size_is "$size" ||
        { fail "$what: WALL.BMP is '$(bitmap_size "$wall_unix")', expected $size"; return; }
    while [ $# -ge 3 ]; do
        local got
        got=$(pixel "$wall_unix" "$1" "$2")
        [ "$got" = "$3" ] || fail "$what: pixel $1,$2 of WALL.BMP is '$got', expected '$3'"
        shift 3
    done
    note "ok: $what: WALL.BMP of $size"
}

# wait_boxes N SECONDS: until N boxes are on screen.
boxes_are() { [ "$(boxes)" = "$1" ]; }
wait_boxes() { poll "$2" boxes_are "$1"; }

# stop WHAT: the menu's quit with no box left open; the program ends with status 0.
stop() {
    [ "$(boxes)" = 0 ] || fail "$1: $(boxes) box(es) open at the end"
    quit_kyrc
}

# ---- fixtures ----
mkdir -p "$drive/kinds/sub" "$drive/tree/sub" "$drive/outside"
convert -size 64x48 xc:red BMP3:"$drive/kinds/a.bmp"
# Transparent on the left, green on the right.
convert -size 80x60 xc:none -fill lime -draw 'rectangle 40,0 79,59' PNG32:"$drive/kinds/b.png"
convert -size 72x40 xc:blue PNG24:"$work/c.png"
cwebp -quiet -lossless "$work/c.png" -o "$drive/kinds/c.webp"
convert -size 32x32 xc:yellow BMP3:"$drive/kinds/sub/d.bmp"
convert -size 32x32 xc:gray BMP3:"$drive/marked.bmp"
convert -size 16x16 xc:red BMP3:"$drive/tree/x.bmp"
convert -size 16x16 xc:green BMP3:"$drive/tree/sub/y.bmp"
convert -size 16x16 xc:blue BMP3:"$drive/outside/z.bmp"
# Wine shows these as reparse points: one back up to the tree's root, two to one folder.
ln -s .. "$drive/tree/sub/up"
ln -s ../outside "$drive/tree/far"
ln -s ../../outside "$drive/tree/sub/far"

# An existing user's store: none of the new values, so PngWebp, SubFolders and Resume are off.
import_reg "${desktop_lines[@]}" \
    '[HKEY_CURRENT_USER\Control Panel\Colors]' "\"Background\"=\"$desktop_rgb\"" '' \
    '[HKEY_CURRENT_USER\Control Panel\Desktop]' '"Wallpaper"="C:\\marked.bmp"' '' \
    "[HKEY_CURRENT_USER\\$store\\Standard]" '"BmpPath"="C:\\kinds;"' '"Interval"="30"' \
    '"TempFolder"="C:\\kt"' ||
    fail "seeding the registry"
wineserver -w
wineserver -p

# ---- 1. the new settings off: bitmaps of the folder itself, as before ----
start_kyrc
force
expect_wallpaper "off: the first forced change waits for the list and shows a.bmp" \
    'C:\kinds\a.bmp' 1 0
for n in 2 3; do
    set_value 'Control Panel\Desktop' Wallpaper "$marked"
    force
    expect_wallpaper "off: forced change $n shows a.bmp again" 'C:\kinds\a.bmp'
done
[ "$(boxes)" = 0 ] || fail "off: a box came"
[ -e "$drive/kt" ] && fail "off: the temporary folder was made" ||
    note "ok: off: no temporary bitmap"
stop "off"
if [ -e "$data_unix" ]; then
    fail "off: the local data folder was made: $(ls -A "$data_unix" | xargs)"
else
    note "ok: off: nothing under the local application data"
fi

# ---- 2. PNG, WebP and the subfolder; a JPEG and a text file under their names ----
convert -size 56x42 xc:white JPEG:"$drive/kinds/e.png"
printf 'a text file, not a picture\r\n' > "$drive/kinds/f.webp"
set_value "$store\Standard" PngWebp 1
set_value "$store\Standard" SubFolders 1
set_value 'Control Panel\Desktop' Wallpaper "$marked"
start_kyrc
force
expect_wallpaper "on: a.bmp first" 'C:\kinds\a.bmp' 1 0
force
expect_bitmap "on: b.png over the desktop colour" 80 60 5 5 "$desktop_rgb" 60 30 "0 255 0"
force
expect_bitmap "on: c.webp" 72 40 10 10 "0 0 255"
force
expect_bitmap "on: e.png, a JPEG, by its content" 56 42 28 21 "255 255 255"
shown=$(md5sum < "$wall_unix")
force
if wait_boxes 1 15; then
    text=$(hostctl box ZADAzirodo)
    expected=$'次の画像は読み込めないため、飛ばしました。\nC:\\kinds\\f.webp\n\n'
    expected+='画像ファイルの種類が分かりません (BMP、JPEG、PNG、WebP のどれでもありません)'
    [ "$text" = "$expected" ] && note "ok: on: f.webp, a text file, gives the box naming it and why" ||
        fail "on: the box for f.webp says '$text'"
else
    fail "on: f.webp gave no box ($(boxes))"
fi
still_wallpaper "$wall" "on: the desktop stays on e.png"
[ "$(md5sum < "$wall_unix")" = "$shown" ] && note "ok: on: WALL.BMP is left as it was" ||
    fail "on: WALL.BMP changed for f.webp"
hostctl ok ZADAzirodo
wait_boxes 0 5 || fail "on: the box did not close"
# A picture that left the list takes the walk back to the first.
force
expect_wallpaper "on: after the box the changer goes on from the first" 'C:\kinds\a.bmp'
force
expect_bitmap "on: b.png again" 80 60
force
expect_bitmap "on: c.webp again" 72 40
force
expect_bitmap "on: e.png again" 56 42
force
expect_wallpaper "on: then the subfolder's d.bmp, f.webp gone from the list" 'C:\kinds\sub\d.bmp'
force
expect_wallpaper "on: the list wraps to a.bmp" 'C:\kinds\a.bmp'
[ "$(boxes)" = 0 ] && note "ok: on: one box in all" || fail "on: f.webp gave a box again"
stop "on"
[ -e "$data_unix" ] && fail "on: the local data folder was made without Resume"

# ---- 3. Resume: the next start goes on after the picture shown last ----
rm "$drive/kinds/f.webp"
set_value "$store\Standard" Resume 1
start_kyrc
force
expect_wallpaper "resume: a.bmp first" 'C:\kinds\a.bmp'
force
expect_bitmap "resume: b.png" 80 60
force
expect_bitmap "resume: c.webp" 72 40
stop "resume, first run"
[ -s "$data_unix/state.txt" ] && [ -s "$data_unix/list.cache" ] &&
    note "ok: resume: state.txt and list.cache kept" ||
    fail "resume: kept files: '$(ls -A "$data_unix" 2>/dev/null | xargs)'"
cp "$data_unix/state.txt" "$work/state-after-c"

set_value "$store\OnStart" StartChange 1
start_kyrc
expect_bitmap "resume: the start-up change goes on with e.png" 56 42
poll 5 bash -c '! cmp -s "$0" "$1"' "$data_unix/state.txt" "$work/state-after-c" ||
    fail "resume: state.txt not written after the start-up change"
stop "resume, second run"
cp "$data_unix/state.txt" "$work/state-after-e"

set_value "$store\Standard" Resume 0
start_kyrc
expect_wallpaper "resume off: the start-up change begins with the first" 'C:\kinds\a.bmp'
stop "resume off"
cmp -s "$data_unix/state.txt" "$work/state-after-e" &&
    note "ok: resume off: state.txt untouched" || fail "resume off: state.txt was written"

# The file cut before its last line would still say e.png.
set_value "$store\Standard" Resume 1
head -n -1 "$work/state-after-e" > "$data_unix/state.txt"
set_value 'Control Panel\Desktop' Wallpaper "$marked"
start_kyrc
expect_wallpaper "resume: a damaged state.txt is ignored, the first picture comes" \
    'C:\kinds\a.bmp'
sleep 1
[ "$(boxes)" = 0 ] && note "ok: resume: no box for the damaged state.txt" ||
    fail "resume: the damaged state.txt gave a box: $(hostctl box ZADAzirodo)"
stop "damaged state"

# ---- 4. a tree with a link back to its root and two links to one folder ----
set_value "$store\Standard" BmpPath 'C:\tree;'
set_value "$store\Standard" Resume 0
set_value "$store\OnStart" StartChange 0
start_kyrc
cycle=()
for _ in 1 2 3 4; do
    before=$(desk Wallpaper)
    force
    poll 10 wallpaper_is_not "$before"
    cycle+=("$(desk Wallpaper)")
done
expected=('C:\tree\far\z.bmp' 'C:\tree\sub\y.bmp' 'C:\tree\x.bmp' 'C:\tree\far\z.bmp')
[ "${cycle[*]}" = "${expected[*]}" ] &&
    note "ok: tree: each picture once, the outside folder by its first link, then wrap" ||
    fail "tree: forced changes gave ${cycle[*]}, expected ${expected[*]}"
stop "tree"

finish
