#!/usr/bin/env bash
# KyrcReg.exe under Wine, fed on standard input: its output compared byte for byte with the
# expected Shift-JIS screen, and the registry checked value by value with regcheck.exe.
# All runs share one prefix. Needs KYRC_RUN, KYRC_BIN and KYRC_WINE_TEMPLATE.
set -uo pipefail
if [ "${1:-}" != --in-prefix ]; then
    export KYRC_NO_DISPLAY=1
    exec "$KYRC_RUN" --shell "$0" --in-prefix
fi

bin=${KYRC_BIN:?KYRC_BIN is not set}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wineserver -p
source "$(dirname "$0")/../wine/checks.sh"
pre='Software\QAV Soft\Ulvo Changer'
own='Software\QAV Soft\KYRC'

# The screen up to and including the prompt, then an empty line, in UTF-8 with LF.
screen() {
    printf '%s\n' "" "ZADAzirodo　レジストリコンバータ＆リムーバ  ver.1.02" "" \
        "1: UlvoChanger(ver.1.22以前) -> ZADAzirodo(Ver.1.30以降)" \
        "2: UlvoChangerのレジストリ情報を削除" "3: ZADAzirodoのレジストリ情報を削除" "" \
        "9: 終了" "$(printf '%.0s-' {1..67})"
    printf '%s\n' "処理を選んでください : "
}

# run NAME INPUT STATUS [LINE]: KyrcReg prints the screen, then LINE (none for command 9).
run() {
    local name=$1 input=$2 status=$3 line=${4-}
    { screen; if [ $# -ge 4 ]; then printf "%s\n" "$line"; fi; } | sed 's/$/\r/' |
        iconv -f UTF-8 -t CP932 > "$work/expected" || { fail "$name: iconv"; return; }
    printf '%s' "$input" | wine "$bin/KyrcReg.exe" > "$work/out" 2> "$work/err"
    local got=${PIPESTATUS[1]}
    [ "$got" = "$status" ] || fail "$name: exit status $got, expected $status"
    if ! cmp -s "$work/expected" "$work/out"; then
        fail "$name: output differs"
        diff <(od -An -c "$work/expected") <(od -An -c "$work/out") | head -20
    fi
    [ -s "$work/err" ] && fail "$name: wrote to stderr: $(head -c 300 "$work/err")"
}

# check NAME KEY EXPECTED-DUMP
check() {
    local got
    got=$(wine_tool "$bin/regcheck.exe" dump "$2") || fail "$1: regcheck dump $2"
    if [ "$got" != "$3" ]; then
        fail "$1: $2 differs"
        diff <(printf '%s\n' "$3") <(printf '%s\n' "$got") | head -30
    fi
}

seeded=$(cat <<'DUMP'
key .
  (default) type=0001 len=24 data=55006c0076006f004300680061006e006700650072000000
  Empty type=0001 len=0 data=
  Ver type=0001 len=10 data=31002e00320032000000
  名前 type=0001 len=6 data=c158197d0000
key EmptyKey
key Others
  Process type=0001 len=2 data=0000
key Others\Types
  (default) type=0003 len=0 data=
  bin type=0003 len=4 data=0001feff
  binempty type=0003 len=0 data=
  dword type=0004 len=4 data=78563412
  expand type=0002 len=32 data=2500540045004d00500025005c004b00590052004300540045004d0050000000
  multi type=0007 len=10 data=61000000688800000000
  multiempty type=0007 len=0 data=
  none type=0000 len=0 data=
  none1 type=0000 len=1 data=ab
  odd type=1234 len=3 data=090807
  oddempty type=1234 len=0 data=
  qword type=000b len=8 data=0102030405060708
key Others\Types\Deep
key Others\Types\Deep\Deeper
key Others\Types\Deep\Deeper\底
  (default) type=0001 len=4 data=955e0000
key Standard
  BmpPath type=0001 len=38 data=43003a005c00c158197d3b0044003a005c00500069006300740075007200650073003b000000
  Interval type=0001 len=6 data=310030000000
DUMP
)

# Menu choices that leave the registry alone.
run "9" $'9\r\n' 0
run "\$9 after blank lines" $'\r\n\r\n  $9\r\n' 0
run "0" $'0\r\n' 0 "正しいコマンドではありません。"
run "4" $'4' 0 "正しいコマンドではありません。"
run "empty input" '' 0 "正しいコマンドではありません。"
run "abc" $'abc\r\n' 1 "'abc' は正しい整数ではありません。"
run "Shift-JIS token" "$(printf '表' | iconv -f UTF-8 -t CP932)" 1 "'表' は正しい整数ではありません。"
run "40-character Shift-JIS token" "$(printf '表%.0s' {1..40} | iconv -f UTF-8 -t CP932)" 1 \
    "'$(printf '表%.0s' {1..32})…' は正しい整数ではありません。"
run "1, nothing there" $'1\r\n' 0 "UlvoChangerの登録情報がありません。処理を中断します。"
run "2, nothing there" $' 2\r\n' 0 "UlvoChangerの登録情報はありません。"
run "3, nothing there" $'+3\r\n' 0 "ZADAzirodoの登録情報はありません。"
check "untouched" "$pre" absent
check "untouched" "$own" absent

# The move.
wine_tool "$bin/regcheck.exe" seed "$pre" || fail "seed"
check "seed" "$pre" "$seeded"
run "1, move" $'1\r\n' 0 "処理は完了しました。"
check "moved" "$own" "$seeded"
check "moved" "$pre" absent

# Both present: nothing merged.
wine_tool "$bin/regcheck.exe" seed "$pre" || fail "seed"
run "1, both present" $'1\r\n' 0 "ZADAzirodoの登録情報が既に存在しますので、処理を中断します。"
check "both present" "$pre" "$seeded"
check "both present" "$own" "$seeded"

# The deletes take whole trees.
run "2, delete" $'2\r\n' 0 "レジストリは正しく削除されました。"
check "deleted" "$pre" absent
check "deleted" "$own" "$seeded"
run "3, delete" $'3\r\n' 0 "レジストリは正しく削除されました。"
check "deleted" "$own" absent

# An empty settings key, as the tray program leaves it at its first start, blocks the move.
wine_tool "$bin/regcheck.exe" seed "$pre" || fail "seed"
wine_tool "$bin/regcheck.exe" mkkey "$own" || fail "mkkey"
run "1, empty settings key" $'1\r\n' 0 "ZADAzirodoの登録情報が既に存在しますので、処理を中断します。"
check "empty settings key" "$own" "key ."
check "empty settings key" "$pre" "$seeded"

finish
