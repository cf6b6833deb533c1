#!/usr/bin/env bash
# Builds Tavo and runs every test: the linux build (unit and end-to-end tests; the
# benchmarks are built, not run), the same tests under address and undefined-behaviour
# sanitizers, the windows build's tests under Wine, the gnustep build's tests, and
# brief fuzzing runs. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
for preset in linux asan; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset: test"
    ctest --preset "$preset" -j "$jobs"
done

echo "== windows: cross-build with mingw-w64, test under Wine"
scripts/install-deps.sh windows
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"

# The Cocoa layer built against GNUstep: its whole test suite (no benchmarks).
scripts/install-deps.sh gnustep
echo "== gnustep: configure and build"
cmake --preset gnustep >/dev/null
cmake --build --preset gnustep -j "$jobs"
echo "== gnustep: test"
ctest --preset gnustep -j "$jobs"

if [ -d fuzz ] && ls fuzz/*/CMakeLists.txt >/dev/null 2>&1; then
    echo "== fuzz: build and run each target briefly"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs"
    scripts/run-fuzzers.sh build/fuzz "${TAVO_FUZZ_SECONDS:-45}"
fi

# (Installing and using Tavo from an outside project is the linux suite's
# install_consumers test: scripts/check-install.sh.)
