#!/usr/bin/env bash
# The Wine half of bench/run, inside one fresh prefix (tests/wine/run.sh --shell): the
# wallpaper list with the user locale's sort keys, KYRC.exe's start-up to the first
# wallpaper written against the bare conversion of the same picture, and the list of a large
# tree built in the background while a window answers.
# Usage: wine_part.sh BIN NATIVE-BENCH PICTURE RUNS SECTIONS [TREES]
# TREES is the folder with bench/run's tree/ and many/ for the tree section.
set -euo pipefail
bin=$1
native=$2
picture=$3
runs=$4
sections=$5
trees=${6:-}
export LC_ALL=C.UTF-8
WM_COMMAND=0x0111
cmd_quit=15
drive=$WINEPREFIX/drive_c
hostctl() { wine "$bin/hostctl.exe" "$@" | tr -d '\r'; }

if [[ " $sections " == *" list "* ]]; then
    echo "== wallpaper list, under Wine ($(basename "$(dirname "$bin")"))"
    wine "$bin/kyrc-bench.exe" list --locale --runs "$runs" | tr -d '\r'
fi
if [[ " $sections " == *" tree "* ]]; then
    cp -a "$trees/tree" "$drive/tree"
    cp -a "$trees/many" "$drive/many-kept"
    echo "== wallpaper list of a tree built in the background," \
        "under Wine ($(basename "$(dirname "$bin")"))"
    wine "$bin/kyrc-bench.exe" window 'C:\tree' "$runs" | tr -d '\r' | sed 's/^/   /'
    echo "== wallpaper list kept between runs, under Wine"
    wine "$bin/kyrc-bench.exe" cache 'C:\many-kept' 'C:\list.cache' "$runs" | tr -d '\r' |
        sed 's/^/   /'
    rm -rf "$drive/tree" "$drive/many-kept" "$drive/list.cache"
fi
[[ " $sections " == *" startup "* ]] || exit 0

# Two folders whose first picture by name is the same 1920x1080 JPEG: one of 10 pictures, one
# of 20,000 files (pictures of every extension, and other files).
mkdir -p "$drive/few" "$drive/many" "$drive/kyrctmp"
cp "$picture" "$drive/few/0000.jpg"
cp "$picture" "$drive/many/0000.jpg"
for i in 1 2 3 4 5 6 7 8 9; do cp "$picture" "$drive/few/photo$i.jpg"; done
(
    cd "$drive/many"
    exts=(jpg JPG jpeg bmp BMP dib txt png jpe bmpx)
    for ((i = 1; i < 20000; i++)); do
        printf 'IMG_%05d_%s.%s\n' $(((i * 7919) % 100000)) "$((i % 97))" "${exts[i % 10]}"
    done | xargs touch
)
[ "$(find "$drive/many" -type f | wc -l)" = 20000 ] || { echo "startup: folder setup" >&2; exit 1; }
{
    printf '\xff\xfe'
    printf '%s\n' 'Windows Registry Editor Version 5.00' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1024x768"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops\Default]' \
        '"EnableShell"=dword:00000001' '' \
        '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\Standard]' '"BmpPath"="C:\\few;"' \
        '"Interval"="120"' '"JpegEnable"="1"' '"TempFolder"="C:\\kyrctmp"' '' \
        '[HKEY_CURRENT_USER\Software\QAV Soft\KYRC\OnStart]' '"StartChange"="1"' |
        sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE
} > "$drive/seed.reg"
wine reg import 'C:\seed.reg' >/dev/null 2>&1 || { echo "startup: seeding failed" >&2; exit 1; }
wineserver -w
wineserver -p

# A logged-on desktop: the Wine desktop with its taskbar stays up between the starts, held by
# a minimal tray program, as Explorer is there when the program starts at logon.
wine "$bin/minimal_tray.exe" >/dev/null 2>&1 &
keeper=$!
hostctl wait MinimalTray 30 >/dev/null || { echo "startup: no desktop" >&2; exit 1; }

