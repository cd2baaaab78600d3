# Sourced by the scripts that run Windows programs by hand under Wine (screenshots, demos).
#
#   wine_session_begin TEMPLATE [--empty]
#       a run folder beside the template ($WINE_SESSION_DIR) holding prefix/ (a copy of the
#       template, or nothing with --empty), the Wine environment for it, and a trap that ends
#       its Wine processes and Xvfb and removes the folder when the script exits
#   wine_session_xvfb      an Xvfb display of our own (1024x768), exported as DISPLAY
#   wine_session_faces     the usual UI faces drawn with the Japanese font
#   wine_session_desktop   a 1024x768 virtual desktop with taskbar for every program

wine_session_env() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
}

wine_session_end() {
    WINEPREFIX=$WINE_SESSION_DIR/prefix wineserver -k >/dev/null 2>&1
    WINEPREFIX=$WINE_SESSION_DIR/prefix wineserver -w >/dev/null 2>&1
    [ -n "${wine_session_xvfb_pid:-}" ] && kill "$wine_session_xvfb_pid" 2>/dev/null
    rm -rf "$WINE_SESSION_DIR"
}

wine_session_begin() {
    local template
    template=$(realpath "${1:?template prefix}")
    WINE_SESSION_DIR=$(mktemp -d "$(dirname "$template")/shot.XXXXXX")
    trap wine_session_end EXIT
    [ "${2:-}" = --empty ] || cp -a "$template" "$WINE_SESSION_DIR/prefix"
    wine_session_env "$WINE_SESSION_DIR/prefix"
}

wine_session_xvfb() {
    local disp
    exec 8<> <(:)
    Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    wine_session_xvfb_pid=$!
    read -r -t 10 disp <&8 || { echo "Xvfb did not start" >&2; exit 2; }
    export DISPLAY=:$disp
}

wine_session_faces() {
    local face
    for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic" "Segoe UI" \
        "ＭＳ Ｐゴシック" "ＭＳ ゴシック" "ＭＳ Ｐ明朝" "ＭＳ 明朝"; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d IPAGothic /f \
            >/dev/null 2>&1
    done
    wineserver -w
}

wine_session_desktop() {
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops\Default' /v EnableShell /t REG_DWORD \
        /d 1 /f >/dev/null 2>&1
    wineserver -w
}
