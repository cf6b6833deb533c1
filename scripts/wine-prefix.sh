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
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

case "$action" in
    start)
        mkdir -p "$HOME"
        if [ ! -f "$prefix/system.reg" ]; then
            wineboot -i </dev/null >/dev/null 2>&1
            # Windows are not handed to a window manager: without one, destroying a
            # managed window waits two seconds for it.
            wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
        fi
        # Start the background services now, detached from ctest's output pipes:
        # services started by a test inherit them, and ctest would wait for them.
        wine cmd /c exit </dev/null >/dev/null 2>&1
        ;;
    stop)
        wineserver -k 2>/dev/null || true
        ;;
    *)
        echo "wine-prefix.sh: unknown action '$action'" >&2
        exit 2
        ;;
esac
