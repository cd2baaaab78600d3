#!/usr/bin/env bash
# Cross-builds the static decoders for Windows from Debian's source packages: libjpeg-turbo,
# zlib, libpng and libwebp (with its demux and mux parts), into one prefix per architecture.
# Usage: build-deps.sh ARCH DEPS   (ARCH: i686 | x86_64). The libraries go to DEPS/ARCH/lib,
# their headers to DEPS/ARCH/include, the sources to DEPS/src (shared by both architectures).
# A library already built is skipped.
set -euo pipefail
arch=$1
deps=$(realpath -m "$2")
top=$(cd "$(dirname "$0")/.." && pwd)
prefix=$deps/$arch
src_root=$deps/src
cc=$arch-w64-mingw32-gcc-posix
ar=$arch-w64-mingw32-ar
jobs=$(nproc)
mkdir -p "$src_root" "$prefix/lib" "$prefix/include"

# source_tree PACKAGE DIR-GLOB: the unpacked tree of a Debian source package, fetched once.
source_tree() {
    (
        exec 9>"$src_root/.lock"
        flock 9
        if ! ls -d "$src_root"/$2/ >/dev/null 2>&1; then
            cd "$src_root"
            apt-get source -q "$1" >/dev/null 2>&1 || apt-get source -q "$1" >&2
        fi
    )
    ls -d "$src_root"/$2/ | head -n 1
}

# fail LOG: the end of a failed step's log.
fail() {
    tail -n 40 "$1" >&2
    exit 1
}

build_jpeg() {
    [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jpeglib.h" ] && return
    local src work=$deps/build-$arch-jpeg
    src=$(source_tree libjpeg-turbo 'libjpeg-turbo-*')
    rm -rf "$work"
    cmake -S "$src" -B "$work" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/install" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DWITH_JPEG8=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >"$work.log" 2>&1 || fail "$work.log"
    cmake --build "$work" --target jpeg-static -j"$jobs" >>"$work.log" 2>&1 || fail "$work.log"
    cp "$work/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$prefix/include/"
    cp "$work/libjpeg.a" "$prefix/lib/libjpeg.a"
    rm -rf "$work" "$work.log"
}

# compile_all WORK CFLAGS... -- SOURCES...: compiles the sources side by side into WORK.
compile_all() {
    local work=$1 flags=() f pids=() p
    shift
    while [ "$1" != -- ]; do flags+=("$1"); shift; done
    shift
    for f in "$@"; do
        "$cc" "${flags[@]}" -c "$f" -o "$work/$(basename "${f%.c}").o" &
        pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p" || return 1; done
}

build_zlib() {
    [ -f "$prefix/lib/libz.a" ] && [ -f "$prefix/include/zlib.h" ] && return
    local src work=$deps/build-$arch-zlib f
    src=$(source_tree zlib 'zlib-*')
    rm -rf "$work"
    mkdir -p "$work"
    local files=()
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
             inflate inftrees trees uncompr zutil; do
        files+=("$src/$f.c")
    done
    compile_all "$work" -O2 -I"$src" -- "${files[@]}" >"$work.log" 2>&1 || fail "$work.log"
    "$ar" rcs "$work/libz.a" "$work"/*.o
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
    cp "$work/libz.a" "$prefix/lib/libz.a"
    rm -rf "$work" "$work.log"
}

build_png() {
    [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/include/png.h" ] && return
    local src work=$deps/build-$arch-png f
    src=$(source_tree libpng1.6 'libpng1.6-*')
    rm -rf "$work"
    mkdir -p "$work/include"
    cp "$src/scripts/pnglibconf.h.prebuilt" "$work/include/pnglibconf.h"
    local files=()
    for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
             pngtrans pngwio pngwrite pngwtran pngwutil; do
        files+=("$src/$f.c")
    done
    # The filters' SSE2 code where the compiler has SSE2 anyway (x86_64).
    files+=("$src/intel/intel_init.c" "$src/intel/filter_sse2_intrinsics.c")
    compile_all "$work" -O2 -DPNG_INTEL_SSE -I"$work/include" -I"$src" -I"$prefix/include" \
        -- "${files[@]}" >"$work.log" 2>&1 || fail "$work.log"
    "$ar" rcs "$work/libpng16.a" "$work"/*.o
    cp "$src/png.h" "$src/pngconf.h" "$work/include/pnglibconf.h" "$prefix/include/"
    cp "$work/libpng16.a" "$prefix/lib/libpng16.a"
    rm -rf "$work" "$work.log"
}

build_webp() {
    [ -f "$prefix/lib/libwebp.a" ] && [ -f "$prefix/lib/libwebpdemux.a" ] &&
        [ -f "$prefix/lib/libwebpmux.a" ] && [ -f "$prefix/include/webp/decode.h" ] && return
    local src work=$deps/build-$arch-webp
    src=$(source_tree libwebp 'libwebp-*')
    rm -rf "$work"
    cmake -S "$src" -B "$work" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/install" \
        -DBUILD_SHARED_LIBS=OFF -DWEBP_LINK_STATIC=ON \
        -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
        -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
        -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
        -DWEBP_BUILD_LIBWEBPMUX=ON >"$work.log" 2>&1 || fail "$work.log"
    cmake --build "$work" --target webp webpdemux libwebpmux -j"$jobs" >>"$work.log" 2>&1 \
        || fail "$work.log"
    mkdir -p "$prefix/include/webp"
    cp "$src/src/webp/decode.h" "$src/src/webp/encode.h" "$src/src/webp/demux.h" \
        "$src/src/webp/mux.h" "$src/src/webp/mux_types.h" "$src/src/webp/types.h" \
        "$prefix/include/webp/"
    cp "$work/libwebp.a" "$work/libwebpdemux.a" "$work/libwebpmux.a" "$prefix/lib/"
    rm -rf "$work" "$work.log"
}

build_jpeg
build_zlib
build_png
build_webp
