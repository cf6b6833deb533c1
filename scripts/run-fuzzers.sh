#!/usr/bin/env bash
# Runs every fuzz_* program of a fuzz build for a few seconds each, starting from its
# checked-in corpus (fuzz/<name>/corpus) when there is one. Fails on the first crash.
set -euo pipefail
build=$(cd "${1:?usage: run-fuzzers.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
found=0
while IFS= read -r target; do
    found=1
    name=$(basename "$target")
    work=$(mktemp -d)
    corpus=()
    [ -d "$root/fuzz/${name#fuzz_}/corpus" ] && corpus=("$root/fuzz/${name#fuzz_}/corpus")
    echo "fuzzing $name for ${seconds}s"
    (cd "$work" && "$target" -max_total_time="$seconds" -print_final_stats=1 "$work" "${corpus[@]}" 2>&1 | tail -n 4)
    status=${PIPESTATUS[0]}
    rm -rf "$work"
done < <(find "$build" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x | sort)
[ "$found" -eq 1 ] || echo "run-fuzzers: no fuzz targets in $build"
