# Sourced by the end-to-end scripts that run KYRC.exe in the prefix of tests/wine/run.sh
# --shell (WINEPREFIX and DISPLAY set): checks that count their failures, hostctl, and a prefix
# seeded with pictures, a 1024x768 virtual desktop with taskbar and a settings store.
# Needs KYRC_BIN.

bin=${KYRC_BIN:?KYRC_BIN is not set}
export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/../wine/checks.sh"

WM_COMMAND=0x0111
WM_CLOSE=0x0010
WM_SHOWSETTINGS=0x0565
WM_TRAYNOTIFY=0x04C8
WM_LBUTTONDBLCLK=0x0203
IDOK=1
# Menu command numbers: the items in the order the main form adds them, after the menu's root.
cmd_force=10
cmd_quit=15
settings_title='ZADAzirodoの設定'

# Its console output ends lines in CR LF.
hostctl() { wine_tool "$bin/hostctl.exe" "$@"; }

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

# desk NAME: the desktop value NAME as text.
desk() {
    wine_tool "$bin/regcheck.exe" show 'Control Panel\desktop' |
        sed -n "s/^  $1: REG_SZ \"\(.*\)\"\r\?$/\1/p"
}

# expect_wallpaper WHAT FILE [TILE STYLE]: waits up to 10 s for the wallpaper, then checks it.
expect_wallpaper() {
    local what=$1 file=$2 got=
    for _ in $(seq 1 40); do
        got=$(desk Wallpaper)
        [ "$got" = "$file" ] && break
        sleep 0.25
    done
    [ "$got" = "$file" ] || { fail "$what: Wallpaper is '$got', expected '$file'"; return; }
    if [ $# -ge 4 ]; then
        local tile style
        tile=$(desk TileWallpaper)
        style=$(desk WallpaperStyle)
        [ "$tile/$style" = "$3/$4" ] ||
            fail "$what: TileWallpaper/WallpaperStyle $tile/$style, expected $3/$4"
    fi
    note "ok: $what"
}

# still_wallpaper FILE WHAT: the wallpaper is still FILE.
still_wallpaper() {
    local got
    got=$(desk Wallpaper)
    if [ "$got" = "$1" ]; then note "ok: $2"; else fail "$2: Wallpaper changed to '$got'"; fi
}

# import_reg REG-LINES...: the lines as a UTF-16LE .reg file, imported into $WINEPREFIX.
import_reg() {
    {
        printf '\xff\xfe'
        printf '%s\n' 'Windows Registry Editor Version 5.00' '' "$@" |
            sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE
    } > "$WINEPREFIX/drive_c/import.reg"
    wine reg import 'C:\import.reg' >/dev/null 2>&1
}

# The virtual desktop with its taskbar, as .reg lines.
desktop_lines=('[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' ''
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1024x768"' ''
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops\Default]'
    '"EnableShell"=dword:00000001' '')

# seed REG-LINES...: pictures on drive C, the virtual desktop, Standard with a picture folder
# and one-minute interval, and the given lines.
seed() {
    local drive=$WINEPREFIX/drive_c
    mkdir -p "$drive/pics"
    convert -size 64x48 xc:red BMP3:"$drive/pics/a.bmp"
    convert -size 64x48 xc:blue BMP3:"$drive/pics/c.bmp"
    import_reg "${desktop_lines[@]}" \
        '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\pics;"' '' \
        "$@" || fail "seeding the registry"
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
