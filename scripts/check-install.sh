#!/usr/bin/env bash
# Installs a built tree into a scratch prefix and builds an outside project against
# it with find_package(Tavo) and with pkg-config, then runs both programs.
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
cmake -S "$root/tests/install-consumer" -B "$scratch/consumer" -G Ninja \
      -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
expected=$'formatted 42 and 100%\n3.5\nexample.org:8080 /index.html'
actual=$("$scratch/consumer/consumer")
if [ "$actual" != "$expected" ]; then
    echo "check-install: the CMake consumer printed:"; echo "$actual"; exit 1
fi

PKG_CONFIG_PATH="$scratch/prefix/lib/pkgconfig" \
    g++ -std=c++20 "$root/tests/install-consumer/consumer.cpp" -o "$scratch/consumer-pc" \
    $(PKG_CONFIG_PATH="$scratch/prefix/lib/pkgconfig" pkg-config --cflags --libs tavo)
actual=$("$scratch/consumer-pc")
if [ "$actual" != "$expected" ]; then
    echo "check-install: the pkg-config consumer printed:"; echo "$actual"; exit 1
fi
echo "check-install: find_package(Tavo) and pkg-config consumers build and run"
