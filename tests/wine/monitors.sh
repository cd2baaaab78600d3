# Sourced: a desktop of several monitors for the Wine tests. Xorg with the dummy video driver
# has outputs DUMMY0, DUMMY1, ... that xrandr places anywhere, and Wine reports each as a real
# monitor (Xvfb puts every screen at 0,0 and Wine's virtual desktop is always one monitor).
# Needs root, for Xorg with a configuration of our own.
#
# A layout lists the monitors in Windows' coordinates, separated by commas. Each is WxH+X+Y,
# the position signed either way (1280x1024-1280+0), with a trailing * on the primary, which
# must be at +0+0 where Windows puts it; "off" is an output switched off. The n-th entry is
# output DUMMY<n-1>; the outputs after the last entry are off. Wine names the primary
# \\.\DISPLAY1 and the other outputs \\.\DISPLAY2 and up in their order (one switched off
# keeps its number).
#   1920x1080+0+0*,1280x1024-1280+0    the primary, and a second monitor to its left
#   1920x1080+0+0*,off                 the second one switched off
#   1920x1080+0+0*,1024x768+448+1080   the second one below the primary
# tests/wine/run.sh starts the server instead of Xvfb when KYRC_MONITORS holds a layout.
#
#   monitors_start DIR LAYOUT  Xorg on a free display, its configuration and log in DIR;
#                              exports DISPLAY and sets the layout
#   monitors_layout LAYOUT     places the outputs and checks that the server reports them so;
#                              1 (the reason on standard error) when it cannot
#   monitors_stop              ends the server
#   monitors_serve CMD...      runs CMD, passing its output on; each line "kyrc-monitors:
#                              LAYOUT" that CMD writes sets that layout, and CMD then reads
#                              "ok" or "failed" on its standard input
# Wine sends no WM_DISPLAYCHANGE when the layout changes under it: a script that changes the
# layout tells the program with `hostctl displaychange CLASS`. Run the programs without a
# virtual desktop.

monitors_pid=
monitors_display=

monitors_start() {
    local dir=$1 layout=$2 fd disp=
    mkdir -p "$dir/xorg.conf.d"  # empty: nothing of the system's configuration
    cat > "$dir/xorg.conf" <<'EOF'
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "any"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "any"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 4096 2048
    EndSubSection
EndSection
Section "ServerFlags"
    Option "AutoAddDevices" "false"
EndSection
EOF
    exec {fd}<> <(:)
    # -noreset: the layout outlives every client; the dummy driver leaves the consoles alone.
    Xorg -displayfd "$fd" -noreset -nolisten tcp -config "$dir/xorg.conf" \
        -configdir "$dir/xorg.conf.d" -logfile "$dir/xorg.log" >/dev/null 2>&1 &
    monitors_pid=$!
    for _ in $(seq 60); do
        read -r -t 0.5 disp <&"$fd" && break
        kill -0 "$monitors_pid" 2>/dev/null || break
    done
    exec {fd}<&-
    if [ -z "$disp" ]; then
        echo "monitors: Xorg did not start; the end of its log:" >&2
        tail -n 20 "$dir/xorg.log" >&2
        monitors_stop
        return 1
    fi
    monitors_display=$disp
    export DISPLAY=:$disp
    for _ in $(seq 50); do
        xrandr --current >/dev/null 2>&1 && break
        sleep 0.1
    done
    monitors_layout "$layout"
}

monitors_stop() {
    [ -n "$monitors_pid" ] || return 0
    kill "$monitors_pid" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$monitors_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$monitors_pid" 2>/dev/null; then
        kill -9 "$monitors_pid" 2>/dev/null
        wait "$monitors_pid" 2>/dev/null
        # What Xorg removes itself on a clean end, if still ours.
        local lock=/tmp/.X$monitors_display-lock
        if [ "$(tr -d ' \n' < "$lock" 2>/dev/null)" = "$monitors_pid" ]; then
            rm -f "$lock" "/tmp/.X11-unix/X$monitors_display"
        fi
    fi
    wait "$monitors_pid" 2>/dev/null
    monitors_pid=
}

