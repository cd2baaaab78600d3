#!/usr/bin/env bash
# Runs one Windows program in a fresh copy of the template prefix, headless under Xvfb,
# and ends every Wine process of that prefix afterwards. Usage: run.sh PROGRAM.exe [ARGS...]
# or run.sh --shell SCRIPT [ARGS...]: runs a bash script with WINEPREFIX (and DISPLAY) set, so
# that several programs can share one prefix.
# KYRC_WINE_TEMPLATE names the template prefix (made by scripts/wine-prefix.sh).
# KYRC_MONITORS=LAYOUT runs on several monitors instead of Xvfb (tests/wine/monitors.sh: Xorg's
# dummy driver, e.g. "1920x1080+0+0*,1280x1024-1280+0"). A program run there then has the
# harness on its standard input and may ask it for other layouts; a script sources monitors.sh
# for monitors_layout.
set -uo pipefail
template=${KYRC_WINE_TEMPLATE:?KYRC_WINE_TEMPLATE is not set}
run_dir=$(mktemp -d "${KYRC_WINE_TMP:-$(dirname "$template")}/run.XXXXXX")
cp -a "$template" "$run_dir/prefix"
export WINEPREFIX=$run_dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
source "$(dirname "${BASH_SOURCE[0]}")/monitors.sh"
cleanup() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    monitors_stop
    rm -rf "$run_dir"
}
trap cleanup EXIT
if [ -n "${KYRC_MONITORS:-}" ]; then
    monitors_start "$run_dir" "$KYRC_MONITORS" || { echo "run.sh: no monitors" >&2; exit 2; }
elif [ -z "${KYRC_NO_DISPLAY:-}" ]; then
    exec 8<> <(:)
    Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r -t 10 disp <&8 || { echo "run.sh: Xvfb did not start" >&2; exit 2; }
    export DISPLAY=:$disp
fi
if [ "${1:-}" = --shell ]; then
    shift
    bash "$@"
elif [ -n "${KYRC_MONITORS:-}" ]; then
    monitors_serve wine "$@"
else
    wine "$@"
fi
