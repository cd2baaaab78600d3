#!/usr/bin/env bash
# A picture excluded from the tray menu is kept in excluded.txt under the local application
# data; the settings dialog's 表示しない壁紙... lists it, and 元に戻す, clicked with the mouse,
# takes it out of the file and puts it back in the wallpaper list at once. KYRC_SHOTS, when
# set, names a folder for screenshots. Needs KYRC_RUN, KYRC_BIN and KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    exec "$KYRC_RUN" --shell "$0" --in-prefix
fi
source "$(dirname "$0")/e2e_lib.sh"

shot() { [ -n "${KYRC_SHOTS:-}" ] && mkdir -p "$KYRC_SHOTS" && import -window root "$KYRC_SHOTS/$1.png"; }
# The menu's item この壁紙を今後表示しない, added after 終了.
cmd_exclude=$((cmd_quit + 3))
excluded_title='表示しない壁紙'
excluded_shown() { [ "$(hostctl count "$excluded_title")" = "${1:-1}" ]; }
# The file's lines, without its byte order mark and CRs.
excluded_lines() {
    cat "$WINEPREFIX"/drive_c/users/*/AppData/Local/ZADAzirodo/excluded.txt 2>/dev/null |
        sed '1s/^\xEF\xBB\xBF//' | tr -d '\r'
}
# click TITLE TEXT [DY]: a mouse click on the control showing TEXT, DY pixels below its centre.
click() {
    local x y
    read -r x y < <(hostctl center "$1" "$2") || { fail "no '$2' in '$1'"; return 1; }
    xdotool mousemove "$x" $((y + ${3:-0})) sleep 0.3 click 1
    sleep 0.5
}

seed
convert -size 64x48 xc:green BMP3:"$WINEPREFIX/drive_c/pics/夏.bmp"
start_kyrc
for picture in a c 夏; do
    hostctl post TKyrcMainForm $WM_COMMAND $cmd_force 0
    expect_wallpaper "forced to $picture" "C:\\pics\\$picture.bmp"
done
hostctl post TKyrcMainForm $WM_COMMAND $cmd_exclude 0
expect_wallpaper "excluded: the next picture at once" 'C:\pics\a.bmp'
poll 5 eval '[ "$(excluded_lines)" = "C:\\pics\\夏.bmp" ]' &&
    note "ok: the picture is in excluded.txt" || fail "excluded.txt holds '$(excluded_lines)'"

hostctl post TKyrcMainForm $WM_SHOWSETTINGS 0 0
poll 10 settings_shown || fail "no settings dialog"
sleep 1
click "$settings_title" "表示しない壁紙..."
poll 10 excluded_shown || fail "the button opened no excluded pictures"
sleep 1
shot excluded_dialog
# The first line of the list lies 216 pixels above the centre of 元に戻す (at 96 DPI).
click "$excluded_title" "元に戻す(&R)" -216
shot excluded_selected
click "$excluded_title" "元に戻す(&R)"
poll 5 eval '[ -z "$(excluded_lines)" ]' && note "ok: taken back out of excluded.txt" ||
    fail "after 元に戻す excluded.txt holds '$(excluded_lines)'"
shot excluded_taken_back
click "$excluded_title" "閉じる"
poll 5 excluded_shown 0 || fail "閉じる did not close the excluded pictures"
click "$settings_title" "キャンセル"
poll 5 settings_shown 0 || fail "the settings dialog did not close"

# Back in the list without a rebuild asked for.
for picture in c 夏; do
    hostctl post TKyrcMainForm $WM_COMMAND $cmd_force 0
    expect_wallpaper "taken back: forced to $picture" "C:\\pics\\$picture.bmp"
done
quit_kyrc
finish
