#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour checks) and runs
# each for the given seconds (default 300), from generated seeds and the crafted files of
# tests/fuzz/seeds/<target> (sizes near the 32-bit limits, cut and turned JPEGs). Not part of
# make test.
# Usage: tests/fuzz/run.sh [seconds] [target...]   targets: bitmap_reader jpeg
set -euo pipefail
seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bitmap_reader jpeg)
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${KYRC_FUZZ_DIR:-$root/build/fuzz}
mkdir -p "$out"

sources=("$root"/core/errors.cpp "$root"/core/text.cpp "$root"/core/paths.cpp "$root"/core/registry.cpp)
for f in "$root"/picture/*.cpp; do
    case $f in *_win.cpp) ;; *) sources+=("$f") ;; esac
done
flags=(-std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root")

seed_dir() {
    local d=$out/seeds-$1
    [ -d "$d" ] && return
    mkdir -p "$d"
    local tmp
    tmp=$(mktemp -d)
    convert -size 19x13 gradient:red-blue "$tmp/a.ppm"
    if [ "$1" = jpeg ]; then
        cjpeg -quality 50 "$tmp/a.ppm" | { printf '\x00'; cat; } > "$d/base.jpg"
        cjpeg -progressive "$tmp/a.ppm" | { printf '\x2e'; cat; } > "$d/progressive.jpg"
        cjpeg -grayscale -restart 1 "$tmp/a.ppm" | { printf '\x07'; cat; } > "$d/grey.jpg"
    else
        convert "$tmp/a.ppm" BMP3:"$d/24.bmp"
        convert "$tmp/a.ppm" -colors 200 -type Palette BMP3:"$d/8.bmp"
        convert "$tmp/a.ppm" -colors 200 -type Palette -compress RLE BMP3:"$d/rle8.bmp"
        convert "$tmp/a.ppm" -colors 12 -type Palette BMP3:"$d/4.bmp"
        convert "$tmp/a.ppm" -monochrome BMP3:"$d/1.bmp"
        convert "$tmp/a.ppm" -define bmp:subtype=RGB565 BMP:"$d/565.bmp"
        convert "$tmp/a.ppm" -alpha on BMP:"$d/32.bmp"
    fi
    rm -rf "$tmp"
}

for t in "${targets[@]}"; do
    clang++ "${flags[@]}" "$root/tests/fuzz/${t}_fuzz.cpp" "${sources[@]}" -ljpeg -o "$out/$t"
    seed_dir "$t"
    mkdir -p "$out/corpus-$t"
    echo "fuzz: $t for ${seconds}s"
    "$out/$t" -max_total_time="$seconds" -max_len=200000 -rss_limit_mb=2048 \
        -artifact_prefix="$out/$t-" -print_final_stats=1 \
        "$out/corpus-$t" "$out/seeds-$t" "$root/tests/fuzz/seeds/$t" 2>&1 | tail -n 15
done
