#!/usr/bin/env bash
# One instance however KYRC.exe is started: five starts at the same moment leave one main
# form, and every other start ends with exit status 0. Needs KYRC_RUN, KYRC_BIN and
# KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    exec "$KYRC_RUN" --shell "$0" --in-prefix
fi
source "$(dirname "$0")/e2e_lib.sh"

seed '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"Interval"="60"'
# The desktop and its taskbar first, so that the starts race each other only.
wine "$bin/hostctl.exe" windows Shell_TrayWnd >/dev/null

runs=$WINEPREFIX/../runs
mkdir -p "$runs"
for n in 1 2 3 4 5; do
    (wine "$bin/KYRC.exe"; echo $? > "$runs/$n") &
done
hostctl wait TKyrcMainForm 20 || fail "no main form window"
ended() { [ "$(ls "$runs" | wc -l)" -ge "$1" ]; }
poll 30 ended 4 || fail "the other starts did not end: $(ls "$runs" | wc -l) of 4 ended"
sleep 2
forms=$(hostctl windows TKyrcMainForm)
[ "$forms" = 1 ] && note "ok: five starts, one main form" || fail "$forms main forms"
[ "$(ls "$runs" | wc -l)" = 4 ] || fail "$(ls "$runs" | wc -l) starts ended, expected 4"
for f in "$runs"/*; do
    [ "$(cat "$f")" = 0 ] || fail "a start that handed over ended with status $(cat "$f")"
done

# The one left is the instance: it quits cleanly and the name is free again.
hostctl post TKyrcMainForm $WM_COMMAND $cmd_quit 0
hostctl gone TKyrcMainForm 10 || fail "quit: the main form is still there"
poll 10 ended 5 || fail "the instance did not end"
for f in "$runs"/*; do
    [ "$(cat "$f")" = 0 ] || fail "exit status $(cat "$f")"
done
start_kyrc
hostctl windows TKyrcMainForm | grep -qx 1 && note "ok: a start after the quit runs again" ||
    fail "no instance after the quit"
quit_kyrc
finish
