#!/usr/bin/env bash
# Makes the README's screenshot (docs/screenshot.png) from the running form-ui
# example: starts its own virtual display, runs the example from BUILD_DIR (default
# build/linux, which must be built), waits for the window, captures it, closes it.
#
#     scripts/make-screenshot.sh [BUILD_DIR] [OUTPUT.png]
set -euo pipefail
source "$(dirname "$0")/xvfb-display.sh"
cd "$(dirname "$0")/.."
build=${1:-build/linux}
output=${2:-docs/screenshot.png}
example="$build/examples/tavo-example-form-ui"
[ -x "$example" ] || { echo "make-screenshot: $example is missing; build first" >&2; exit 1; }

start_xvfb 640x480x24

"$example" >/dev/null &
app=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$app" | head -n 1)
[ -n "$window" ] || { echo "make-screenshot: no window appeared" >&2; exit 1; }
sleep 1.2 # the first paint, and one tick of the clock
# Eight-bit palette, no metadata: a few kilobytes.
import -window "$window" -strip -colors 64 "PNG8:$output"
"$build/scripts/tavo-close-window" "$window" || true
wait "$app" || true
app=""
echo "make-screenshot: wrote $output ($(stat -c %s "$output") bytes)"
