#!/usr/bin/env bash
# Screenshots of the small windows under Wine with Japanese fonts: the monitored-programs
# dialog, the about box, the list window, the splash notice, the help topics window and a
# help pop-up. Usage: screenshots.sh OUT_DIR [BIN_DIR]  (KYRC_WINE_TEMPLATE: the prefix;
# BIN_DIR defaults to build/i686/bin of this tree)
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:?output folder}")
bin=$(realpath "${2:-$src/build/i686/bin}")
template=${KYRC_WINE_TEMPLATE:-$(dirname "$(dirname "$bin")")/wine/template}
mkdir -p "$out"
source "$src/tests/wine/session.sh"
wine_session_begin "$template"
wine_session_xvfb
# A virtual desktop, so the windows get their frames and captions.
wine_session_desktop
wine_session_faces
run_dir=$WINE_SESSION_DIR

# The demo beside its help file, named after it.
work=$run_dir/bin
mkdir -p "$work"
cp "$bin/smallwin_demo.exe" "$work/"
cp "$src/help/KYRC.HLP" "$work/smallwin_demo.HLP"

shot() {  # shot NAME ARG [XDOTOOL ARGS...]
    local name=$1 arg=$2
    shift 2
    (cd "$work" && exec wine smallwin_demo.exe "$arg" 2>>"$out/demo.log") &
    local pid=$!
    sleep 4
    [ $# -gt 0 ] && xdotool "$@" && sleep 1
    import -window root "$out/$name.png"
    kill "$pid" 2>/dev/null
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    echo "$out/$name.png"
}

shot proc_check proc
shot about_box about
shot folder_list list
shot splash splash
shot help_topics help
shot help_popup popup
