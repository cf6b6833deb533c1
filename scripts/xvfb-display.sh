# Sourced by the scripts that show a program on a virtual display of their own.
# start_xvfb SCREEN starts Xvfb on a free display number (-displayfd) with one screen
# of SCREEN (e.g. 640x480x24), exports DISPLAY (and unsets WAYLAND_DISPLAY), and on
# exit kills the program whose process id is in $app (when set) and the server.

start_xvfb() {
    local fd number
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    app=""
    trap stop_xvfb EXIT
    read -r -t 10 -u "$fd" number
    export DISPLAY=":$number"
    # The program shows on this display, also under a Wayland session.
    unset WAYLAND_DISPLAY
}

stop_xvfb() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
