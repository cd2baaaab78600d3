#!/usr/bin/env bash
# Runs one Windows program in a fresh copy of the template prefix, headless under Xvfb,
# and ends every Wine process of that prefix afterwards. Usage: run.sh PROGRAM.exe [ARGS...]
# or run.sh --shell SCRIPT [ARGS...]: runs a bash script with WINEPREFIX (and DISPLAY) set, so
# that several programs can share one prefix.
# KYRC_WINE_TEMPLATE names the template prefix (made by scripts/wine-prefix.sh).
set -uo pipefail
template=${KYRC_WINE_TEMPLATE:?KYRC_WINE_TEMPLATE is not set}
run_dir=$(mktemp -d "${KYRC_WINE_TMP:-$(dirname "$template")}/run.XXXXXX")
cp -a "$template" "$run_dir/prefix"
export WINEPREFIX=$run_dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
cleanup() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$run_dir"
}
trap cleanup EXIT
if [ -z "${KYRC_NO_DISPLAY:-}" ]; then
    exec 8<> <(:)
    Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r -t 10 disp <&8 || { echo "run.sh: Xvfb did not start" >&2; exit 2; }
    export DISPLAY=:$disp
fi
if [ "${1:-}" = --shell ]; then
    shift
    bash "$@"
else
    wine "$@"
fi
