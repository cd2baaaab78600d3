#!/usr/bin/env bash
# Screenshots of the setup's and the uninstaller's pages under Wine with Japanese fonts, into
# BUILD/screenshots/installer/: a first install page by page, a reinstall while the program
# runs (its finish page), and the uninstaller. Usage: installer-screenshots.sh [BUILD]
set -uo pipefail
build=$(realpath -m "${1:-build}")
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(head -n 1 "$top/VERSION")
setup=$top/dist/ZADAzirodo-$version-setup.exe
bin=$build/x86_64/bin
out=$build/screenshots/installer
[ -f "$setup" ] || { echo "no $setup: run make package" >&2; exit 1; }
mkdir -p "$out"
source "$top/tests/wine/session.sh"
wine_session_begin "$build/wine/template"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine_session_xvfb
wine_session_desktop
wine_session_faces
# The setup's Japanese language file asks for the proportional face; so does Windows.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "ＭＳ Ｐゴシック" /d IPAPGothic /f \
    >/dev/null 2>&1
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
next() {  # next TITLE: the wizard's Next (or Install, Finish) button
    pkgcheck click "$1" 1 || { echo "no window '$1'" >&2; status=1; }
    sleep 1
}
wizard() {  # wizard TITLE SECONDS: waits for the window
    pkgcheck wait "$1" "$2" || { echo "no window '$1'" >&2; status=1; }
}

(wine "$(winepath -w "$setup")" >>"$log" 2>&1 &)
wizard "$setup_title" 60
shot 1-welcome
next "$setup_title"
shot 2-directory
next "$setup_title"
shot 3-options
next "$setup_title"
sleep 3
shot 4-finish
next "$setup_title"          # finish, starting the program
sleep 6
shot 5-running

(wine "$(winepath -w "$setup")" >>"$log" 2>&1 &)
wizard "$setup_title" 60
next "$setup_title"
next "$setup_title"
next "$setup_title"
sleep 6
shot 6-finish-after-restart
next "$setup_title"

local_dir=$(pkgcheck folder local)
(wine "$local_dir\\Programs\\ZADAzirodo\\Uninstall.exe" >>"$log" 2>&1 &)
wizard "$uninst_title" 60
shot 7-uninstall-confirm
next "$uninst_title"
sleep 4
shot 8-uninstall-finish
next "$uninst_title"
exit $status
