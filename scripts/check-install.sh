#!/usr/bin/env bash
# Installs a built tree into a scratch prefix and builds an outside project against
# it with find_package(Tavo) and with pkg-config, as C++17 and as C++20, then runs
# each program. The public headers compile in both standards; the library itself is
# built as C++20 and links into either.
#
#   check-install.sh BUILD_DIR [x11|cocoa|win32]
#
# cocoa and win32 check the CMake package only; win32 builds with the toolchain file
# the package installs and runs the programs under Wine (WINEPREFIX must be set).
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR [x11|cocoa|win32]}
platform=${2:-x11}
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null

# The installed headers are one tree, Tavo.h at its root: every header in it is
# reached from Tavo.h (the umbrella is the whole public face, and nothing private is
# installed beside it), every quoted include names a header of the tree, and none
# includes a platform header. The consumer below compiles each one alone.
headers="$scratch/prefix/include/tavo"
if [ ! -f "$headers/Tavo.h" ]; then
    echo "check-install: no Tavo.h at the root of the installed include tree"; exit 1
fi
problems=$(
    declare -A reached=([Tavo.h]=1)
    queue=(Tavo.h)
    while [ ${#queue[@]} -gt 0 ]; do
        header=${queue[0]}
        queue=("${queue[@]:1}")
        while IFS= read -r name; do
            if [ -f "$headers/$(dirname "$header")/$name" ] && [ "$(dirname "$header")" != . ]; then
                name=$(dirname "$header")/$name
            elif [ ! -f "$headers/$name" ]; then
                echo "$header includes \"$name\", which is not installed"; continue
            fi
            if [ -z "${reached[$name]:-}" ]; then
                reached[$name]=1
                queue+=("$name")
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$headers/$header")
    done
    while IFS= read -r file; do
        [ -n "${reached[$file]:-}" ] || echo "$file is installed but not reached from Tavo.h"
    done < <(cd "$headers" && find . -type f | sed 's|^\./||' | sort)
    (cd "$headers" && grep -rniE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](windows\.h|X11/|objc/|wayland-)' . |
        sed 's|^\./||; s/$/ (a platform header)/') || true
)
if [ -n "$problems" ]; then
    echo "check-install: the installed include tree is not the public face alone:"; echo "$problems"
    echo "(a public header belongs in Tavo.h's tree; a private one in tavo_private_headers, toolkit/PublicHeaders.cmake)"
    exit 1
fi
pc_path="$scratch/prefix/lib/pkgconfig"
common=$'formatted 42 and 100%\n3.5\nexample.org:8080 /index.html\n1005 4:3: Slider with missing property: a Slider needs property="..." naming a registered int property'

for std in 17 20; do
    case $std in 17) value=201703 ;; 20) value=202002 ;; esac
    expected="$common"$'\n'"standard $value"

    toolchain=()
    run=()
    if [ "$platform" = win32 ]; then
        toolchain=(-DCMAKE_TOOLCHAIN_FILE="$scratch/prefix/lib/cmake/Tavo/TavoToolchain.cmake")
        run=("$root/scripts/wine-run.sh")
    fi
    if ! cmake -S "$root/tests/install-consumer" -B "$scratch/consumer$std" -G Ninja "${toolchain[@]}" \
          -DCMAKE_PREFIX_PATH="$scratch/prefix" -DCMAKE_CXX_STANDARD=$std >"$scratch/configure$std.log" 2>&1; then
        echo "check-install: the CMake consumer (C++$std) does not configure:"; cat "$scratch/configure$std.log"
        exit 1
    fi
    if ! cmake --build "$scratch/consumer$std" --parallel 6 >"$scratch/build$std.log" 2>&1; then
        echo "check-install: the CMake consumer (C++$std) does not build:"; cat "$scratch/build$std.log"; exit 1
    fi
    program=$(find "$scratch/consumer$std" -maxdepth 1 -name 'consumer*' -type f | head -n 1)
    # Line ends as the platform's C library writes them.
    actual=$("${run[@]}" "$program" | tr -d '\r')
    if [ "$actual" != "$expected" ]; then
        echo "check-install: the CMake consumer (C++$std) printed:"; echo "$actual"; exit 1
    fi
    [ "$platform" = x11 ] || continue

    # shellcheck disable=SC2046 # pkg-config's flags are words
    g++ -std=c++$std "$root/tests/install-consumer/consumer.cpp" -o "$scratch/consumer-pc$std" \
        $(PKG_CONFIG_PATH="$pc_path" pkg-config --cflags --libs tavo)
    actual=$("$scratch/consumer-pc$std")
    if [ "$actual" != "$expected" ]; then
        echo "check-install: the pkg-config consumer (C++$std) printed:"; echo "$actual"; exit 1
    fi
done
if [ "$platform" = x11 ]; then
    echo "check-install: find_package(Tavo) and pkg-config consumers build and run as C++17 and C++20"
else
    echo "check-install: find_package(Tavo) consumers of the $platform build build and run as C++17 and C++20"
fi
