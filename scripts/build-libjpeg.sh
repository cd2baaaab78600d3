#!/usr/bin/env bash
# Cross-builds the static libjpeg-turbo for Windows from Debian's source package.
# Usage: build-libjpeg.sh ARCH OUTDIR   (ARCH: i686 | x86_64). Skips work already done.
set -euo pipefail
arch=$1
out=$(realpath -m "$2")
top=$(cd "$(dirname "$0")/.." && pwd)
deps=$(dirname "$out")
prefix=$out
if [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ]; then
    exit 0
fi
src_root=$deps/src
mkdir -p "$src_root"
(
    # apt-get source runs once; both architectures share the tree.
    exec 9>"$src_root/.lock"
    flock 9
    if ! ls -d "$src_root"/libjpeg-turbo-*/ >/dev/null 2>&1; then
        cd "$src_root"
        apt-get source -q libjpeg-turbo >/dev/null
    fi
)
src=$(ls -d "$src_root"/libjpeg-turbo-*/ | head -n 1)
work=$deps/build-$arch
rm -rf "$work"
cmake -S "$src" -B "$work" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG8=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >"$work.log" 2>&1 \
    || { cat "$work.log" >&2; exit 1; }
cmake --build "$work" --target jpeg-static -j"$(nproc)" >>"$work.log" 2>&1 \
    || { tail -n 40 "$work.log" >&2; exit 1; }
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/libjpeg.a" "$prefix/lib/libjpeg.a"
cp "$work/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$prefix/include/"
rm -rf "$work"
