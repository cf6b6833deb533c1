#!/usr/bin/env bash
# Builds the linux preset and runs testapp. Without a display it starts its own
# virtual display (Xvfb on a free display number) and stops it afterwards; when the
# program shows a window, a screenshot is saved as build/testapp.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" --target testapp

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r -t 10 -u "$fd" number
    export DISPLAY=":$number"
    echo "run-testapp: started Xvfb on $DISPLAY"
fi

build/linux/testapp/testapp &
app=$!
# Give the program time to show its window, then take a picture of it.
for _ in $(seq 1 50); do
    kill -0 "$app" 2>/dev/null || break
    if window=$(xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -n 1) && [ -n "$window" ]; then
        sleep 0.5
        import -window root build/testapp.png && echo "run-testapp: screenshot saved as build/testapp.png"
        if [ -x build/linux/scripts/tavo-close-window ]; then
            build/linux/scripts/tavo-close-window "$window"
        fi
        break
    fi
    sleep 0.1
done
wait "$app"
