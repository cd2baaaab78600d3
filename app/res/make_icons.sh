#!/usr/bin/env bash
# Draws KYRC's icons: the program icon (16, 32, 48 px) and the tray pictures normal, suspend,
# old and oldx (16, 32 px), all 32-bit with alpha. Shapes are given on a 32-unit grid, drawn
# eight times larger and scaled down by area, so straight edges on the grid stay sharp.
# Needs ImageMagick's convert. Usage: make_icons.sh [OUTDIR]
set -euo pipefail
out=$(realpath "${1:-$(dirname "$0")}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Framed landscape: the first design.
landscape() {  # SIZE OUT
    local s=$1 c=$(($1 * 8)) k=$(($1 / 4))
    local aff="affine $k,0,0,$k,0,0"
    convert -size ${c}x${c} xc:none \
        \( -size $((26 * k))x$((18 * k)) gradient:'#2a78d8-#cfeaff' \) \
        -geometry +$((3 * k))+$((7 * k)) -composite \
        -draw "$aff
               fill '#ffe680' circle 22.5,12.5 22.5,8.6
               fill '#ffc21c' circle 22.5,12.5 22.5,9.8
               fill '#ffffff' ellipse 9,12 3.6,1.8 0,360 ellipse 12,11 2.6,2 0,360
               fill '#2f7d32' path 'M 1,27 L 1,19 Q 8,13 15,17 Q 19,19 22,17 L 31,20 L 31,27 Z'
               fill '#66bb3a' path 'M 1,27 L 1,23 Q 11,18 20,21 Q 26,23 31,21 L 31,27 Z'
               fill '#3b6fb5' path 'M 1,27 L 1,25 Q 12,23 31,25 L 31,27 Z'" \
        \( -size ${c}x${c} xc:none -draw "$aff fill white rectangle 3,7 29,25" \) \
        -compose DstIn -composite -compose Over \
        -draw "$aff fill-rule evenodd
               fill '#4a2c10' path 'M 2,4 H 30 A 2,2 0 0 1 32,6 V 26 A 2,2 0 0 1 30,28 H 2
                                    A 2,2 0 0 1 0,26 V 6 A 2,2 0 0 1 2,4 Z M 3,7 V 25 H 29 V 7 Z'
               fill '#d9a25a' path 'M 2,5 H 30 A 1,1 0 0 1 31,6 V 26 A 1,1 0 0 1 30,27 H 2
                                    A 1,1 0 0 1 1,26 V 6 A 1,1 0 0 1 2,5 Z M 3,7 V 25 H 29 V 7 Z'
               fill '#9a6428' path 'M 1,25 L 31,25 L 31,26 A 1,1 0 0 1 30,27 H 2 A 1,1 0 0 1 1,26 Z'
               fill '#f3cd8c' rectangle 2,5 30,6" \
        -filter box -resize ${s}x${s} "$2"
}

# Monitor showing a dusk mountain: the second design.
monitor() {  # SIZE OUT
    local s=$1 c=$(($1 * 8)) k=$(($1 / 4))
    local aff="affine $k,0,0,$k,0,0"
    convert -size ${c}x${c} xc:none \
        -draw "$aff
               fill '#2b313b' roundrectangle 0,2 32,25 3,3
               fill '#59616e' roundrectangle 1,3 31,24 2,2
               fill '#6b7482' rectangle 12,25 20,28
               fill '#2b313b' roundrectangle 6,27 26,31 2,2
               fill '#8a93a1' rectangle 7,28 25,29" \
        \( -size $((26 * k))x$((17 * k)) gradient:'#5b3fa8-#ffb45a' \) \
        -geometry +$((3 * k))+$((5 * k)) -composite \
        \( -size ${c}x${c} xc:none \
           -draw "$aff fill '#fff1a8' circle 21,15 21,11.2
                  fill '#3a2a5c' path 'M 3,22 L 3,17 L 9,11 L 13,15 L 17,10 L 24,17 L 29,14 L 29,22 Z'
                  fill '#ffffff' path 'M 9,11 L 11,13 L 10,13.4 L 9,12.5 L 7.6,12.4 Z'
                  fill '#ffffff' path 'M 17,10 L 19.4,12.4 L 18,12.6 L 17,11.6 L 15.6,12.2 Z'
                  fill '#241a3c' path 'M 3,22 L 3,19 Q 14,16 29,19 L 29,22 Z'" \
           \( -size ${c}x${c} xc:none -draw "$aff fill white rectangle 3,5 29,22" \) \
           -compose DstIn -composite \) \
        -compose Over -composite \
        -filter box -resize ${s}x${s} "$2"
}

# The same two designs drawn for 16 pixels on their own 16-unit grid, one unit a pixel.
landscape16() {  # OUT
    convert -size 128x128 xc:none \
        \( -size 96x48 gradient:'#2a78d8-#cfeaff' \) -geometry +16+32 -composite \
        -draw "affine 8,0,0,8,0,0
               fill '#ffc21c' circle 11,6.2 11,4.6
               fill '#ffffff' ellipse 5,6 2,0.9 0,360
               fill '#2f7d32' path 'M 1,13 L 1,10 Q 4,7.5 8,9 L 11,9 L 15,10 L 15,13 Z'
               fill '#66bb3a' path 'M 1,13 L 1,11 Q 6,9.5 10,10.5 L 15,10.5 L 15,13 Z'" \
        \( -size 128x128 xc:none -draw "fill white rectangle 16,32 111,95" \) \
        -compose DstIn -composite -compose Over \
        -draw "affine 8,0,0,8,0,0 fill-rule evenodd
               fill '#4a2c10' path 'M 1,2 H 15 L 16,3 V 13 L 15,14 H 1 L 0,13 V 3 Z M 2,4 V 12 H 14 V 4 Z'
               fill '#d9a25a' path 'M 1,3 H 15 V 13 H 1 Z M 2,4 V 12 H 14 V 4 Z'
               fill '#9a6428' rectangle 1,12 15,13" \
        -filter box -resize 16x16 "$1"
}

monitor16() {  # OUT
    convert -size 128x128 xc:none \
        -draw "affine 8,0,0,8,0,0
               fill '#4f5866' path 'M 1,1 H 15 L 16,2 V 11 L 15,12 H 1 L 0,11 V 2 Z'
               fill '#6b7482' rectangle 6,12 10,13
               fill '#4f5866' rectangle 3,13 13,15" \
        \( -size 112x72 gradient:'#5b3fa8-#ffb45a' \) -geometry +8+16 -composite \
        -draw "affine 8,0,0,8,0,0
               fill '#fff1a8' circle 10.5,7 10.5,5.4
               fill '#3a2a5c' path 'M 1,11 L 1,8.5 L 4.5,5 L 7,7.5 L 9,5.5 L 13,9 L 15,8 L 15,11 Z'
               fill '#ffffff' path 'M 4.5,5 L 5.5,6 L 4.5,6.2 L 3.7,5.8 Z'
               fill '#8a93a1' rectangle 4,13.5 12,14" \
        -filter box -resize 16x16 "$1"
}

# Greyed, with a red badge: a pause mark or a cross.
suspended() {  # IN MARK OUT
    local s c k mark
    s=$(identify -format %w "$1")
    c=$((s * 8)) k=$((s / 4))
    local badge
    if [ "$s" -eq 16 ]; then
        # one unit a pixel: a badge of 8 pixels with marks on whole pixels
        k=8
        badge="fill '#ffffff' circle 12,12 12,7.6 fill '#e0262b' circle 12,12 12,8.4"
        case $2 in
            pause) mark="fill white rectangle 10,10 11,14 rectangle 13,10 14,14" ;;
            cross) mark="fill white"
                   for i in 0 1 2 3; do
                       mark+=" rectangle $((10 + i)),$((10 + i)) $((10 + i)).9,$((10 + i)).9"
                       mark+=" rectangle $((13 - i)),$((10 + i)) $((13 - i)).9,$((10 + i)).9"
                   done ;;
        esac
    else
        badge="fill '#ffffff' circle 24,24 24,15.5 fill '#7a0f12' circle 24,24 24,16.5
               fill '#e0262b' circle 24,24 24,17.5"
        case $2 in
            pause) mark="fill white rectangle 21,20 23,28 rectangle 25,20 27,28" ;;
            cross) mark="stroke white stroke-width 2.4 stroke-linecap round line 21,20 27,28 line 27,20 21,28" ;;
        esac
    fi
    convert "$1" -colorspace Gray -colorspace sRGB +level 30%,88% \
        \( -size ${c}x${c} xc:none -draw "affine $k,0,0,$k,0,0 $badge $mark" \
           -filter box -resize ${s}x${s} \) \
        -compose Over -composite "$3"
}

