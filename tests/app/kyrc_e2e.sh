#!/usr/bin/env bash
# KYRC.exe under Wine in a virtual desktop with taskbar, on a seeded settings store and
# generated pictures, driven by the messages the shell and a second instance send, by real
# hotkey presses and by the one-minute timer; checked through the registry and the files.
# A second prefix with its own display runs alongside, where a missing serial port holds back
# the timer's change (the one-minute waits overlap). Needs KYRC_RUN, KYRC_BIN, KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    exec "$KYRC_RUN" --shell "$0" --in-prefix
fi

bin=${KYRC_BIN:?KYRC_BIN is not set}
template=${KYRC_WINE_TEMPLATE:?KYRC_WINE_TEMPLATE is not set}
export LC_ALL=C.UTF-8
work=$(mktemp -d "$(dirname "$WINEPREFIX")/e2e.XXXXXX")
prefix_a=$WINEPREFIX
prefix_b=$work/prefix-b
cleanup() {
    WINEPREFIX=$prefix_b wineserver -k >/dev/null 2>&1
    WINEPREFIX=$prefix_b wineserver -w >/dev/null 2>&1
    [ -s "$work/xvfb-b.pid" ] && kill "$(cat "$work/xvfb-b.pid")" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/e2e_lib.sh"

# tray_present: the shell holds the program's icon (polled briefly; it comes with the form).
tray_present() {
    for _ in $(seq 1 20); do
        [ "$(hostctl tray KyrcTrayCallback 1)" = present ] && return 0
        sleep 0.25
    done
    return 1
}

# seed_drive PREFIX-DRIVE-C REG-LINES...: pictures on drive C, the virtual desktop, a store
# with JPEGs on, and the given lines.
seed_drive() {
    local drive=$1
    shift
    mkdir -p "$drive/pics" "$drive/panic"
    convert -size 64x48 xc:red BMP3:"$drive/pics/a.bmp"
    convert -size 64x48 xc:green JPEG:"$drive/pics/b.jpg"
    convert -size 64x48 xc:blue BMP3:"$drive/pics/c.bmp"
    convert -size 64x48 xc:yellow JPEG:"$drive/pics/d.jpg"
    convert -size 32x32 xc:gray BMP3:"$drive/panic/p.bmp"
    convert -size 32x32 xc:white BMP3:"$drive/panic/end.bmp"
    import_reg "${desktop_lines[@]}" \
        '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\pics;"' \
        '"Interval"="1"' '"JpegEnable"="1"' '"TempFolder"="C:\\kyrc\\一時\\deep"' '' "$@" ||
        fail "seeding $drive"
}

# ---- prefix B: Com3 checked and no such port ----
run_b() {
    export WINEPREFIX=$prefix_b
    exec 9<> <(:)
    Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! > "$work/xvfb-b.pid"
    local disp
    read -r -t 10 disp <&9 || { fail "B: Xvfb did not start"; return; }
    export DISPLAY=:$disp
    # Start-up with a given JPEG: converted into the temporary folder, every level made anew.
    seed_drive "$prefix_b/drive_c" '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Others]' '"COM3"="1"' '' \
        '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnStart]' '"StartChange"="1"' \
        '"AutoSet"="0"' '"ManSet"="1"' '"StartBmp"="C:\\pics\\b.jpg"'
    ln -sfn /nonexistent/kyrc-serial "$prefix_b/dosdevices/com3"
    wineserver -w
    wineserver -p
    local before='C:\kyrc\一時\deep\WALL.BMP'
    wine "$bin/KYRC.exe" &
    local kyrc=$!
    local started=$SECONDS
    hostctl wait TKyrcMainForm 20 || { fail "B: no main form"; return; }
    expect_wallpaper "B: start-up change: a given JPEG through the temporary bitmap" \
        "$before" 1 0
    [ "$(head -c 2 "$prefix_b/drive_c/kyrc/一時/deep/WALL.BMP" 2>/dev/null)" = BM ] &&
        note "ok: B: WALL.BMP written at start-up" || fail "B: no WALL.BMP after start-up"
    while [ $((SECONDS - started)) -lt 66 ]; do sleep 1; done
    still_wallpaper "$before" "B: the timer's change is held back by a missing COM3"
    hostctl post TKyrcMainForm $WM_COMMAND $cmd_force 0
    expect_wallpaper "B: a forced change ignores the port" 'C:\pics\a.bmp' 1 0
    hostctl post TKyrcMainForm $WM_COMMAND $cmd_quit 0
    wait "$kyrc"
    local status=$?
    [ "$status" = 0 ] || fail "B: exit status $status"
}

cp -a "$template" "$prefix_b"
run_b > "$work/b.log" 2>&1 &
b_job=$!

# ---- prefix A ----
seed_drive "$prefix_a/drive_c" \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Panic]' '"Bitmap"="C:\\panic\\p.bmp"' \
    '"Tile"="0"' '"Center"="1"' '"Stretch"="1"' '"Suspend"="1"' '"BlackOut"="1"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Hotkey]' '"Panic"="49232"' '"Force"="49222"' \
    '"Suspend"="49235"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnStart]' '"StartChange"="1"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnEnd]' '"EndChange"="1"' '"AutoSet"="0"' \
    '"ManSet"="1"' '"EndBmp"="C:\\panic\\end.bmp"' '"Tile"="1"'
wineserver -w
wineserver -p
temp_dos='C:\kyrc\一時\deep'
temp_unix=$prefix_a/drive_c/kyrc/一時/deep