wall=$drive/kyrctmp/WALL.BMP
folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
mkdir -p "$drive/local-few" "$drive/local-many" "$drive/local-few-kept" "$drive/local-many-kept"
# start_once FOLDER OUT [RESUME]: KYRC.exe's time to WALL.BMP with BmpPath FOLDER, appended to
# OUT; RESUME 1 turns on going on after a restart, which keeps the list between runs.
# Each folder has a local application data of its own, as if each were another user's who
# starts with the same settings every time: what the program keeps there between runs
# belongs to that folder.
start_once() {
    wine reg add 'HKCU\Software\QAV Soft\KYRC\Standard' /v BmpPath /d "$1;" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\QAV Soft\KYRC\Standard' /v Resume /d "${3:-0}" /f >/dev/null 2>&1
    wine reg add "$folders" /v 'Local AppData' /t REG_EXPAND_SZ \
        /d "C:\\local-${1#C:\\}${3:+-kept}" /f >/dev/null 2>&1
    rm -f "$wall"
    # Only the kept list is measured: without the state the start-up change shows the first
    # picture again (the folder's other files are empty).
    rm -f "$drive/local-${1#C:\\}-kept/ZADAzirodo/state.txt"
    local t=$work/one
    rm -f "$t"
    "$native" startup "$wall" 60000 wine "$bin/KYRC.exe" > "$t" &
    local job=$!
    while [ ! -s "$t" ]; do sleep 0.05; done
    hostctl wait TKyrcMainForm 20 >/dev/null || true
    hostctl post TKyrcMainForm $WM_COMMAND $cmd_quit 0 >/dev/null || true
    wait "$job" || { echo "startup: KYRC.exe wrote no wallpaper from $1" >&2; exit 1; }
    cat "$t" >> "$2"
}
bare_once() {
    rm -f "$drive/kyrctmp/bare.bmp"
    "$native" time wine "$bin/kyrc-bench.exe" convert 'C:\few\0000.jpg' 'C:\kyrctmp\bare.bmp' |
        awk '{print $1}' >> "$1"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# unmeasured warm-up of each
bare_once "$work/warm"
start_once 'C:\few' "$work/warm"
start_once 'C:\many' "$work/warm"
start_once 'C:\few' "$work/warm" 1
start_once 'C:\many' "$work/warm" 1
for ((i = 0; i < runs; i++)); do
    bare_once "$work/bare"
    start_once 'C:\few' "$work/few"
    start_once 'C:\many' "$work/many"
    start_once 'C:\few' "$work/few-kept" 1
    start_once 'C:\many' "$work/many-kept" 1
done
hostctl post MinimalTray 0x0010 0 0 >/dev/null || true
wait "$keeper" || true
stats() {
    sort -n "$1" | awk '{t[NR] = $1 / 1000}
        END {med = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
             printf "%.1f %.1f %.1f", t[1], med, t[NR]}'
}
read -r b0 b1 b2 <<< "$(stats "$work/bare")"
read -r f0 f1 f2 <<< "$(stats "$work/few")"
read -r m0 m1 m2 <<< "$(stats "$work/many")"
read -r g0 g1 g2 <<< "$(stats "$work/few-kept")"
read -r k0 k1 k2 <<< "$(stats "$work/many-kept")"
echo "== KYRC.exe start-up to the first wallpaper written, under Wine, $runs runs interleaved"
echo "   1920x1080 JPEG, 24-bit; times in ms min/median/max, process start included"
awk -v b0="$b0" -v b1="$b1" -v b2="$b2" -v f0="$f0" -v f1="$f1" -v f2="$f2" -v m0="$m0" \
    -v m1="$m1" -v m2="$m2" 'BEGIN {
    printf "   %-38s %7.1f/%7.1f/%7.1f\n", "bare conversion (kyrc-bench.exe)", b0, b1, b2
    printf "   %-38s %7.1f/%7.1f/%7.1f  ratio %.2f\n", "KYRC.exe, folder of 10 pictures",
        f0, f1, f2, f1 / b1
    r = m1 / b1
    printf "   %-38s %7.1f/%7.1f/%7.1f  ratio %.2f (target <= 3: %s)\n",
        "KYRC.exe, folder of 20,000 files", m0, m1, m2, r, r <= 3 ? "met" : "NOT met"
    # What the larger folder itself costs, apart from the GUI start-up both starts share
    # (under Wine the first window of a process brings up the X11 driver).
    printf "   %-38s %7.1f ms  = %.2f x the bare conversion\n",
        "20,000 files over 10 pictures (medians)", m1 - f1, (m1 - f1) / b1 }'
# With the list kept between runs (Resume on), as a user who goes on after a restart starts.
awk -v b1="$b1" -v g0="$g0" -v g1="$g1" -v g2="$g2" -v k0="$k0" -v k1="$k1" -v k2="$k2" 'BEGIN {
    printf "   %-38s %7.1f/%7.1f/%7.1f  ratio %.2f\n", "kept list, folder of 10 pictures",
        g0, g1, g2, g1 / b1
    r = k1 / b1
    printf "   %-38s %7.1f/%7.1f/%7.1f  ratio %.2f (target <= 3: %s)\n",
        "kept list, folder of 20,000 files", k0, k1, k2, r, r <= 3 ? "met" : "NOT met"
    e = (k1 - g1) / b1
    printf "   %-38s %7.1f ms  = %.2f x the bare conversion (target <= 0.4: %s)\n",
        "kept list, 20,000 over 10 (medians)", k1 - g1, e, e <= 0.4 ? "met" : "NOT met" }'
# Where the larger folder's cost lies: the directory read itself, the name test, the sorted list.
echo "   the 20,000-file folder inside one process (kyrc-bench folder), three runs:"
wine "$bin/kyrc-bench.exe" folder 'C:\many' 3 | tr -d '\r' | sed 's/^/     /'
