#!/usr/bin/env bash
# The download of make package, as a user gets it: the portable zip of this build's
# architecture (one folder of its own name) and its readme; then the setup under Wine in a
# fresh prefix of the matching architecture: silent install, the installed program started, a
# silent reinstall over it, the silent uninstall keeping the settings, the purge with the
# program's files, the predecessor's settings moved in on a first install and left alone on an
# upgrade, and the pages as a user clicks through them (the folder offered, the finish page,
# the uninstaller with its check box). On the 64-bit run also the uninstaller's rule for the
# temporary bitmap folder, case by case.
# Needs KYRC_RUN, KYRC_BIN, KYRC_SOURCE, KYRC_DIST, KYRC_PACKAGE_ARCH (x86 | x64) and
# KYRC_PACKAGE_TEMPLATE (the template prefix of that architecture).
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    KYRC_WINE_TEMPLATE=${KYRC_PACKAGE_TEMPLATE:?} exec "$KYRC_RUN" --shell "$0" --in-prefix
fi

bin=${KYRC_BIN:?}
src=${KYRC_SOURCE:?}
arch=${KYRC_PACKAGE_ARCH:?}
version=$(head -n 1 "$src/VERSION")
name=ZADAzirodo-$version
setup=$KYRC_DIST/$name-setup.exe
zip=$KYRC_DIST/$name-$arch.zip
export LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
work=$(mktemp -d "$(dirname "$WINEPREFIX")/pkg.XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$src/tests/wine/checks.sh"

for f in "$setup" "$zip"; do
    [ -f "$f" ] || { fail "$f is missing: run make package"; finish; }
done

# ---- the portable zip and the texts in it ----
licenses="LICENSES/gcc-runtime.txt LICENSES/libjpeg-turbo-LICENSE.txt
LICENSES/libjpeg-turbo-README-ijg.txt LICENSES/mingw-w64-runtime.txt LICENSES/zlib-LICENSE.txt
LICENSES/libpng-LICENSE.txt LICENSES/libwebp-COPYING.txt LICENSES/libwebp-PATENTS.txt"
# Everything inside one folder named like the zip, so that unpacking makes no mess.
folder=$name-$arch
expected_zip=$(printf "$folder/%s\n" "" LICENSES/ KYRC.HLP KYRC.exe KyrcReg.exe Readme.txt \
    $licenses | sort)
got_zip=$(unzip -Z1 "$zip" | sort)
[ "$got_zip" = "$expected_zip" ] && note "ok: the zip holds exactly the files, in $folder/" ||
    fail "zip lists: $(echo $got_zip)"
unzip -q "$zip" -d "$work/zip" || fail "unzip"
[ "$(ls -A "$work/zip")" = "$folder" ] || fail "the zip unpacks into: $(ls -A "$work/zip")"
unpacked=$work/zip/$folder
for f in KYRC.exe KyrcReg.exe; do
    cmp -s "$unpacked/$f" "$bin/$f" ||
        fail "the zip's $f is not this build's (package older than the build: run make package)"
done
cmp -s "$unpacked/KYRC.HLP" "$src/help/KYRC.HLP" || fail "the zip's KYRC.HLP differs"

# notepad_text FILE: UTF-8 with a byte order mark, every line ended by CR LF.
notepad_text() {
    local f=$1
    [ "$(head -c 3 "$f" | od -An -tx1 | tr -d ' ')" = efbbbf ] || { fail "$f: no UTF-8 BOM"; return; }
    iconv -f UTF-8 -t UTF-16LE "$f" >/dev/null 2>&1 || fail "$f: not valid UTF-8"
    [ "$(tail -c 2 "$f" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$f: last line not ended"
    local lf crlf
    lf=$(tr -cd '\n' < "$f" | wc -c)
    crlf=$(grep -c $'\r$' "$f")
    [ "$lf" = "$crlf" ] && [ "$(tr -cd '\r' < "$f" | wc -c)" = "$lf" ] ||
        fail "$f: line ends other than CR LF"
}
readme=$unpacked/Readme.txt
for f in "$readme" "$unpacked"/LICENSES/*; do notepad_text "$f"; done
mail=$(sed -n 's/.*kAboutMail = "\(.*\)";/\1/p' "$src/app/about_box_win.h")
# Phrases the readme must carry, each on its own line (grep -F).
while IFS= read -r phrase; do
    grep -qF -- "$phrase" "$readme" || fail "the readme lacks: $phrase"
done <<EOF
ZADAzirodo $version  壁紙チェンジャー
$name-setup.exe /S
Uninstall.exe /S /PURGE
「設定...」を選ぶと
初期状態では、ホットキーは設定されていません。
HKEY_CURRENT_USER\\Software\\QAV Soft\\KYRC
KyrcReg.exe は、設定を扱う小さなコンソールプログラムです。
LICENSES
This software is based in part on the work of the Independent JPEG Group.
ZADAzirodo Version $version
$mail
EOF
grep -q '@VERSION@' "$readme" && fail "the readme still holds @VERSION@"
grep -q 'LEGAL ISSUES' "$unpacked/LICENSES/libjpeg-turbo-README-ijg.txt" &&
    grep -q 'Modified (3-clause) BSD License' "$unpacked/LICENSES/libjpeg-turbo-LICENSE.txt" &&
    grep -q 'winpthreads' "$unpacked/LICENSES/mingw-w64-runtime.txt" &&
    grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$unpacked/LICENSES/gcc-runtime.txt" &&
    grep -q 'Jean-loup Gailly and Mark Adler' "$unpacked/LICENSES/zlib-LICENSE.txt" &&
    grep -q 'PNG Reference Library License' "$unpacked/LICENSES/libpng-LICENSE.txt" &&
    grep -q 'Copyright (c) 2010, Google Inc' "$unpacked/LICENSES/libwebp-COPYING.txt" &&
    grep -q 'Additional IP Rights Grant' "$unpacked/LICENSES/libwebp-PATENTS.txt" ||
    fail "a licence text is not the one expected"
note "ok: readme and licence texts"

# ---- the setup under Wine ----
wineserver -p
pkgcheck() { wine_tool "$bin/pkgcheck.exe" "$@"; }
hostctl() { wine_tool "$bin/hostctl.exe" "$@"; }
regshow() { wine_tool "$bin/regcheck.exe" show "$1"; }
regdump() { wine_tool "$bin/regcheck.exe" dump "$1"; }
run_key='Software\Microsoft\Windows\CurrentVersion\Run'
uninst_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\ZADAzirodo'
store_key='Software\QAV Soft\KYRC'
old_key='Software\QAV Soft\Ulvo Changer'
desktop_key='Control Panel\Desktop'

local_dir=$(pkgcheck folder local)
programs_dir=$(pkgcheck folder programs)
inst="$local_dir\\Programs\\ZADAzirodo"
inst_unix=$(winepath -u "$inst" 2>/dev/null)
lnk="$programs_dir\\ZADAzirodo\\ZADAzirodo.lnk"
menu_unix=$(winepath -u "$programs_dir\\ZADAzirodo" 2>/dev/null)
[ -n "$local_dir" ] && [ -n "$inst_unix" ] || { fail "no local application data folder"; finish; }
setup_dos=$(winepath -w "$setup")
home_dos=$(wine cmd /c 'echo %HOMEDRIVE%%HOMEPATH%' | tr -d '\r')

# install [ARGS...]: the setup, silently; its output to a log (a program it starts keeps
# the streams open).
install() {
    wine "$setup_dos" /S "$@" >>"$work/wine.log" 2>&1
}
# uninstaller_ended: the copy that Uninstall.exe starts from the temporary folder (Un.exe) has
# ended; until then another setup would find one running.
uninstaller_ended() {
    for _ in $(seq 1 80); do
        [ -z "$(pkgcheck procs Un.exe)" ] && return 0
        sleep 0.25
    done
    return 1
}
# uninstall_from DIR [ARGS...]: DIR's Uninstall.exe copies itself away and returns at once;
# done once DIR is gone and the copy has ended.
uninstall_from() {
    local dir=$1 dir_unix
    shift
    dir_unix=$(winepath -u "$dir" 2>/dev/null)
    wine "$dir\\Uninstall.exe" /S "$@" >>"$work/wine.log" 2>&1 || return 1
    for _ in $(seq 1 120); do
        [ -e "$dir_unix" ] || { uninstaller_ended; return; }
        sleep 0.25
    done
    return 1
}
uninstall() { uninstall_from "$inst" "$@"; }
kyrc_procs() { pkgcheck procs KYRC.exe; }

install || fail "silent install: exit status $?"
expected_files=$(printf '%s\n' KYRC.HLP KYRC.exe KyrcReg.exe Readme.txt Uninstall.exe $licenses |
    sort)
got_files=$(cd "$inst_unix" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)
[ "$got_files" = "$expected_files" ] && note "ok: installed files" ||
    fail "installed files: $(echo $got_files)"
for f in KYRC.exe KyrcReg.exe; do
    cmp -s "$inst_unix/$f" "$bin/$f" || fail "installed $f is not the $arch build"
done
for f in KYRC.HLP Readme.txt $licenses; do
    cmp -s "$inst_unix/$f" "$unpacked/$f" || fail "installed $f differs from the zip's"
done
[ -z "$(kyrc_procs)" ] || fail "the silent install started the program"

run=$(regshow "$run_key" | grep '^  ZADAzirodo:')
[ "$run" = "  ZADAzirodo: REG_SZ \"\"$inst\\KYRC.exe\"\"" ] && note "ok: Run value" ||
    fail "Run value: '$run'"

size=$(regshow "$uninst_key" | sed -n 's/^  EstimatedSize: REG_DWORD \([0-9]*\)$/\1/p')
bytes=$(find "$inst_unix" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
[ -n "$size" ] && [ $((bytes / 1024 - size)) -ge 0 ] && [ $((bytes / 1024 - size)) -le 10 ] ||
    fail "EstimatedSize $size for $bytes bytes"
expected_entry=$(cat <<EOF
key .
  DisplayIcon: REG_SZ "$inst\\KYRC.exe"
  DisplayName: REG_SZ "ZADAzirodo"
  DisplayVersion: REG_SZ "$version"
  EstimatedSize: REG_DWORD $size
  InstallLocation: REG_SZ "$inst"
  NoModify: REG_DWORD 1
  NoRepair: REG_DWORD 1
  Publisher: REG_SZ "QAV Soft"
  QuietUninstallString: REG_SZ ""$inst\\Uninstall.exe" /S"
  UninstallString: REG_SZ ""$inst\\Uninstall.exe""
EOF
)
entry=$(regshow "$uninst_key")
[ "$entry" = "$expected_entry" ] && note "ok: Uninstall entry" ||
    fail "Uninstall entry:"$'\n'"$entry"

shortcut=$(pkgcheck lnk "$lnk")
[ "$shortcut" = "$inst\\KYRC.exe"$'\n\n'"$inst" ] && note "ok: Start menu shortcut" ||
    fail "Start menu shortcut: '$shortcut'"
[ "$(ls "$menu_unix" 2>/dev/null)" = ZADAzirodo.lnk ] || fail "Start menu folder: $(ls "$menu_unix")"

# ---- the installed program, and a reinstall over it ----
# Settings of the user's that every step must leave as they are.
wine reg add 'HKCU\Software\QAV Soft\KYRC\Standard' /v Interval /d 7 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\QAV Soft\KYRC\Standard' /v NotTimer /d 1 /f >/dev/null 2>&1
settings=$(regdump "$store_key")

wine "$inst\\KYRC.exe" >>"$work/wine.log" 2>&1 &
first=$!
hostctl wait TKyrcMainForm 20 || fail "the installed KYRC.exe has no main form"
[ "$(kyrc_procs)" = "$inst\\KYRC.exe" ] && note "ok: installed KYRC.exe runs" ||
    fail "running: '$(kyrc_procs)'"

# The files the reinstall must replace, marked. The predecessor's settings wait beside ours:
# an upgrade leaves both alone.
echo marked >> "$inst_unix/KyrcReg.exe"
echo marked >> "$inst_unix/Readme.txt"
wine "$bin/regcheck.exe" seed "$old_key" >/dev/null 2>&1
seeded=$(regdump "$old_key")
install || fail "reinstall: exit status $?"
for _ in $(seq 1 40); do kill -0 "$first" 2>/dev/null || break; sleep 0.25; done
if kill -0 "$first" 2>/dev/null; then
    fail "the reinstall left the first KYRC running"
else
    wait "$first"
    status=$?
    [ "$status" = 0 ] && note "ok: the reinstall ended KYRC cleanly" ||
        fail "the first KYRC ended with status $status"
fi
hostctl wait TKyrcMainForm 20 || fail "after the reinstall: no main form"
sleep 1
[ "$(kyrc_procs)" = "$inst\\KYRC.exe" ] && note "ok: one KYRC again, from the install folder" ||
    fail "after the reinstall running: '$(kyrc_procs)'"
[ "$(hostctl count 'ZADAzirodoの設定')" = 0 ] || fail "the restart opened the settings dialog"
cmp -s "$inst_unix/KyrcReg.exe" "$bin/KyrcReg.exe" && cmp -s "$inst_unix/Readme.txt" "$readme" &&
    note "ok: files replaced" || fail "the reinstall did not replace the files"
[ "$(regdump "$store_key")" = "$settings" ] && [ "$(regdump "$old_key")" = "$seeded" ] &&
    note "ok: the upgrade left the settings and the predecessor's alone" ||
    fail "the reinstall changed the settings or the predecessor's"
[ "$(regshow "$uninst_key")" = "$expected_entry" ] && note "ok: the folder stored again as it was" ||
    fail "after the reinstall the Uninstall entry:"$'\n'"$(regshow "$uninst_key")"
wine reg delete "HKCU\\$old_key" /f >/dev/null 2>&1

# ---- silent uninstall, the program running ----
uninstall || fail "Uninstall.exe /S did not remove the install folder"
[ -z "$(kyrc_procs)" ] && note "ok: the uninstaller ended KYRC" ||
    fail "after uninstalling running: '$(kyrc_procs)'"
[ -e "$inst_unix" ] && fail "install folder left: $(find "$inst_unix")"
[ -e "$menu_unix" ] && fail "Start menu folder left: $(ls -A "$menu_unix")"
regshow "$run_key" | grep -q '^  ZADAzirodo:' && fail "Run value left"
[ "$(regshow "$uninst_key")" = absent ] || fail "Uninstall key left"
[ "$(regdump "$store_key")" = "$settings" ] && note "ok: uninstalled, settings kept" ||
    fail "Uninstall.exe /S changed the settings"

# ---- /S /PURGE: both products' settings go, nothing else ----
install || fail "install before the purge: exit status $?"
wine "$bin/regcheck.exe" seed "$old_key" >/dev/null 2>&1
wine reg add 'HKCU\Software\QAV Soft\Other' /v Keep /d 1 /f >/dev/null 2>&1
uninstall /PURGE || fail "Uninstall.exe /S /PURGE did not remove the install folder"
[ "$(regshow "$store_key")" = absent ] || fail "/PURGE left the settings key"
[ "$(regshow "$old_key")" = absent ] || fail "/PURGE left the predecessor's key"
regshow 'Software\QAV Soft\Other' | grep -q 'Keep: REG_SZ "1"' || fail "/PURGE touched another key"
[ "$(regshow "$uninst_key")" = absent ] || fail "/PURGE: Uninstall key left"
note "ok: purge"
wine reg delete 'HKCU\Software\QAV Soft\Other' /f >/dev/null 2>&1

# ---- the program's files with /PURGE, and without it ----
# Its own folder under the local application data (state, lists, its temporary folder with the
# bitmap that is the wallpaper), the default temporary folder in the home folder, and a chosen
# temporary folder that also holds a file of the user's.
data="$local_dir\\ZADAzirodo"
chosen='C:\pics\tmp'
program_files() {
    local dir
    for dir in "$data\\Temp" "$home_dos\\KYRCTEMP" "$chosen"; do
        mkdir -p "$(winepath -u "$dir")"
        echo bitmap > "$(winepath -u "$dir\\WALL.BMP")"
    done
    echo mine > "$(winepath -u "$chosen\\mine.txt")"
    mkdir -p "$(winepath -u "$data\\Lists")"
    echo state > "$(winepath -u "$data\\state.ini")"
    echo list > "$(winepath -u "$data\\Lists\\exclude.txt")"
    wine reg add "HKCU\\$store_key\\Standard" /v TempFolder /d "$chosen" /f >/dev/null 2>&1
    wine reg add "HKCU\\$desktop_key" /v Wallpaper /d "$data\\Temp\\WALL.BMP" /f >/dev/null 2>&1
}
listing() {
    local dir
    for dir in "$data" "$home_dos\\KYRCTEMP" "$chosen"; do
        (cd "$(winepath -u "$dir")" 2>/dev/null && find . | sort) |
            while IFS= read -r f; do printf '%s %s\n' "$dir" "$f"; done
    done
    regshow "$desktop_key" | grep '^  Wallpaper:'
}
install
program_files
before=$(listing)
uninstall || fail "uninstall before the purge: it did not finish"
[ "$(listing)" = "$before" ] && note "ok: without /PURGE the program's files and the wallpaper stay" ||
    fail "without /PURGE:"$'\n'"$(diff <(echo "$before") <(listing))"
install
uninstall /PURGE || fail "Uninstall.exe /S /PURGE did not finish"
expected=$(printf '%s\n' "$chosen ." "$chosen ./mine.txt" '  Wallpaper: REG_SZ ""')
[ "$(listing)" = "$expected" ] &&
    note "ok: /PURGE took the temporary folders, the program's folder and let the wallpaper go" ||
    fail "after /PURGE:"$'\n'"$(listing)"
rm -rf "$(winepath -u "$chosen")"

# ---- a first install moves the predecessor's settings in, as KyrcReg's command 1 does ----
wine "$bin/regcheck.exe" seed "$old_key" >/dev/null 2>&1
seeded=$(regdump "$old_key")
# The sample holds what a copy easily loses: empty values, empty and nested keys.
grep -q 'len=0 data=$' <<<"$seeded" && grep -q '^key .*\\.*\\' <<<"$seeded" ||
    fail "the predecessor's sample lacks empty values or nested keys"
install || fail "first install over the predecessor's settings: exit status $?"
[ "$(regdump "$store_key")" = "$seeded" ] && [ "$(regshow "$old_key")" = absent ] &&
    note "ok: the first install moved the predecessor's settings in" ||
    fail "after the first install: ours"$'\n'"$(regdump "$store_key")"$'\n'"theirs $(regshow "$old_key")"
uninstall /PURGE || fail "uninstall after the move did not finish"

# ---- /D= another folder: the copy in the old one goes ----
# Given with a trailing backslash, which the folder is stored without.
other='C:\ツール\壁紙'
other_unix=$(winepath -u "$other" 2>/dev/null)
install
install "/D=$other\\" || fail "install /D=: exit status $?"
[ -e "$inst_unix" ] && fail "install /D=: the old folder is left: $(find "$inst_unix")"
got_files=$(cd "$other_unix" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)
[ "$got_files" = "$expected_files" ] || fail "install /D=: files: $(echo $got_files)"
regshow "$uninst_key" | grep -qxF "  InstallLocation: REG_SZ \"$other\"" ||
    fail "install /D=: the Uninstall entry does not name $other: $(regshow "$uninst_key")"
regshow "$run_key" | grep -qxF "  ZADAzirodo: REG_SZ \"\"$other\\KYRC.exe\"\"" ||
    fail "install /D=: the Run value does not name $other: $(regshow "$run_key")"
got_lnk=$(pkgcheck lnk "$lnk" | head -n 1)
[ "$got_lnk" = "$other\\KYRC.exe" ] || fail "install /D=: the shortcut names '$got_lnk'"
uninstall_from "$other" || fail "uninstall from $other did not finish"
[ "$(regshow "$uninst_key")" = absent ] && [ ! -e "$menu_unix" ] &&
    note "ok: /D= to a folder of its own and back out" || fail "uninstall from $other left things"

# ---- the pages, clicked through as a user does ----
# A reinstall over the installed copy with the predecessor's settings waiting: the folder page
# offers the stored folder as it is, the finish page says the settings came over and nothing
# has started the program yet; then the uninstaller, started without /S, waits on its page and
# purges when its box is ticked there.
setup_title="ZADAzirodo $version セットアップ"
uninst_title="ZADAzirodo $version アンインストール"
# wait_text TITLE TEXT SECONDS: until a control of the window shows TEXT.
wait_text() {
    local i
    for ((i = 0; i < $3 * 4; i++)); do
        pkgcheck texts "$1" 2>/dev/null | grep -qF -- "$2" && return 0
        sleep 0.25
    done
    return 1
}
# wait_gone TITLE SECONDS: until no window has the title.
wait_gone() {
    local i
    for ((i = 0; i < $2 * 4; i++)); do
        pkgcheck texts "$1" >/dev/null 2>&1 || return 0
        sleep 0.25
    done
    return 1
}
install
wine "$bin/regcheck.exe" seed "$old_key" >/dev/null 2>&1
wine "$setup_dos" >>"$work/wine.log" 2>&1 &
setup_pid=$!
pkgcheck wait "$setup_title" 60 || fail "the setup shows no window"
pkgcheck click "$setup_title" 1
wait_text "$setup_title" 'インストール先のフォルダ' 20 || fail "no folder page"
offered=$(pkgcheck texts "$setup_title" | sed -n 's/^1019\t//p')
[ "$offered" = "$inst" ] && note "ok: the folder page offers $inst" ||
    fail "the folder page offers '$offered'"
pkgcheck click "$setup_title" 1
wait_text "$setup_title" 'Windowsの起動時に' 20 || fail "no options page"
pkgcheck click "$setup_title" 1
if wait_text "$setup_title" '以前のバージョンの設定を引き継ぎました。' 60; then
    note "ok: the finish page says the settings came over"
else
    fail "finish page:"$'\n'"$(pkgcheck texts "$setup_title")"
fi
[ -z "$(kyrc_procs)" ] || fail "KYRC was started before the settings came over"
[ "$(regdump "$store_key")" = "$seeded" ] && [ "$(regshow "$old_key")" = absent ] ||
    fail "the setup's pages did not move the predecessor's settings"
pkgcheck click "$setup_title" 'ZADAzirodoを起動する'     # the sample settings are no one's
sleep 0.5
pkgcheck click "$setup_title" 1
wait_gone "$setup_title" 20 || fail "the setup did not close"
# Until the setup has ended, the uninstaller would only say that a setup runs.
for _ in $(seq 1 80); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$setup_pid" 2>/dev/null && fail "the setup did not end"
[ -z "$(kyrc_procs)" ] || fail "KYRC was started with its box cleared"

wine "$inst\\Uninstall.exe" >>"$work/wine.log" 2>&1
wait_text "$uninst_title" '設定も削除する' 60 || fail "Uninstall.exe without /S showed no page"
sleep 1
[ -f "$inst_unix/KYRC.exe" ] && [ "$(regshow "$uninst_key")" != absent ] &&
    note "ok: Uninstall.exe without /S waits on its page" || fail "the uninstaller went ahead unasked"
pkgcheck click "$uninst_title" '設定も削除する'
sleep 0.5
pkgcheck click "$uninst_title" 1
wait_text "$uninst_title" 'をこのコンピューターから削除しました。' 60 || fail "no uninstall finish page"
pkgcheck click "$uninst_title" 1
wait_gone "$uninst_title" 20 && uninstaller_ended || fail "the uninstaller did not end"
[ ! -e "$inst_unix" ] && [ "$(regshow "$store_key")" = absent ] &&
    note "ok: uninstalled through the pages, the box ticked: the settings went too" ||
    fail "after the uninstaller's pages: folder $(ls "$inst_unix" 2>&1), settings $(regshow "$store_key")"

# ---- the temporary bitmap folder (64-bit run) ----
if [ "$arch" = x64 ]; then
    home_path=$(wine cmd /c 'echo %HOMEPATH%' | tr -d '\r')
    temp_dos=$(wine cmd /c 'echo %TEMP%' | tr -d '\r')
    # Case: stored TempFolder ("-" none) | folder | other file in it ("-" none) |
    #       wallpaper is its WALL.BMP (1/0) | removed (1/0)
    # One install, copied back for every case: the uninstaller needs no more.
    install || fail "install: exit status $?"
    cp -a "$inst_unix" "$work/installed"
    while IFS='|' read -r stored folder extra wallpaper removed; do
        [ -n "$stored" ] || continue
        [ -e "$inst_unix" ] || cp -a "$work/installed" "$inst_unix"
        wine reg delete 'HKCU\Software\QAV Soft' /f >/dev/null 2>&1
        [ "$stored" = - ] ||
            wine reg add 'HKCU\Software\QAV Soft\KYRC\Standard' /v TempFolder /d "$stored" /f \
                >/dev/null 2>&1
        dir=$(winepath -u "$folder" 2>/dev/null)
        mkdir -p "$dir"
        echo bitmap > "$dir/WALL.BMP"
        [ "$extra" = - ] || echo mine > "$dir/$extra"
        if [ "$wallpaper" = 1 ]; then
            wine reg add 'HKCU\Control Panel\Desktop' /v Wallpaper /d "$folder\\WALL.BMP" /f \
                >/dev/null 2>&1
        else
            wine reg add 'HKCU\Control Panel\Desktop' /v Wallpaper /d '' /f >/dev/null 2>&1
        fi
        what="TempFolder '$stored', $folder, other file '$extra', wallpaper $wallpaper"
        uninstall || fail "$what: uninstall did not finish"
        if [ "$removed" = 1 ]; then
            [ -e "$dir" ] && fail "$what: the folder was kept" || note "ok: $what: removed"
        else
            [ -f "$dir/WALL.BMP" ] && { [ "$extra" = - ] || [ -f "$dir/$extra" ]; } &&
                note "ok: $what: kept" || fail "$what: the folder was touched"
        fi
        rm -rf "$dir"
    done <<EOF
-|$home_dos\\KYRCTEMP|-|0|1
-|$home_dos\\KYRCTEMP|mine.txt|0|0
-|$home_dos\\KYRCTEMP|-|1|0
$home_path\\KYRCTEMP|$home_dos\\KYRCTEMP|-|0|1
$home_dos\\KYRCTEMP|$home_dos\\KYRCTEMP|-|0|1
$temp_dos\\KYRCTEMP|$temp_dos\\KYRCTEMP|-|0|1
C:\\pics\\tmp|C:\\pics\\tmp|-|0|0
-|$temp_dos\\KYRCTEMP|-|0|1
EOF
    # A program that does not end: the silent setup gives up, leaving the files alone.
    install
    echo marked >> "$inst_unix/Readme.txt"
    wine "$bin/pkgcheck.exe" hold hKyrc 60 >>"$work/wine.log" 2>&1 &
    holder=$!
    sleep 2
    install
    status=$?
    kill "$holder" 2>/dev/null
    wait "$holder" 2>/dev/null
    [ "$status" = 2 ] && tail -c 7 "$inst_unix/Readme.txt" | grep -q marked &&
        note "ok: a program that does not end stops the setup" ||
        fail "a program that does not end: setup status $status, files replaced or not"

    # Holding nothing but our settings, "Software\QAV Soft" goes with them.
    wine reg add 'HKCU\Software\QAV Soft\KYRC\Standard' /v Interval /d 7 /f >/dev/null 2>&1
    uninstall /PURGE
    [ "$(regshow 'Software\QAV Soft')" = absent ] || fail "/PURGE left an empty Software\\QAV Soft"
fi
finish
