#!/usr/bin/env bash
# Regenerates the golden images under tests/golden/ from the linux build: runs the
# unit tests (all, or those matching the ctest regular expression given) with
# TAVO_UPDATE_GOLDEN=1, which makes every golden check write its file. Look at the
# changed images (git diff --stat tests/golden) before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)"
mkdir -p tests/golden
TAVO_UPDATE_GOLDEN=1 ctest --test-dir build/linux -L unit ${1:+-R "$1"} --output-on-failure >/dev/null
git status --short tests/golden
