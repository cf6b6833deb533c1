#!/usr/bin/env bash
# Makes or stops the Wine prefix the Windows build's tests run in.
#
#   scripts/wine-prefix.sh start PREFIX   create PREFIX if needed and start its services
#   scripts/wine-prefix.sh stop PREFIX    end the prefix's wineserver and its services
#
# PREFIX is an absolute folder (the build folder's wine-prefix). HOME points into it
# too, so nothing is written to the user's home folder. ctest calls both as fixtures
# around the Windows tests.
set -euo pipefail

action=${1:?start or stop}
prefix=${2:?the prefix folder}
case "$prefix" in /*) ;; *) echo "wine-prefix.sh: the prefix must be an absolute path" >&2; exit 2 ;; esac
export WINEPREFIX="$prefix"
export HOME="$prefix/home"
export WINEDEBUG=-all
export LC_ALL=C.UTF-8 # as in wine-run.sh
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# The prefix's display (see start), if one runs.
stop_display() {
    if [ -f "$prefix/display.pid" ]; then
        kill "$(cat "$prefix/display.pid")" 2>/dev/null || true
        rm -f "$prefix/display.pid"
    fi
    rm -f "$prefix/display"
}

case "$action" in
    start)
        mkdir -p "$HOME"
        # Every GUI process of one wineserver must share the X display of its desktop
        # process (explorer): Wine passes X window ids between them, and one from
        # another display ends a program with BadWindow. So the prefix gets a display
        # of its own for as long as it runs, made before anything starts the desktop
        # (creating the prefix does). A wineserver left from an earlier run, with a
        # desktop on a display that has gone, is ended first.
        wineserver -k 2>/dev/null || true
        stop_display
        Xvfb -displayfd 3 -screen 0 "${TAVO_WINE_SCREEN:-1280x1024x24}" -nolisten tcp \
            3>"$prefix/display" </dev/null >/dev/null 2>&1 &
        echo $! >"$prefix/display.pid"
        for _ in $(seq 200); do
            grep -q . "$prefix/display" 2>/dev/null && break
            sleep 0.05
        done
        grep -q . "$prefix/display" || { echo "wine-prefix.sh: Xvfb did not start" >&2; exit 1; }
        export DISPLAY=":$(head -n 1 "$prefix/display")"
        if [ ! -f "$prefix/system.reg" ]; then
            wineboot -i </dev/null >/dev/null 2>&1
            # Windows are not handed to a window manager: without one, destroying a
            # managed window waits two seconds for it.
            wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
        fi
        # Start the background services and the desktop now, detached from ctest's
        # output pipes: services started by a test inherit them, and ctest would wait
        # for them.
        wine cmd /c exit </dev/null >/dev/null 2>&1
        wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
        ;;
    stop)
        wineserver -k 2>/dev/null || true
        stop_display
        ;;
    *)
        echo "wine-prefix.sh: unknown action '$action'" >&2
        exit 2
        ;;
esac
