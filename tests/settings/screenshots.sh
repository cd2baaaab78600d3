#!/usr/bin/env bash
# Screenshots of every page of the settings dialog and of its small dialogs under Wine with
# Japanese fonts.
# Usage: screenshots.sh OUT_DIR [BIN_DIR]  (KYRC_WINE_TEMPLATE: the template prefix;
# BIN_DIR defaults to build/i686/bin of this source tree)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath -m "${1:?output folder}")
bin=$(realpath "${2:-$here/../../build/i686/bin}")
template=${KYRC_WINE_TEMPLATE:-$here/../../build/wine/template}
mkdir -p "$out"
source "$here/../wine/session.sh"
wine_session_begin "$template"
wine_session_xvfb
wine_session_faces
# A few settings, so the pages show lists, texts and enabled options.
store='HKCU\Software\QAV Soft\KYRC'
wine reg add "$store\\Standard" /v BmpPath /d 'C:\壁紙\風景;C:\Users\Public\Pictures\とても長いフォルダの名前が続くところ\写真;D:\Wallpaper;' /f >/dev/null 2>&1
wine reg add "$store\\Standard" /v Interval /d 15 /f >/dev/null 2>&1
wine reg add "$store\\Standard" /v Auto /d 1 /f >/dev/null 2>&1
wine reg add "$store\\Standard" /v JpegEnable /d 1 /f >/dev/null 2>&1
wine reg add "$store\\Panic" /v Bitmap /d 'C:\壁紙\panic.bmp' /f >/dev/null 2>&1
wine reg add "$store\\Standard" /v Stretch /d 1 /f >/dev/null 2>&1
wine reg add "$store\\Standard" /v Scale /d 2 /f >/dev/null 2>&1
wine reg add "$store\\Standard" /v PngWebp /d 1 /f >/dev/null 2>&1
wine reg add "$store\\Standard" /v PerMonitor /d 1 /f >/dev/null 2>&1
wine reg add "$store\\Panic" /v Center /d 1 /f >/dev/null 2>&1
wine reg add "$store\\Panic" /v Stretch /d 1 /f >/dev/null 2>&1
wine reg add "$store\\Panic" /v Scale /d 1 /f >/dev/null 2>&1
wine reg add "$store\\Hotkey" /v Panic /d 49232 /f >/dev/null 2>&1
wine reg add "$store\\Hotkey" /v Previous /d 32805 /f >/dev/null 2>&1
wine reg add "$store\\Others" /v FullScreen /d 1 /f >/dev/null 2>&1
wine reg add "$store\\OnStart" /v StartChange /d 1 /f >/dev/null 2>&1
wine reg add "$store\\OnStart" /v ManSet /d 1 /f >/dev/null 2>&1
wine reg add "$store\\OnStart" /v AutoSet /d 0 /f >/dev/null 2>&1
wine reg add "$store\\Others" /v SplashCheck /d 1 /f >/dev/null 2>&1
wineserver -w

names=(BasePage BasePage2 PanicPage HotkeyPage StartPage EndPage OtherPage)
for page in 0 1 2 3 4 5 6; do
    (cd "$bin" && exec wine dialog_demo.exe "$page" 6 2>>"$out/demo.log") &
    demo_pid=$!
    for _ in $(seq 1 40); do
        xdotool search --name "ZADAzirodo" >/dev/null 2>&1 && break
        sleep 0.25
    done
    sleep 1.5
    wid=$(xdotool search --name "ZADAzirodo" | head -1)
    if [ -n "$wid" ]; then
        import -window "$wid" "$out/$page-${names[$page]}.png"
    else
        import -window root "$out/$page-${names[$page]}.png"
    fi
    wait "$demo_pid"
done
# The excluded pictures' dialog over a few of them, one selected.
(cd "$bin" && exec wine dialog_demo.exe 8 6 2>>"$out/demo.log") &
demo_pid=$!
for _ in $(seq 1 40); do
    xdotool search --name "表示しない壁紙" >/dev/null 2>&1 && break
    sleep 0.25
done
sleep 1.5
wid=$(xdotool search --name "表示しない壁紙" | head -1)
import -window "${wid:-root}" "$out/8-ExcludedForm.png"
wait "$demo_pid"
# The picture open dialog with its preview of a bitmap.
convert -size 160x100 gradient:blue-yellow BMP3:"$WINEPREFIX/drive_c/pic.bmp"
(cd "$bin" && exec wine dialog_demo.exe 7 2>>"$out/demo.log") &
demo_pid=$!
for _ in $(seq 1 40); do
    xdotool search --name "ﾊﾟﾆｯｸ壁紙の選択" >/dev/null 2>&1 && break
    sleep 0.25
done
sleep 2
wid=$(xdotool search --name "ﾊﾟﾆｯｸ壁紙の選択" | head -1)
import -window "${wid:-root}" "$out/7-OpenDialog.png"
[ -n "$wid" ] && xdotool key --window "$wid" Escape
sleep 1
kill "$demo_pid" 2>/dev/null
echo "screenshots in $out"
