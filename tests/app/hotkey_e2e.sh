#!/usr/bin/env bash
# Hotkeys never take plain typing: a stored bare key and a stored Shift-only key are refused
# with the usual error and stay free for another program, while the Ctrl+Alt keys beside them
# are taken. Needs KYRC_RUN, KYRC_BIN and KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    exec "$KYRC_RUN" --shell "$0" --in-prefix
fi
source "$(dirname "$0")/e2e_lib.sh"

MOD_ALT=1 MOD_CONTROL=2 MOD_SHIFT=4

# expect_key WHAT MODS VK free|taken
expect_key() {
    local got
    got=$(hostctl hotkey "$2" "$3")
    [ "$got" = "$4" ] && note "ok: $1 is $4" || fail "$1 is $got, expected $4"
}

# run_with SUSPEND-VALUE ERROR: Ctrl+Alt+P and Ctrl+Alt+F for panic and force, the given value
# for the suspend key; the start-up shows ERROR in the error box.
run_with() {
    wine reg add 'HKCU\Software\QAV Soft\KYRC\Hotkey' /v Panic /d 49232 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\QAV Soft\KYRC\Hotkey' /v Force /d 49222 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\QAV Soft\KYRC\Hotkey' /v Suspend /d "$1" /f >/dev/null 2>&1
    start_kyrc
    local text=
    for _ in $(seq 1 40); do
        text=$(hostctl box ZADAzirodo) && break
        sleep 0.25
    done
    [ "$text" = "$2" ] && note "ok: start-up says '$2'" || fail "error box '$text', expected '$2'"
    hostctl post '#32770' $WM_COMMAND $IDOK 0
    hostctl gone '#32770' 5 || fail "the error box did not close"
}

seed '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"Interval"="60"'

# A bare F (70).
run_with 70 'Fは設定できません'
expect_key "Ctrl+Alt+P" $((MOD_CONTROL | MOD_ALT)) 0x50 taken
expect_key "Ctrl+Alt+F" $((MOD_CONTROL | MOD_ALT)) 0x46 taken
expect_key "F" 0 0x46 free
quit_kyrc
expect_key "Ctrl+Alt+P after the quit" $((MOD_CONTROL | MOD_ALT)) 0x50 free

# Shift+S (0x2000 + 83).
run_with 8275 'Shift+Sは設定できません'
expect_key "Ctrl+Alt+P" $((MOD_CONTROL | MOD_ALT)) 0x50 taken
expect_key "Shift+S" $MOD_SHIFT 0x53 free
quit_kyrc
finish