landscape16 "$tmp/normal16.png"
monitor16 "$tmp/old16.png"
for s in 16 32 48; do
    if [ $s -ne 16 ]; then
        landscape $s "$tmp/normal$s.png"
        monitor $s "$tmp/old$s.png"
    fi
    suspended "$tmp/normal$s.png" pause "$tmp/suspend$s.png"
    suspended "$tmp/old$s.png" cross "$tmp/oldx$s.png"
done
for name in normal suspend old oldx; do
    convert "$tmp/${name}16.png" "$tmp/${name}32.png" -define ico:format=bmp "$out/$name.ico"
done
convert "$tmp/normal16.png" "$tmp/normal32.png" "$tmp/normal48.png" "$out/kyrc.ico"

# A preview sheet, eight times enlarged, when asked for.
if [ -n "${KYRC_ICON_PREVIEW:-}" ]; then
    row() { convert \( "$tmp/${1}16.png" -scale 800% \) \( "$tmp/${1}32.png" -scale 400% \) \
                "$tmp/${1}32.png" "$tmp/${1}16.png" -background '#dfe6ee' -gravity center \
                -extent 140x140 +append "$2"; }
    for name in normal suspend old oldx; do row $name "$tmp/row_$name.png"; done
    convert "$tmp"/row_*.png -background '#dfe6ee' -append "$KYRC_ICON_PREVIEW"
fi
