#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12, as root. Safe to run again.
set -euo pipefail

stamp_dir=${SETUP_STAMP_DIR:-/var/lib/zadazirodo-setup}
stamp="$stamp_dir/packages-v3"

need_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: run as root (apt-get is needed)" >&2
        exit 1
    fi
}

packages=(
    build-essential cmake make pkg-config nasm git
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64
    googletest libgtest-dev libjpeg62-turbo-dev libjpeg-turbo-progs
    wine wine64 wine32:i386
    xvfb xdotool x11-utils imagemagick fonts-ipafont-gothic locales
    clang libclang-rt-14-dev dpkg-dev
    nsis zip unzip
    libpng-dev libwebp-dev zlib1g-dev
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    libvips-tools webp netpbm
)

have_all() {
    local p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || return 1
    done
    return 0
}

add_deb_src() {
    # apt-get source needs a deb-src entry for the configured archive.
    if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
        return
    fi
    local f=/etc/apt/sources.list.d/debian.sources
    if [ -f "$f" ]; then
        awk 'BEGIN{RS="";ORS="\n\n"} /Types: deb/ && !/deb-src/ && /debian(\/|$|\n)/ {print; gsub(/Types: deb/,"Types: deb-src"); print; next} {print}' "$f" > "$f.new"
        # keep only the main archive's deb-src (security is not needed for sources)
        mv "$f.new" "$f"
    elif [ -f /etc/apt/sources.list ]; then
        grep '^deb ' /etc/apt/sources.list | grep -v security | head -n 1 | sed 's/^deb /deb-src /' >> /etc/apt/sources.list
    fi
}

if [ -f "$stamp" ] && have_all; then
    exit 0
fi
need_root
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
add_deb_src
apt-get update -q
apt-get install -y -q --no-install-recommends "${packages[@]}"
# Japanese locale for Wine runs that need code page 932
if ! locale -a 2>/dev/null | grep -qi '^ja_JP.utf8$'; then
    localedef -i ja_JP -f UTF-8 ja_JP.UTF-8 || true
fi
mkdir -p "$stamp_dir"
touch "$stamp"