(wine "$bin/KYRC.exe"; echo $? > "$work/a.status") &
started=$SECONDS
hostctl wait TKyrcMainForm 20 || fail "no main form window"
expect_wallpaper "start-up change: the first picture by name" 'C:\pics\a.bmp' 1 0
tray_present && note "ok: tray icon added" ||
    fail "the tray icon is not in the shell"

# A second start asks the first for its settings dialog and ends at once.
timeout 20 wine "$bin/KYRC.exe"
status=$?
[ "$status" = 0 ] || fail "second start: exit status $status"
for _ in $(seq 1 20); do
    [ "$(hostctl count "$settings_title")" = 1 ] && break
    sleep 0.25
done
[ "$(hostctl count "$settings_title")" = 1 ] && note "ok: second start shows settings" ||
    fail "second start: settings dialog not shown"
hostctl post TKyrcMainForm $WM_SHOWSETTINGS 0 0
sleep 1
[ "$(hostctl count "$settings_title")" = 1 ] || fail "WM_SHOWSETTINGS opened a second window"
hostctl post '#32770' $WM_CLOSE 0 0
hostctl gone '#32770' 5 || fail "settings dialog did not close"

# Hotkeys need the X focus on a Wine window.
press() {
    local desktop
    desktop=$(xdotool search --name "Default - Wine desktop" | head -1)
    [ -n "$desktop" ] && timeout 5 xdotool windowfocus --sync "$desktop" 2>/dev/null
    xdotool key "$1"
}

press ctrl+alt+f
expect_wallpaper "forced change by hotkey: a JPEG through the temporary bitmap" \
    "$temp_dos\\WALL.BMP" 1 0
if [ "$(head -c 2 "$temp_unix/WALL.BMP" 2>/dev/null)" = BM ]; then
    note "ok: WALL.BMP written, missing folders created"
else
    fail "no bitmap at $temp_unix/WALL.BMP"
fi
first_jpeg=$(md5sum < "$temp_unix/WALL.BMP" 2>/dev/null)

hostctl post TKyrcMainForm $WM_COMMAND $cmd_force 0
expect_wallpaper "forced change from the menu" 'C:\pics\c.bmp' 1 0

# The panic as a double click on the icon: the panic picture, then suspended.
hostctl post KyrcTrayCallback $WM_TRAYNOTIFY 1 $WM_LBUTTONDBLCLK
expect_wallpaper "panic by double click" 'C:\panic\p.bmp' 0 2

# The timer's first tick would come 61 s after the start; suspended, it does not. The suspend
# key resumes, and the tick follows one full interval later.
while [ $((SECONDS - started)) -lt 20 ]; do sleep 1; done
press ctrl+alt+s
resumed=$SECONDS
while [ $((SECONDS - started)) -lt 68 ]; do sleep 1; done
still_wallpaper 'C:\panic\p.bmp' "no timer change while suspended"
while [ $((SECONDS - resumed)) -lt 64 ]; do sleep 1; done
expect_wallpaper "timer change after resuming: the next picture by name" \
    "$temp_dos\\WALL.BMP" 1 0
[ "$(md5sum < "$temp_unix/WALL.BMP")" != "$first_jpeg" ] && note "ok: d.jpg converted" ||
    fail "the timer change did not convert the next JPEG"

# The end of the session records the picture for the next one and ends the program.
timeout 30 wineboot --end-session >/dev/null 2>&1
for _ in $(seq 1 40); do [ -e "$work/a.status" ] && break; sleep 0.25; done
[ "$(cat "$work/a.status" 2>/dev/null)" = 0 ] && note "ok: ended with the session" ||
    fail "end of session: status '$(cat "$work/a.status" 2>/dev/null)'"
expect_wallpaper "end of session recorded" 'C:\panic\end.bmp' 1 0

# Start again without a start-up change. A session end that was called off changes nothing;
# the quit command, given while the settings dialog is open, cancels the dialog and ends the
# program with exit status 0.
wine reg add 'HKCU\Software\QAV Soft\KYRC\OnStart' /v StartChange /d 0 /f >/dev/null 2>&1
rm -f "$work/a.status"
(wine "$bin/KYRC.exe"; echo $? > "$work/a.status") &
hostctl wait TKyrcMainForm 20 || fail "restart: no main form window"
tray_present || fail "restart: no tray icon"
hostctl post TKyrcMainForm 0x0016 0 0
sleep 1
if [ -e "$work/a.status" ] || ! hostctl wait TKyrcMainForm 1; then
    fail "WM_ENDSESSION with wParam 0 ended the program"
fi
hostctl post TKyrcMainForm $WM_SHOWSETTINGS 0 0
for _ in $(seq 1 20); do
    [ "$(hostctl count "$settings_title")" = 1 ] && break
    sleep 0.25
done
[ "$(hostctl count "$settings_title")" = 1 ] || fail "restart: settings dialog not shown"
hostctl post TKyrcMainForm $WM_COMMAND $cmd_quit 0
for _ in $(seq 1 40); do [ -e "$work/a.status" ] && break; sleep 0.25; done
[ "$(cat "$work/a.status" 2>/dev/null)" = 0 ] && note "ok: quit from the menu, dialog open" ||
    fail "quit: status '$(cat "$work/a.status" 2>/dev/null)'"
hostctl gone KyrcTrayCallback 2 || fail "quit: the tray callback window is still there"

wait "$b_job"
cat "$work/b.log"
failures=$((failures + $(grep -c '^FAIL' "$work/b.log")))
finish
