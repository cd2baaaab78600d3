#!/usr/bin/env bash
# Builds what a Windows user downloads, from dist/<arch>/ (make dist) and the version in
# VERSION: dist/ZADAzirodo-<version>-setup.exe (NSIS) and the portable
# dist/ZADAzirodo-<version>-x86.zip and -x64.zip. Usage: package.sh [BUILD]
set -euo pipefail
build=$(realpath -m "${1:-build}")
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(head -n 1 "$top/VERSION")
[[ $version =~ ^[0-9]+\.[0-9]+$ ]] || { echo "package: VERSION reads '$version'" >&2; exit 1; }
dist=$top/dist
stage=$build/package
name=ZADAzirodo-$version

for arch in i686 x86_64; do
    for f in KYRC.exe KyrcReg.exe KYRC.HLP; do
        [ -f "$dist/$arch/$f" ] || { echo "package: $dist/$arch/$f is missing (make dist)" >&2; exit 1; }
    done
done
# The decoders' sources, unpacked by scripts/build-deps.sh, hold their licences.
source_of() {
    local d
    d=$(ls -d "$build"/deps/src/$1-*/ 2>/dev/null | head -n 1)
    [ -n "$d" ] || { echo "package: no $1 source under $build/deps/src" >&2; exit 1; }
    echo "$d"
}
jpeg_src=$(source_of libjpeg-turbo)
zlib_src=$(source_of zlib)
png_src=$(source_of libpng1.6)
webp_src=$(source_of libwebp)

# Text for Notepad: UTF-8 with a byte order mark, CR LF line ends.
notepad_text() {
    printf '\xef\xbb\xbf'
    sed -e 's/\r$//' -e 's/$/\r/' "$1"
}

rm -rf "$stage"
mkdir -p "$stage/common/LICENSES" "$stage/x86" "$stage/x64"
sed "s/@VERSION@/$version/g" "$top/installer/Readme.txt" > "$stage/readme.utf8"
notepad_text "$stage/readme.utf8" > "$stage/common/Readme.txt"
rm "$stage/readme.utf8"
# The file names here are the ones the uninstaller removes.
notepad_text "$jpeg_src/LICENSE.md" > "$stage/common/LICENSES/libjpeg-turbo-LICENSE.txt"
notepad_text "$jpeg_src/README.ijg" > "$stage/common/LICENSES/libjpeg-turbo-README-ijg.txt"
notepad_text "$zlib_src/LICENSE" > "$stage/common/LICENSES/zlib-LICENSE.txt"
notepad_text "$png_src/LICENSE" > "$stage/common/LICENSES/libpng-LICENSE.txt"
notepad_text "$webp_src/COPYING" > "$stage/common/LICENSES/libwebp-COPYING.txt"
notepad_text "$webp_src/PATENTS" > "$stage/common/LICENSES/libwebp-PATENTS.txt"
notepad_text /usr/share/doc/mingw-w64-common/copyright > "$stage/common/LICENSES/mingw-w64-runtime.txt"
notepad_text /usr/share/doc/gcc-mingw-w64-base/copyright > "$stage/common/LICENSES/gcc-runtime.txt"
# The picture of the setup's first and last page: sky, hills and the program's icon.
convert -size 164x314 gradient:'#1f5fae'-'#9fd0f4' \
    \( -size 164x90 xc:none -fill '#3f9a3a' -draw 'ellipse 40,95 110,45 0,360' \
       -fill '#2f7f2c' -draw 'ellipse 140,100 100,50 0,360' \) -gravity south -composite \
    \( "$top/app/res/kyrc.ico[2]" -filter point -resize 96x96 \) -gravity north \
    -geometry +0+36 -composite -type TrueColor BMP3:"$stage/wizard.bmp"
cp "$dist/i686/KYRC.HLP" "$stage/common/"
cp "$dist/i686/KYRC.exe" "$dist/i686/KyrcReg.exe" "$stage/x86/"
cp "$dist/x86_64/KYRC.exe" "$dist/x86_64/KyrcReg.exe" "$stage/x64/"

# Portable zips, one per architecture, each holding one folder of its own name, so that
# unpacking gives ZADAzirodo-<version>-x86\ and not loose files. Entries in a fixed order with
# fixed times, so that the same input gives the same zip.
stamp=$(git -C "$top" log -1 --format=%cI 2>/dev/null || date -u +%FT%TZ)
for pair in x86:i686 x64:x86_64; do
    tag=${pair%%:*}
    folder=$name-$tag
    dir=$stage/zip-$tag
    mkdir -p "$dir/$folder/LICENSES"
    cp "$stage/$tag/KYRC.exe" "$stage/$tag/KyrcReg.exe" "$stage/common/KYRC.HLP" \
        "$stage/common/Readme.txt" "$dir/$folder/"
    cp "$stage/common/LICENSES/"* "$dir/$folder/LICENSES/"
    find "$dir" -exec touch -d "$stamp" {} +
    rm -f "$dist/$folder.zip"
    (cd "$dir" && zip -q -X "$dist/$folder.zip" "$folder/" "$folder/KYRC.exe" \
        "$folder/KyrcReg.exe" "$folder/KYRC.HLP" "$folder/Readme.txt" "$folder/LICENSES/" \
        "$folder/LICENSES/"*)
    echo "package: dist/$folder.zip"
done

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
    -DSOURCE="$top" -DOUTFILE="$dist/$name-setup.exe" "$top/installer/zadazirodo.nsi"
echo "package: dist/$name-setup.exe"
