#!/usr/bin/env bash
# Runs every fuzz_* program of a fuzz build for a few seconds each, starting from its
# checked-in corpus (fuzz/<name>/corpus) when there is one. Fails on the first crash.
set -euo pipefail
build=$(cd "${1:?usage: run-fuzzers.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
# Leaks of the system libraries themselves, not of the toolkit (see the file).
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
found=0
while IFS= read -r target; do
    found=1
    name=$(basename "$target")
    work=$(mktemp -d)
    corpus=()
    [ -d "$root/fuzz/${name#fuzz_}/corpus" ] && corpus=("$root/fuzz/${name#fuzz_}/corpus")
    echo "fuzzing $name for ${seconds}s"
    # A crash or leak makes the target exit non-zero: show why, keep the input, stop.
    if ! (cd "$work" && "$target" -max_total_time="$seconds" -print_final_stats=1 "$work" "${corpus[@]}" >"$work.log" 2>&1); then
        tail -n 60 "$work.log"
        echo "run-fuzzers: $name failed; its input is in $work, its log in $work.log"
        exit 1
    fi
    tail -n 4 "$work.log"
    rm -rf "$work" "$work.log"
done < <(find "$build" -maxdepth 3 -type f -name 'fuzz_*' -perm -u+x | sort)
[ "$found" -eq 1 ] || echo "run-fuzzers: no fuzz targets in $build"
