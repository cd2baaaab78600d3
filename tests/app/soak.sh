#!/usr/bin/env bash
# Soak of the tray program under Wine, run by hand: many forced changes over a varied picture
# folder (bitmaps of every size, JPEGs in colour, grey and progressive, a truncated one, a
# damaged one, an empty bitmap and a folder named like a picture), in shuffle order with the
# splash notice, so the damaged picture comes back every round and opens its error box. The
# changes are posted at the program's own pace; after each batch Wine's desktop is given time
# to catch up (it reloads and redraws the wallpaper for every change's broadcast, slower than
# the program changes it, and the program's next tray call waits behind it), then the box is
# closed.
# After each batch it samples the program's memory (smaps_rollup), its handles and windows,
# and the wineserver's open files; at the end the program must still answer and quit cleanly.
# Usage: tests/app/soak.sh [CHANGES [i686|x86_64]]   (default 20000, i686; BATCH=200)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" != --in-prefix ]; then
    changes=${1:-20000}
    arch=${2:-i686}
    bin=$root/build/$arch/bin
    export KYRC_WINE_TEMPLATE=${KYRC_WINE_TEMPLATE:-$root/build/wine/template}
    [ -d "$KYRC_WINE_TEMPLATE" ] || make -C "$root" wine-template >/dev/null || exit 1
    [ -x "$bin/KYRC.exe" ] && [ -x "$bin/hostctl.exe" ] ||
        make -C "$root" "build-$arch" JOBS="${JOBS:-6}" >/dev/null || exit 1
    exec bash "$root/tests/wine/run.sh" --shell "$0" --in-prefix "$changes" "$bin"
fi

changes=$2
export KYRC_BIN=$3
batch=${BATCH:-200}
source "$root/tests/app/e2e_lib.sh"
drive=$WINEPREFIX/drive_c

die() { echo "soak: $*" >&2; exit 1; }

mkdir -p "$drive/soak/pics/dir.bmp" "$drive/soak/temp"
p=$drive/soak/pics
convert -size 64x48 xc:red BMP3:"$p/a.bmp"
convert -size 16x16 xc:green BMP3:"$p/tiny.bmp"  # Wine's desktop takes minutes to tile a 1x1 one
convert -size 1920x1080 gradient:navy-orange BMP3:"$p/wide.bmp"
convert -size 640x480 plasma:fractal -colors 200 -type Palette BMP3:"$p/pal.bmp"
convert -size 1920x1080 plasma:fractal JPEG:"$p/photo.jpg"
convert -size 800x600 plasma:fractal -colorspace Gray JPEG:"$p/grey.jpg"
convert -size 1024x768 gradient:white-black -interlace Plane JPEG:"$p/prog.jpeg"
convert -size 800x600 plasma:fractal JPEG:"$p/cut.jpg"
head -c 20000 "$p/cut.jpg" > "$p/cut.tmp" && mv "$p/cut.tmp" "$p/cut.jpg"  # truncated
printf 'not a picture' > "$p/damaged.jpg"
: > "$p/empty.bmp"
import_reg "${desktop_lines[@]}" \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\soak\\pics;"' \
    '"Interval"="120"' '"Tile"="0"' '"Auto"="1"' '"Border"="50"' '"Arrange"="3"' \
    '"JpegEnable"="1"' '"TempFolder"="C:\\soak\\temp"' '' \
    '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Others]' '"SplashCheck"="1"' \
    '"SplashPos"="0"' || die "seeding the registry failed"
wineserver -w
wineserver -p

# wine_pid NAME: the Linux process of NAME in this prefix.
wine_pid() {
    local q
    for q in $(pgrep -f "$1"); do
        [ "$q" = $$ ] && continue
        { tr '\0' '\n' < "/proc/$q/environ"; } 2>/dev/null |
            grep -qxF "WINEPREFIX=$WINEPREFIX" && { echo "$q"; return 0; }
    done
    return 1
}

# settle PID: waits until the process has used no CPU for a second (at most ten minutes).
settle() {
    local before after _
    for _ in $(seq 1 600); do
        before=$(awk '{print $14 + $15}' "/proc/$1/stat")
        sleep 1
        after=$(awk '{print $14 + $15}' "/proc/$1/stat")
        [ "$before" = "$after" ] && return 0
    done
    die "the desktop does not catch up"
}

# memory PID: private dirty + swap, and resident, in kB.
memory() {
    awk '/^Private_Dirty:|^Swap:/ {d += $2} /^Rss:/ {r += $2} END {print d, r}' \
        "/proc/$1/smaps_rollup"
}

(wine "$bin/KYRC.exe"; echo $? > "$WINEPREFIX/status") &
hostctl wait TKyrcMainForm 30 || die "no main form"
sleep 2
kyrc=$(wine_pid 'KYRC.exe') || die "no Linux process of KYRC.exe"
server=$(wine_pid wineserver) || die "no wineserver"
desktop=$(wine_pid 'explorer.exe') || die "no desktop process"

printf '%8s %7s %9s %9s %8s %8s %8s %6s\n' changes seconds private_kB rss_kB handles \
    windows srv_fds boxes
sample() {
    local mem
    mem=$(memory "$kyrc")
    printf '%8d %7d %9s %9s %8s %8s %8s %6s\n' "$1" $((SECONDS - began)) ${mem% *} ${mem#* } \
        "$(hostctl handles TKyrcMainForm)" "$(hostctl procwindows TKyrcMainForm)" \
        "$(ls "/proc/$server/fd" | wc -l)" "$2"
}
began=$SECONDS
sample 0 0
done_changes=0
max_boxes=0
while [ "$done_changes" -lt "$changes" ]; do
    n=$((changes - done_changes < batch ? changes - done_changes : batch))
    hostctl repeat TKyrcMainForm $WM_COMMAND $cmd_force 0 "$n" || die "forced changes stalled"
    done_changes=$((done_changes + n))
    open=$(hostctl count ZADAzirodo)
    [ "$open" -gt "$max_boxes" ] && max_boxes=$open
    settle "$desktop"
    sample "$done_changes" "$open"
    if [ "$open" != 0 ]; then
        hostctl ok ZADAzirodo
        for _ in $(seq 1 40); do
            [ "$(hostctl count ZADAzirodo)" = 0 ] && break
            sleep 0.25
        done
    fi
done
echo "most boxes open at once: $max_boxes"
echo "wallpaper now: $(wine reg query 'HKCU\Control Panel\Desktop' /v Wallpaper | tr -d '\r' |
    sed -n 's/.*REG_SZ *//p')"
echo "program: $(hostctl ping TKyrcMainForm 10)"
hostctl post TKyrcMainForm $WM_COMMAND $cmd_quit 0
quit_began=$SECONDS
for _ in $(seq 1 1200); do [ -e "$WINEPREFIX/status" ] && break; sleep 0.25; done
echo "exit status: $(cat "$WINEPREFIX/status" 2>/dev/null || echo none)," \
    "$((SECONDS - quit_began)) s after the quit command"
[ "$(cat "$WINEPREFIX/status" 2>/dev/null)" = 0 ]
