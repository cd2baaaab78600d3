#!/usr/bin/env bash
# A second start shows the window that waits for the user: with the load error box up the box
# stays in front and no settings dialog opens above it; with the tray menu open the menu goes
# and the dialog answers the mouse at once. The dialog turns its pages with Ctrl+Tab and
# Ctrl+PageDown/PageUp from the real keyboard. KYRC_SHOTS, when set, names a folder for
# screenshots. Needs KYRC_RUN, KYRC_BIN and KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    exec "$KYRC_RUN" --shell "$0" --in-prefix
fi
source "$(dirname "$0")/e2e_lib.sh"

shot() { [ -n "${KYRC_SHOTS:-}" ] && mkdir -p "$KYRC_SHOTS" && import -window root "$KYRC_SHOTS/$1.png"; }

second_start() {
    timeout 20 wine "$bin/KYRC.exe"
    local status=$?
    [ "$status" = 0 ] || fail "$1: the second start ended with status $status"
}

# A value of the wrong type makes the load report it in an error box.
seed '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"Interval"=dword:00000005'
start_kyrc
poll 10 hostctl box ZADAzirodo >/dev/null || fail "no error box for the wrong-typed value"

second_start "error box"
sleep 2
shot error_box_second_start
settings_shown 0 && note "ok: no settings dialog above the error box" ||
    fail "the settings dialog opened above the error box"
front=$(hostctl front)
case "$front" in
'#32770|ZADAzirodo|'?*) note "ok: the error box is in front" ;;
*) fail "in front: '$front', expected the error box" ;;
esac
hostctl post '#32770' $WM_COMMAND $IDOK 0
poll 5 eval '! hostctl box ZADAzirodo >/dev/null' || fail "the error box did not close"
# Mended, so that the dialog's cancel reloads without that error.
wine reg add 'HKCU\Software\QAV Soft\KYRC\Standard' /v Interval /d 60 /f >/dev/null 2>&1

# The tray menu is open when the second start comes.
poll 10 eval '[ "$(hostctl tray KyrcTrayCallback 1)" = present ]' || fail "no tray icon"
xdotool mousemove 1012 752 sleep 0.5 click 3 sleep 1.5
shot tray_menu_open
second_start "tray menu"
poll 10 settings_shown || fail "tray menu: no settings dialog"
sleep 1
shot dialog_after_menu
if read -r x y < <(hostctl center "$settings_title" キャンセル); then
    xdotool mousemove "$x" "$y" sleep 0.3 click 1
    poll 5 settings_shown 0 && note "ok: with the tray menu open, the dialog's キャンセル works" ||
        fail "tray menu: キャンセル did not close the dialog (in front: $(hostctl front))"
else
    fail "tray menu: no キャンセル button"
fi

# The pages from the keyboard.
second_start "keyboard"
poll 10 settings_shown || fail "keyboard: no settings dialog"
sleep 1
focus_desktop
page() { hostctl page "$settings_title"; }
start_page=$(page)
expect_page() {  # KEYS PAGE
    xdotool key "$1"
    local got
    for _ in $(seq 1 12); do
        got=$(page)
        [ "$got" = "$2" ] && break
        sleep 0.25
    done
    [ "$got" = "$2" ] && note "ok: $1 shows page $2" || fail "$1: page $got, expected $2"
}
[ "$start_page" = 0 ] || fail "the dialog opened on page $start_page"
expect_page ctrl+Tab 1
expect_page ctrl+Next 2
shot ctrl_page_down
expect_page ctrl+shift+Tab 1
expect_page ctrl+Prior 0
expect_page ctrl+Prior 6
xdotool key Escape
poll 5 settings_shown 0 || fail "Esc did not close the dialog"

quit_kyrc
finish
