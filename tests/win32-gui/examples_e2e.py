#!/usr/bin/env python3
"""The example programs of the Windows build end to end, under Wine on a virtual X
display, as a new user runs them.

    examples_e2e.py HELLO_EXE FORM_EXE FORM_UI_EXE FORM_XML NODEGRAPH_EXE

WINEPREFIX (and HOME) name the build's prefix. For each example: the window with the
program's title appears (a parentless widget's first size shows it, as on every
build), its client area shows what it paints (the widgets' light background; for the
node graph, an OpenGL window, the scene's dark grey), and a close request as a window
manager sends it (WM_DELETE_WINDOW) ends the process with status 0.
"""

import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(here, "..", "support")]
from testapp_e2e import Display  # noqa: E402
from x_display import TIMEOUT, Failure, check, close_and_wait  # noqa: E402

# The widgets' background colour (0xF0F0F0), and the node-graph scene's.
BACKGROUND = (0xF0, 0xF0, 0xF0)
SCENE_BACKGROUND = (64, 64, 64)


def client_pixels(display, x_window):
    """The pixels of the window's X area (Wine's frame included) from a screenshot."""
    geometry = dict(line.split("=", 1) for line in
                    display.run("xdotool", "getwindowgeometry", "--shell", str(x_window)).stdout.split())
    left, top = int(geometry["X"]), int(geometry["Y"])
    width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
    screen_width, _, rgb = display.screenshot()
    for y in range(top, top + height):
        for x in range(left, left + width):
            i = (y * screen_width + x) * 3
            yield tuple(rgb[i:i + 3])


def run_example(display, argv, title, colour=BACKGROUND):
    app = subprocess.Popen(["wine"] + argv, env=display.environment(), stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        found = display.run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % title)
        check(found.returncode == 0 and found.stdout.split(), "no window titled %r" % title)
        x_window = int(found.stdout.split()[0])
        deadline = time.monotonic() + TIMEOUT
        painted = 0
        while time.monotonic() < deadline:
            painted = sum(1 for p in client_pixels(display, x_window) if p == colour)
            if painted > 1000:
                break
            time.sleep(0.2)
        check(painted > 1000, "%r shows no painted widgets (%d background pixels)" % (title, painted))
        status = close_and_wait(display, x_window, app, repr(title))
        check(status == 0, "%r ended with status %d: %r" % (title, status, app.stderr.read()[-400:]))
        print("%s: window shown, painted, closed with status 0" % title)
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()


def main():
    hello, form, form_ui, form_xml, nodegraph = sys.argv[1:6]
    check(os.environ.get("WINEPREFIX"), "WINEPREFIX is not set")
    display = Display()
    try:
        run_example(display, [hello], "Hello")
        run_example(display, [form], "Tavo form")
        run_example(display, [form_ui, "Z:" + form_xml], "Tavo form from a description")
        run_example(display, [nodegraph], "Tavo node graph", SCENE_BACKGROUND)
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        display.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
