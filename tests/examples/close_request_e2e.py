#!/usr/bin/env python3
"""An example's window end to end: it shows, painted, and a close request as a window
manager sends it (WM_DELETE_WINDOW) ends the program with status 0.

    close_request_e2e.py TITLE PROGRAM [ARGUMENT...]

The program runs on an Xvfb display of the script's own; other variables
(GNUSTEP_CONFIG_FILE ...) pass through to it.
"""

import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(here, "..", "support")]
from form_edit_e2e import Display, client_shot  # noqa: E402
from x_display import TIMEOUT, Failure, check, close_and_wait  # noqa: E402


def main():
    title, argv = sys.argv[1], sys.argv[2:]
    display = Display(False)
    app = None
    try:
        app = subprocess.Popen(argv, env=display.environment(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        found = display.run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % title)
        check(found.returncode == 0 and found.stdout.split(), "no window titled %r" % title)
        window = int(found.stdout.split()[0])
        geometry = dict(line.split("=", 1) for line in
                        display.run("xdotool", "getwindowgeometry", "--shell", str(window)).stdout.split())
        size = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        # The widgets' background (0xF0F0F0) and some darker ink: its text.
        deadline = time.monotonic() + TIMEOUT
        background = dark = 0
        while time.monotonic() < deadline:
            shot = client_shot(display, str(window), False, size, (0, 0) + size)
            pixels = [shot[i:i + 3] for i in range(0, len(shot) - 2, 3)]
            background = sum(1 for p in pixels if p == b"\xf0\xf0\xf0")
            dark = sum(1 for p in pixels if sum(p) < 300)
            if background > size[0] * size[1] // 2 and dark > 20:
                break
            time.sleep(0.2)
        check(background > size[0] * size[1] // 2 and dark > 20,
              "%r shows %d background and %d dark pixels: not painted" % (title, background, dark))
        status = close_and_wait(display, window, app, repr(title))
        check(status == 0, "%r ended with status %d: %r" % (title, status, app.stderr.read()[-400:]))
        print("%s: window shown, painted, closed with status 0" % title)
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        if app and app.poll() is None:
            app.kill()
            app.wait()
        display.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
