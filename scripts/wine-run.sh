#!/usr/bin/env bash
# Runs one Windows program under Wine: on the prefix's display while the prefix runs
# (wine-prefix.sh start), otherwise on a virtual X display of its own, stopped
# afterwards. The Windows build's CMAKE_CROSSCOMPILING_EMULATOR: ctest runs every test
# program through it.
#
#   WINEPREFIX=/abs/prefix scripts/wine-run.sh program.exe [arguments...]
#
# WINEPREFIX must name the prefix to use (the build's own, made by wine-prefix.sh):
# this script never falls back to one in the home folder. The exit status is the
# program's.
set -u

if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-run.sh: set WINEPREFIX to the prefix to run in (see scripts/wine-prefix.sh)" >&2
    exit 2
fi
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine converts file names with the locale's character set: without a UTF-8 locale
# (a fresh system may have none) names outside ASCII cannot be made.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

# Inside a running prefix every program shares the prefix's display (see
# wine-prefix.sh); otherwise Xvfb picks a free display number and writes it to the pipe
# once it accepts clients.
if [ -s "$WINEPREFIX/display" ]; then
    export DISPLAY=":$(head -n 1 "$WINEPREFIX/display")"
    exec wine "$@"
fi
exec {numberfd}< <(exec Xvfb -displayfd 1 -screen 0 "${TAVO_WINE_SCREEN:-1280x1024x24}" -nolisten tcp 2>/dev/null)
xvfb=$!
stop_display() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
}
trap stop_display EXIT
if ! read -r -t 20 -u "$numberfd" number || [ -z "$number" ]; then
    echo "wine-run.sh: Xvfb did not start" >&2
    exit 1
fi
exec {numberfd}<&-
export DISPLAY=":$number"

wine "$@"
