#!/usr/bin/env bash
# Makes a folder of sample wallpapers (bitmaps and JPEGs of several sizes). Usage: demo-pictures.sh DIR
set -euo pipefail
dir=$1
mkdir -p "$dir"
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
make_one() {  # name size from to caption format
    local name=$1 size=$2 from=$3 to=$4 caption=$5 format=$6
    [ -f "$dir/$name" ] && return
    convert -size "$size" "gradient:$from-$to" -font "$font" -pointsize 48 -fill white \
        -gravity center -annotate 0 "$caption" "$format:$dir/$name"
}
make_one "01 青空.bmp"    1024x768 '#1e5aa8' '#9fd3ff' 'デモ壁紙 1  青空' BMP3
make_one "02 夕焼け.jpg"  1024x768 '#ff7a3c' '#5a1e6e' 'デモ壁紙 2  夕焼け' JPEG
make_one "03 森.bmp"      320x240  '#1f6e2e' '#a8e06a' '森' BMP3
make_one "04 海.jpeg"     1600x1200 '#0b3d5c' '#37b5c9' 'デモ壁紙 4  海' JPEG
make_one "05 夜.JPG"      800x600  '#05051a' '#283a7a' 'デモ壁紙 5  夜' JPEG
make_one "06 砂.dib"      200x150  '#c9a66b' '#f3e3b5' '砂' BMP3
