#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tavo need, when they are
# missing. Safe to run again: it does nothing (and prints nothing) when all is there.
#
#   scripts/install-deps.sh            packages for the linux build and its tests
#   scripts/install-deps.sh windows    ... plus the mingw-w64 cross build and Wine
#   scripts/install-deps.sh gnustep    ... plus the GNUstep build
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ clang libclang-rt-dev pkg-config
    # linux platform layer and text
    libx11-dev libxext-dev libgl-dev libglu1-mesa-dev
    libfreetype-dev libharfbuzz-dev libfontconfig-dev libfribidi-dev libunibreak-dev fonts-dejavu-core fonts-liberation
    # faces for the other scripts and emoji (tests/fonts/fonts.conf.in picks them by folder)
    fonts-noto-cjk fonts-noto-color-emoji fonts-lohit-deva
    fontconfig # the system font cache, made at install (else each process scans, or caches in ~/.cache)
    libasound2-dev libmpg123-dev
    libwayland-dev wayland-protocols libxkbcommon-dev # the Wayland backend
    # tests
    libgtest-dev libgmock-dev xvfb xauth xdotool imagemagick libgl1-mesa-dri x11-utils xclip
    python3 lame
    weston wl-clipboard # the Wayland backend's tests: a nested compositor and its clipboard
    # benchmarks and test oracles
    libbenchmark-dev libpng-dev libspng-dev libpixman-1-dev libexpat1-dev zlib1g-dev
    libfltk1.3-dev curl # peers of the resize and HTTP benchmarks
)

for extra in "$@"; do
    case "$extra" in
        windows) packages+=(g++-mingw-w64-x86-64-posix wine64 wine libz-mingw-w64-dev) ;;
        gnustep) packages+=(gobjc++ libgnustep-gui-dev gnustep-back0.29) ;;
        *) echo "install-deps.sh: unknown package set '$extra'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "install-deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
