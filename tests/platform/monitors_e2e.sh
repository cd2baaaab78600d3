#!/usr/bin/env bash
# The several-monitor desktop of tests/wine/monitors.sh as a program started there sees it: the
# layout it starts with, the layouts a script sets (switched off, below, made sizes, negative
# places), the layouts it refuses, and the display-change message that hostctl posts after a
# change. Needs KYRC_RUN, KYRC_BIN and KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    KYRC_MONITORS='1920x1080+0+0*,1280x1024-1280+0' exec "$KYRC_RUN" --shell "$0" --in-prefix
fi
bin=${KYRC_BIN:?KYRC_BIN is not set}
source "$(dirname "$0")/../wine/checks.sh"
source "$(dirname "$0")/../wine/monitors.sh"

hostctl() { wine_tool "$bin/hostctl.exe" "$@"; }

# expect_monitors WHAT LINE...: hostctl monitors prints these lines (Wine takes a change in
# from X a moment after it is made).
expect_monitors() {
    local what=$1 want got
    shift
    want=$(printf '%s\n' "$@")
    for _ in $(seq 1 20); do
        got=$(hostctl monitors)
        [ "$got" = "$want" ] && break
        sleep 0.25
    done
    if [ "$got" = "$want" ]; then
        note "ok: $what"
    else
        fail "$what: the monitors are"$'\n'"$got"$'\n'"expected"$'\n'"$want"
    fi
}

# layout WHAT LAYOUT LINE...: sets LAYOUT, then expects the lines.
layout() {
    local what=$1 layout=$2
    shift 2
    if monitors_layout "$layout"; then
        expect_monitors "$what" "$@"
    else
        fail "$what: '$layout' was not set"
    fi
}

side_by_side=('\\.\DISPLAY1 0,0-1920,1080 work 0,0-1920,1080 primary'
    '\\.\DISPLAY2 -1280,0-0,1024 work -1280,0-0,1024' 'virtual -1280,0-1920,1080')
expect_monitors "the start's two monitors, the second left of the primary" "${side_by_side[@]}"

layout "the second one switched off" '1920x1080+0+0*,off' \
    '\\.\DISPLAY1 0,0-1920,1080 work 0,0-1920,1080 primary' 'virtual 0,0-1920,1080'
layout "the second one below the primary" '1920x1080+0+0*,1024x768+448+1080' \
    '\\.\DISPLAY1 0,0-1920,1080 work 0,0-1920,1080 primary' \
    '\\.\DISPLAY2 448,1080-1472,1848 work 448,1080-1472,1848' 'virtual 0,0-1920,1848'
# Neither size is one the dummy driver lists.
layout "made sizes, the second one up and to the left" '1366x768+0+0*,2560x1440-2560-672' \
    '\\.\DISPLAY1 0,0-1366,768 work 0,0-1366,768 primary' \
    '\\.\DISPLAY2 -2560,-672-0,768 work -2560,-672-0,768' 'virtual -2560,-672-1366,768'
layout "the primary on the second output, the first one off" 'off,1280x1024+0+0*' \
    '\\.\DISPLAY1 0,0-1280,1024 work 0,0-1280,1024 primary' 'virtual 0,0-1280,1024'
layout "back to the start, both outputs placed again" "$KYRC_MONITORS" "${side_by_side[@]}"

for bad in 'x' '1920x1080+0+0' '800x600+10+0*' '1920x1080+0+0*,800x600+1920+0*' \
    '0x600+0+0*' ''; do
    if monitors_layout "$bad" 2>/dev/null; then
        fail "the layout '$bad' was taken"
    fi
done
expect_monitors "a layout that cannot be read changes nothing" "${side_by_side[@]}"

# The message a program gets after a change: the new primary's size.
listened=$WINEPREFIX/../listen.txt
hostctl listen KyrcDisplayProbe 60 > "$listened" &
listener=$!
if hostctl wait KyrcDisplayProbe 20; then
    monitors_layout '1280x1024+0+0*,1920x1080+1280+0' || fail "no layout for the message"
    expect_monitors "the primary smaller, the other to its right" \
        '\\.\DISPLAY1 0,0-1280,1024 work 0,0-1280,1024 primary' \
        '\\.\DISPLAY2 1280,0-3200,1080 work 1280,0-3200,1080' 'virtual 0,0-3200,1080'
    # A process that starts just as Wine takes in a change may hang in its first look at the
    # display: such a post is tried again.
    posted=
    for _ in 1 2 3; do
        timeout 20 wine "$bin/hostctl.exe" displaychange KyrcDisplayProbe && posted=1 && break
    done
    [ -n "$posted" ] || fail "WM_DISPLAYCHANGE could not be posted"
    wait "$listener" || fail "the window got no WM_DISPLAYCHANGE"
    got=$(cat "$listened")
    if [[ $got =~ ^displaychange\ (16|24|32)\ 1280x1024$ ]]; then
        note "ok: WM_DISPLAYCHANGE with the new primary's size ($got)"
    else
        fail "WM_DISPLAYCHANGE came as '$got'"
    fi
else
    fail "hostctl listen made no window"
    kill "$listener" 2>/dev/null
fi
finish
