#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour checks) and runs
# each for the given seconds (default 300), from generated seeds and the crafted files of
# tests/fuzz/seeds/<target> (sizes beyond the limits, cut and turned files, animations).
# The objects are kept under the output folder and rebuilt only when their sources change.
# Exits non-zero when a target finds a fault (its input is left as <target>-crash-*).
# Usage: tests/fuzz/run.sh [seconds] [target...]   targets: bitmap_reader jpeg png webp
set -euo pipefail
seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bitmap_reader jpeg png webp)
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${KYRC_FUZZ_DIR:-$root/build/fuzz}
mkdir -p "$out"

# Every portable source the picture layer needs, as the native build takes them.
sources=()
for f in "$root"/core/*.cpp "$root"/platform/*.cpp "$root"/picture/*.cpp; do
    case $f in *_win.cpp) ;; *) sources+=("${f#"$root"/}") ;; esac
done
cat > "$out/Makefile" <<MAKE
ROOT := $root
CXX := clang++
CXXFLAGS := -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I\$(ROOT) $(pkg-config --cflags libpng libwebp libwebpdemux)
LIBS := -ljpeg $(pkg-config --libs libpng libwebp libwebpdemux zlib)
OBJS := $(printf 'obj/%s ' "${sources[@]/%.cpp/.o}")
obj/%.o: \$(ROOT)/%.cpp
	@mkdir -p \$(@D)
	\$(CXX) \$(CXXFLAGS) -MMD -MP -c \$< -o \$@
%: obj/tests/fuzz/%_fuzz.o \$(OBJS)
	\$(CXX) \$(CXXFLAGS) \$^ \$(LIBS) -o \$@
-include \$(OBJS:.o=.d) \$(wildcard obj/tests/fuzz/*.d)
.SECONDARY:
MAKE
make -s -C "$out" -j"$(nproc)" "${targets[@]}"

seed_dir() {
    local d=$out/seeds-$1
    [ -d "$d" ] && return
    local tmp
    tmp=$(mktemp -d)
    mkdir -p "$tmp/seeds"
    convert -size 19x13 gradient:red-blue "$tmp/a.ppm"
    convert -size 19x13 gradient:red-blue \( -size 19x13 gradient:white-black \) \
        -alpha off -compose copy_opacity -composite "$tmp/alpha.png"
    local s=$tmp/seeds
    case $1 in
    jpeg)
        cjpeg -quality 50 "$tmp/a.ppm" | { printf '\x00'; cat; } > "$s/base.jpg"
        cjpeg -progressive "$tmp/a.ppm" | { printf '\x2e'; cat; } > "$s/progressive.jpg"
        cjpeg -grayscale -restart 1 "$tmp/a.ppm" | { printf '\x07'; cat; } > "$s/grey.jpg"
        ;;
    bitmap_reader)
        convert "$tmp/a.ppm" BMP3:"$s/24.bmp"
        convert "$tmp/a.ppm" -colors 200 -type Palette BMP3:"$s/8.bmp"
        convert "$tmp/a.ppm" -colors 200 -type Palette -compress RLE BMP3:"$s/rle8.bmp"
        convert "$tmp/a.ppm" -colors 12 -type Palette BMP3:"$s/4.bmp"
        convert "$tmp/a.ppm" -monochrome BMP3:"$s/1.bmp"
        convert "$tmp/a.ppm" -define bmp:subtype=RGB565 BMP:"$s/565.bmp"
        convert "$tmp/a.ppm" -alpha on BMP:"$s/32.bmp"
        ;;
    png)
        # The first byte is the harness's options, as in every seed.
        convert "$tmp/a.ppm" PNG24:"$tmp/p1"
        convert "$tmp/a.ppm" -colors 12 PNG8:"$tmp/p2"
        convert "$tmp/alpha.png" -colors 30 PNG8:"$tmp/p3"  # palette with tRNS
        convert "$tmp/a.ppm" -colorspace gray -depth 2 PNG:"$tmp/p4"
        convert "$tmp/alpha.png" -depth 16 PNG64:"$tmp/p5"
        convert "$tmp/alpha.png" -interlace PNG PNG32:"$tmp/p6"
        convert "$tmp/a.ppm" -colorspace gray -alpha on -interlace PNG PNG:"$tmp/p7"
        local i=0 f
        for f in "$tmp"/p?; do
            { printf "\\x$(printf %02x $((i * 37 % 64)))"; cat "$f"; } > "$s/$(basename "$f").png"
            i=$((i + 1))
        done
        ;;
    webp)
        convert "$tmp/a.ppm" "$tmp/a.png"
        cwebp -quiet -q 40 "$tmp/a.png" -o "$tmp/w1"
        cwebp -quiet -lossless "$tmp/alpha.png" -o "$tmp/w2"
        cwebp -quiet -q 60 -alpha_q 50 "$tmp/alpha.png" -o "$tmp/w3"
        img2webp -q 30 "$tmp/a.png" -lossless "$tmp/alpha.png" -o "$tmp/w4" >/dev/null 2>&1
        convert -size 9x5 xc:green "$tmp/g.png"
        cwebp -quiet -lossless "$tmp/g.png" -o "$tmp/g.webp"
        # An animation whose first frame lies inside the canvas.
        webpmux -frame "$tmp/g.webp" +100+4+2 -frame "$tmp/w2" +100 -o "$tmp/w5" >/dev/null 2>&1
        local i=0 f
        for f in "$tmp"/w?; do
            { printf "\\x$(printf %02x $((i * 37 % 64)))"; cat "$f"; } > "$s/$(basename "$f").webp"
            i=$((i + 1))
        done
        ;;
    esac
    mv "$s" "$d"
    rm -rf "$tmp"
}

status=0
for t in "${targets[@]}"; do
    seed_dir "$t"
    mkdir -p "$out/corpus-$t"
    echo "fuzz: $t for ${seconds}s"
    "$out/$t" -max_total_time="$seconds" -max_len=200000 -rss_limit_mb=2048 \
        -artifact_prefix="$out/$t-" -print_final_stats=1 \
        "$out/corpus-$t" "$out/seeds-$t" "$root/tests/fuzz/seeds/$t" > "$out/$t.log" 2>&1 \
        || status=1
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|Done)" \
        "$out/$t.log" || tail -n 20 "$out/$t.log"
done
exit $status