# monitors_mode OUTPUT WxH LISTING: OUTPUT can take a mode of that size; one is made for a size
# that the server does not list (60 Hz, blanking the dummy driver accepts). LISTING is what
# xrandr printed before, with the names of the modes made since put ahead of it.
monitors_mode() {
    local output=$1 mode=$2 listing=$3 w=${2%x*} h=${2#*x}
    # Listed under an output, or on its own once made.
    if ! grep -Eq "^ +$mode( |\$)" <<< "$listing"; then
        local ht=$((w + 160)) vt=$((h + 30)) khz
        khz=$((ht * vt * 60 / 1000))
        xrandr --newmode "$mode" "$((khz / 1000)).$(printf %03d $((khz % 1000)))" \
            "$w" $((w + 48)) $((w + 80)) "$ht" "$h" $((h + 3)) $((h + 8)) "$vt" \
            +hsync -vsync || return 1
    fi
    # The output's own modes: the lines after its own, up to the next output.
    awk -v out="$output" '/^[^ ]/ { mine = ($1 == out); next } mine { print $1 }' \
        <<< "$listing" | grep -qx "$mode" || xrandr --addmode "$output" "$mode"
}

monitors_layout() {
    local layout=$1 entries i n e sign
    local -a ws=() hs=() xs=() ys=()
    local primary=-1 min_x=0 min_y=0 max_x=0 max_y=0 on=0
    IFS=, read -r -a entries <<< "$layout"
    n=${#entries[@]}
    for ((i = 0; i < n; i++)); do
        e=${entries[i]}
        [ "$e" = off ] && continue
        if [[ ! $e =~ ^([0-9]+)x([0-9]+)([+-])([0-9]+)([+-])([0-9]+)(\*?)$ ]]; then
            echo "monitors: '$e' in '$layout' is neither WxH+X+Y[*] nor off" >&2
            return 1
        fi
        ws[i]=$((10#${BASH_REMATCH[1]}))
        hs[i]=$((10#${BASH_REMATCH[2]}))
        sign=${BASH_REMATCH[3]}
        xs[i]=$((${sign}10#${BASH_REMATCH[4]}))
        sign=${BASH_REMATCH[5]}
        ys[i]=$((${sign}10#${BASH_REMATCH[6]}))
        if [ -n "${BASH_REMATCH[7]}" ]; then
            if [ "$primary" -ge 0 ] || [ "${xs[i]}/${ys[i]}" != 0/0 ]; then
                echo "monitors: '$layout' needs one primary, at +0+0" >&2
                return 1
            fi
            primary=$i
        fi
        if [ "${ws[i]}" -eq 0 ] || [ "${hs[i]}" -eq 0 ]; then
            echo "monitors: '$e' has no size" >&2
            return 1
        fi
        if [ "$on" -eq 0 ]; then
            min_x=${xs[i]} min_y=${ys[i]}
            max_x=$((xs[i] + ws[i])) max_y=$((ys[i] + hs[i]))
        fi
        on=$((on + 1))
        if ((xs[i] < min_x)); then min_x=${xs[i]}; fi
        if ((ys[i] < min_y)); then min_y=${ys[i]}; fi
        if ((xs[i] + ws[i] > max_x)); then max_x=$((xs[i] + ws[i])); fi
        if ((ys[i] + hs[i] > max_y)); then max_y=$((ys[i] + hs[i])); fi
    done
    if [ "$primary" -lt 0 ]; then
        echo "monitors: '$layout' needs one primary, at +0+0" >&2
        return 1
    fi

    local listing outputs try
    if ! listing=$(xrandr --current); then
        echo "monitors: no X server at DISPLAY=${DISPLAY:-}" >&2
        return 1
    fi
    outputs=$(grep -c '^DUMMY' <<< "$listing")
    # A server just started under load may not have probed its outputs yet: a full query
    # makes it, and it is asked again for a while.
    for ((try = 0; outputs < n && try < 20; try++)); do
        sleep 0.25
        listing=$(xrandr -q 2>/dev/null) || continue
        outputs=$(grep -c '^DUMMY' <<< "$listing")
    done
    if [ "$n" -gt "$outputs" ]; then
        echo "monitors: '$layout' has more monitors than the $outputs outputs" >&2
        return 1
    fi
    # X places the union's top-left corner at 0,0.
    local -a args=(--fb "$((max_x - min_x))x$((max_y - min_y))")
    for ((i = 0; i < outputs; i++)); do
        if [ -n "${ws[i]:-}" ]; then
            monitors_mode "DUMMY$i" "${ws[i]}x${hs[i]}" "$listing" || return 1
            listing="   ${ws[i]}x${hs[i]} (made)"$'\n'$listing  # ahead of every output
            args+=(--output "DUMMY$i" --mode "${ws[i]}x${hs[i]}"
                --pos "$((xs[i] - min_x))x$((ys[i] - min_y))")
            [ "$i" -eq "$primary" ] && args+=(--primary)
        elif grep -Eq "^DUMMY$i (dis)?connected (primary )?[0-9]+x[0-9]+\+" <<< "$listing"; then
            args+=(--output "DUMMY$i" --off)
        fi
    done
    xrandr "${args[@]}" || { echo "monitors: xrandr ${args[*]} failed" >&2; return 1; }

    # The full query also makes the server probe its outputs again; before that Wine may still
    # see only the first one.
    listing=$(xrandr -q)
    local want got
    for ((i = 0; i < outputs; i++)); do
        got=$(sed -En "s/^DUMMY$i (dis)?connected (primary )?([0-9x+]+) .*/\3/p" <<< "$listing")
        want=
        [ -n "${ws[i]:-}" ] && want="${ws[i]}x${hs[i]}+$((xs[i] - min_x))+$((ys[i] - min_y))"
        if [ "$got" != "$want" ]; then
            echo "monitors: DUMMY$i is '${got:-off}', not '${want:-off}'," \
                "after xrandr ${args[*]}" >&2
            return 1
        fi
    done
}

monitors_serve() {
    local line pid status
    coproc monitors_child { "$@"; }
    pid=$monitors_child_PID
    # Copies of the coprocess's pipes, which a subshell sees too.
    local from to
    exec {from}<&"${monitors_child[0]}" {to}>&"${monitors_child[1]}"
    while IFS= read -r line <&"$from" || [ -n "$line" ]; do
        line=${line%$'\r'}
        if [[ $line == "kyrc-monitors: "* ]]; then
            local answer=failed
            monitors_layout "${line#kyrc-monitors: }" && answer=ok
            # In a subshell: a program that has gone costs the answer, not this shell.
            (echo "$answer" >&"$to") 2>/dev/null
        else
            printf '%s\n' "$line"
        fi
    done
    exec {from}<&- {to}>&-
    wait "$pid"
    status=$?
    return "$status"
}
