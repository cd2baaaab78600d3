#!/usr/bin/env bash
# Screenshots of the setup's and the uninstaller's pages under Wine as on a Japanese desktop
# (Japanese locale, the IPA font, no face mapped by hand), into BUILD/screenshots/installer/:
# a first install over the predecessor's settings page by page (its finish page says they
# came over), a reinstall while the program runs (the folder offered again, the details list
# held up by a file that cannot be written for a moment, the finish page after the restart),
# and the uninstaller. Usage: installer-screenshots.sh [BUILD]
set -uo pipefail
build=$(realpath -m "${1:-build}")
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(head -n 1 "$top/VERSION")
setup=$top/dist/ZADAzirodo-$version-setup.exe
bin=$build/x86_64/bin
out=$build/screenshots/installer
[ -f "$setup" ] || { echo "no $setup: run make package" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
source "$top/tests/wine/session.sh"
wine_session_begin "$build/wine/template"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LC_ALL=ja_JP.UTF-8
wine_session_xvfb
wine_session_desktop
wineserver -p
setup_title="ZADAzirodo $version セットアップ"
uninst_title="ZADAzirodo $version アンインストール"
log=$out/wine.log
: > "$log"
status=0

pkgcheck() { wine "$bin/pkgcheck.exe" "$@" 2>>"$log" | tr -d '\r'; }
shot() {  # shot NAME: the whole screen, once the page has settled
    sleep 2
    import -window root "$out/$1.png"
    echo "$out/$1.png"
}
click() {  # click TITLE CONTROL: a button (by ID) or a check box (by its text)
    pkgcheck click "$1" "$2" || { echo "no control '$2' in '$1'" >&2; status=1; }
    sleep 1
}
next() { click "$1" 1; }  # the wizard's Next (or Install, Finish)
wizard() {  # wizard TITLE SECONDS: waits for the window
    pkgcheck wait "$1" "$2" || { echo "no window '$1'" >&2; status=1; }
}

local_dir=$(pkgcheck folder local)
inst="$local_dir\\Programs\\ZADAzirodo"
# The predecessor's settings, for the first install to move in.
wine reg add 'HKCU\Software\QAV Soft\Ulvo Changer\Standard' /v Interval /d 5 /f >>"$log" 2>&1

(wine "$(winepath -w "$setup")" >>"$log" 2>&1 &)
wizard "$setup_title" 60
shot 1-welcome
next "$setup_title"
shot 2-directory
next "$setup_title"
shot 3-options
next "$setup_title"
sleep 3
shot 4-finish-settings-moved
next "$setup_title"          # finish, starting the program
sleep 6
shot 5-running

(wine "$(winepath -w "$setup")" >>"$log" 2>&1 &)
wizard "$setup_title" 60
next "$setup_title"
shot 6-directory-reinstall
next "$setup_title"
# The last file the setup writes, held open: its error box stops the details list.
wine "$bin/pkgcheck.exe" lock "$inst\\LICENSES\\gcc-runtime.txt" 60 >>"$log" 2>&1 &
holder=$!
sleep 2
next "$setup_title"
sleep 6
pkgcheck move "$setup_title" 4 300 560 || status=1   # the error box below the wizard
shot 7-details
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
click "$setup_title" 4         # 再試行
sleep 6
shot 8-finish-after-restart
next "$setup_title"
sleep 3

(wine "$inst\\Uninstall.exe" >>"$log" 2>&1 &)
wizard "$uninst_title" 60
click "$uninst_title" '設定も削除する'
shot 9-uninstall-confirm
next "$uninst_title"
sleep 4
shot 10-uninstall-finish
next "$uninst_title"
exit $status
