# Sourced by the end-to-end scripts that run KYRC.exe in the prefix of tests/wine/run.sh
# --shell (WINEPREFIX and DISPLAY set): checks that count their failures, hostctl, and a prefix
# seeded with pictures, a 1024x768 virtual desktop with taskbar and a settings store.
# Needs KYRC_BIN.

bin=${KYRC_BIN:?KYRC_BIN is not set}
export LC_ALL=C.UTF-8
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
note() { echo "[$(date +%T)] $*"; }
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

WM_COMMAND=0x0111
WM_CLOSE=0x0010
WM_SHOWSETTINGS=0x0565
IDOK=1
cmd_quit=15
settings_title='ZADAzirodoの設定'

# Its console output ends lines in CR LF.
hostctl() { wine "$bin/hostctl.exe" "$@" | tr -d '\r'; }

# poll SECONDS COMMAND...: runs the command every quarter second until it succeeds.
poll() {
    local tries=$(($1 * 4))
    shift
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.25
    done
    return 1
}

settings_shown() { [ "$(hostctl count "$settings_title")" = "${1:-1}" ]; }

# seed REG-LINES...: pictures on drive C, the virtual desktop, Standard with a picture folder
# and one-minute interval, and the given lines, imported as a UTF-16LE .reg file.
seed() {
    local drive=$WINEPREFIX/drive_c
    mkdir -p "$drive/pics"
    convert -size 64x48 xc:red BMP3:"$drive/pics/a.bmp"
    convert -size 64x48 xc:blue BMP3:"$drive/pics/c.bmp"
    {
        printf '\xff\xfe'
        printf '%s\n' 'Windows Registry Editor Version 5.00' '' \
            '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
            '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1024x768"' '' \
            '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops\Default]' \
            '"EnableShell"=dword:00000001' '' \
            '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\pics;"' '' \
            "$@" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE
    } > "$drive/seed.reg"
    wine reg import 'C:\seed.reg' >/dev/null 2>&1 || fail "seeding the registry"
    wineserver -w
    wineserver -p
}

# start_kyrc: KYRC.exe in the background, its exit status later in $status_file.
status_file=$WINEPREFIX/../kyrc.status
start_kyrc() {
    rm -f "$status_file"
    (wine "$bin/KYRC.exe"; echo $? > "$status_file") &
    hostctl wait TKyrcMainForm 20 || fail "no main form window"
}

# quit_kyrc: the quit command, then its exit status must be 0.
quit_kyrc() {
    hostctl post TKyrcMainForm $WM_COMMAND $cmd_quit 0
    poll 10 test -e "$status_file"
    [ "$(cat "$status_file" 2>/dev/null)" = 0 ] ||
        fail "quit: status '$(cat "$status_file" 2>/dev/null)'"
}

# focus_desktop: Wine windows get X keys only while one of them has the X focus.
focus_desktop() {
    local desktop
    desktop=$(xdotool search --name "Default - Wine desktop" | head -1)
    [ -n "$desktop" ] && timeout 5 xdotool windowfocus --sync "$desktop" 2>/dev/null
}
