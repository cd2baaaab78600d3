#!/usr/bin/env bash
# Copies the built programs into dist/<arch>/ and dist/native/.
set -euo pipefail
build=${1:-build}
for arch in i686 x86_64; do
    mkdir -p "dist/$arch"
    for exe in KYRC.exe KyrcReg.exe kyrc-bench.exe; do
        [ -f "$build/$arch/bin/$exe" ] && cp "$build/$arch/bin/$exe" "dist/$arch/"
    done
    [ -f help/KYRC.HLP ] && cp help/KYRC.HLP "dist/$arch/"
done
mkdir -p dist/native
[ -f "$build/native/bin/kyrc-bench" ] && cp "$build/native/bin/kyrc-bench" dist/native/
exit 0
