#!/usr/bin/env bash
# Builds the linux preset and runs testapp. Without a display it starts its own
# virtual display (Xvfb on a free display number), waits until the window has
# painted, saves a screenshot as build/testapp.png, closes the window as a window
# manager would (WM_DELETE_WINDOW) and stops the display. With a display, testapp
# runs until you close its window.
#
#   scripts/run-testapp.sh            the linux build
#   scripts/run-testapp.sh gnustep    the Cocoa layer built against GNUstep: run from
#                                     its build folder (it reads ../data/TestUI.xml),
#                                     GNUstep's files kept in the build folder
set -euo pipefail
source "$(dirname "$0")/xvfb-display.sh"
cd "$(dirname "$0")/.."

preset=${1:-linux}
case "$preset" in
    linux) scripts/install-deps.sh; shot=$PWD/build/testapp.png; search=() ;;
    gnustep) scripts/install-deps.sh gnustep; shot=$PWD/build/testapp-gnustep.png; search=(--name '^HBox$') ;; # GNUstep shows its menu and icon too
    *) echo "run-testapp.sh: unknown build '$preset'" >&2; exit 2 ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target testapp tavo-close-window
build=$PWD/build/$preset
if [ "$preset" = gnustep ]; then
    export GNUSTEP_CONFIG_FILE="$build/gnustep-home/GNUstep.conf"
fi
cd "$build/testapp"

if [ -n "${DISPLAY:-}" ]; then
    exec ./testapp
fi

start_xvfb 1280x1024x24
echo "run-testapp: started Xvfb on $DISPLAY"

./testapp &
app=$!
window=""
for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    window=$(xdotool search --onlyvisible --pid "$app" "${search[@]}" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "run-testapp: testapp showed no window" >&2
    exit 1
fi
sleep 0.5 # the first frames
import -window "$window" "$shot"
echo "run-testapp: screenshot saved as $shot"
"$build/scripts/tavo-close-window" "$window"
for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
status=0
wait "$app" || status=$?
app=""
echo "run-testapp: testapp exited with status $status"
exit "$status"
