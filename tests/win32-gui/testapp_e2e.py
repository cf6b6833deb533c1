#!/usr/bin/env python3
"""The Windows test application end to end, under Wine on a virtual X display, driven
as a user would drive it.

    testapp_e2e.py TESTAPP_EXE EXPECTED_CHECKS SCREENSHOT.ppm

WINEPREFIX (and HOME) name the build's prefix, made and served by the wine fixtures.
The test window presents the node-graph scene with OpenGL (its widgets are laid out
and given the mouse, but not shown). Checks, in order: the window titled "Test Window"
appears and testapp prints its "WM_SIZE" line with the client size plus one; the
screenshot shows the grid, the nodes with titles and port labels, the menu bar with
its four titles and the object explorer with its indented names; a click on "Edit"
opens its drop-down, moving onto "View" leaves View alone highlighted with its
drop-down, and a second click closes it; a drag from "Scalar" of "Dot
Product" to "Value" of "Multiply" leaves a link along the curve; a wheel step zooms
out towards the centre; a click where the widgets' button lies prints "button
pressed"; a close request as a window manager sends it (WM_DELETE_WINDOW) ends the
process with status 0, after the self-test report's total line with every check
passed. Checks compare regions and colour classes (dark ink, light panel, orange
highlight), not exact anti-aliased pixels. A frame costs about half a second on the
software renderer, so every wait polls the screen until the picture is there.
"""

import math
import os
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import x_display  # noqa: E402
from x_display import TIMEOUT, Failure, check, close_and_wait  # noqa: E402

# Where the layout puts the widgets' button ("Press me", 128 x 24) whatever the
# window's size: 279 pixels from the top, 15 from the right edge
# (tests/testapp/TestWindowTest.cpp clicks it at its laid-out place).
BUTTON_TOP, BUTTON_RIGHT_MARGIN, BUTTON_WIDTH, BUTTON_HEIGHT = 279, 15, 128, 24


class Output:
    """A pipe read on a thread of its own, kept whole."""

    def __init__(self, pipe):
        self.text = ""
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, args=(pipe,), daemon=True)
        self.thread.start()

    def _read(self, pipe):
        for chunk in iter(lambda: pipe.read1(4096) if hasattr(pipe, "read1") else pipe.read(4096), b""):
            with self.lock:
                self.text += chunk.decode("utf-8", "replace")

    def wait_for(self, pattern, start=0, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                match = re.compile(pattern).search(self.text, start)
            if match:
                return match
            time.sleep(0.05)
        return None


class Display(x_display.Display):
    """The running prefix's display (every GUI program of one wineserver must share
    its desktop's display), or else an Xvfb display of the script's own."""

    def __init__(self):
        super().__init__(x_display.wine_prefix_display())

    def environment(self):
        env = super().environment()  # as in scripts/wine-run.sh
        env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d")
        return env

    def screenshot(self):
        """The whole screen as (width, height, rgb bytes)."""
        shot = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.environment(),
                              capture_output=True, timeout=TIMEOUT).stdout
        fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", shot)
        check(fields and fields.group(3) == b"255", "no screenshot with 8-bit samples")
        width, height = int(fields.group(1)), int(fields.group(2))
        return width, height, shot[fields.end():]


def grey(p):
    return sum(p) // 3


def is_ink(p):
    return grey(p) < 35


def is_ink_on_light(p):
    """Black text on a light panel (its glow leaves it lighter than on grey)."""
    return grey(p) < 110


def is_bright(p):
    return grey(p) > 200


def is_orange(p):
    return p[0] > p[1] + 40 and p[1] > p[2] + 40


class Frame:
    """A screenshot seen in client coordinates."""

    def __init__(self, shot, left, top):
        self.width, self.height, self.rgb = shot
        self.left, self.top = left, top

    def pixel(self, x, y):
        x, y = x + self.left, y + self.top
        if not (0 <= x < self.width and 0 <= y < self.height):
            return (0, 0, 0)
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def pixels(self, region):
        x0, y0, x1, y1 = region
        for y in range(y0, y1):
            for x in range(x0, x1):
                yield x, y, self.pixel(x, y)

    def count(self, region, test):
        return sum(1 for _, _, p in self.pixels(region) if test(p))


def differing(a, b, region):
    return sum(1 for x, y, p in a.pixels(region) if abs(grey(p) - grey(b.pixel(x, y))) > 8)


def ink_centre(frame, region):
    """The ink's centre of mass, from every other column and row."""
    x0, y0, x1, y1 = region
    points = [(x, y) for y in range(y0, y1, 2) for x in range(x0, x1, 2) if is_ink(frame.pixel(x, y))]
    if not points:
        return None
    return (sum(x for x, _ in points) / len(points), sum(y for _, y in points) / len(points))


def bright_runs(frame, region, gap):
    """Runs of columns holding bright pixels, split by gaps wider than `gap`: the menu
    titles."""
    x0, y0, x1, y1 = region
    runs, last = [], -1000
    for x in range(x0, x1):
        if frame.count((x, y0, x + 1, y1), is_bright) == 0:
            continue
        if x - last > gap:
            runs.append([x, x])
        runs[-1][1] = x
        last = x
    return runs


def leftmost_ink(frame, region):
    x0, y0, x1, y1 = region
    for x in range(x0, x1):
        if frame.count((x, y0, x + 1, y1), is_ink_on_light) > 0:
            return x
    return -1


class Window:
    """The test window's client area on the display."""

    def __init__(self, display, left, top, width, height):
        self.display, self.left, self.top, self.width, self.height = display, left, top, width, height

    def screenshot(self):
        return Frame(self.display.screenshot(), self.left, self.top)

    def wait_for(self, ready, timeout=15.0):
        """Screenshots until ready(frame) holds; the last one, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            frame = self.screenshot()
            if ready(frame):
                return frame
            time.sleep(0.1)
        return None

    def xdotool(self, *arguments):
        self.display.run("xdotool", *[str(a) for a in arguments])

    def move_to(self, x, y):
        self.xdotool("mousemove", self.left + x, self.top + y)


def check_scene(frame, w, h):
    """The start-up picture: grid, nodes, menu bar, object explorer."""
    between = grey(frame.pixel(37, 462))
    check(abs(between - 64) <= 6, "the background between grid lines is %d, not the cleared grey" % between)
    check(grey(frame.pixel(50, 462)) < between - 2 and grey(frame.pixel(37, 475)) < between - 2,
          "no grid lines every 25 pixels")
    # The nodes: lighter bodies with dark titles and port labels. (body, title, label)
    nodes = {"Dot Product": ((115, 160, 255, 240), (120, 110, 250, 130), (190, 143, 255, 160)),
             "Multiply": ((415, 240, 555, 330), (420, 200, 550, 220), (420, 369, 480, 386))}
    for name, (body, title, label) in nodes.items():
        area = (body[2] - body[0]) * (body[3] - body[1])
        check(frame.count(body, lambda p: grey(p) > between + 10) > area * 9 // 10, "no body of %s" % name)
        check(frame.count(title, is_ink) > 40, "no title on %s" % name)
        check(frame.count(label, is_ink) > 20, "no port label on %s" % name)
    port = frame.pixel(260, 157)
    check(port[2] > port[0] + 60, "no port disc at the output of Dot Product: %r" % (port,))
    # The menu bar: a darker band with four white titles.
    check(grey(frame.pixel(w - 250, 10)) < between, "no menu bar")
    titles = bright_runs(frame, (0, 3, 300, 17), 8)
    check(len(titles) == 4, "%d menu titles, not File, Edit, View and Help" % len(titles))
    # The object explorer at 3/4 of the buffer's width and 1/4 of its height: a light
    # panel listing eight names, each indented by its depth (10 per level).
    x0, y0, pw = 3 * (w + 1) // 4, (h + 1) // 4, (w + 1) // 4
    check(grey(frame.pixel(x0 + pw // 2, y0 + 3 * (h + 1) // 8)) > 180, "no object explorer at (%d, %d)" % (x0, y0))
    lefts = [leftmost_ink(frame, (x0 + 2, y0 + 35 + 20 * n, x0 + pw - 10, y0 + 48 + 20 * n)) for n in range(8)]
    check(lefts[0] > 0, "no names in the object explorer")
    indents = [left - lefts[0] for left in lefts]
    check(all(abs(i - e) <= 2 for i, e in zip(indents, [0, 0, 10, 10, 20, 0, 0, 10])),
          "the explorer's names are indented %r" % indents)
    check(frame.count((x0 + 2, y0 + 195, x0 + pw - 10, y0 + 250), is_ink_on_light) == 0,
          "text below the explorer's last name")
    return titles


def main():
    testapp, expected_checks, screenshot_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    check(os.environ.get("WINEPREFIX"), "WINEPREFIX is not set")
    display = Display()
    app = None
    try:
        started = time.monotonic()
        # Two rasteriser threads, as on a small machine.
        app = subprocess.Popen(["wine", testapp], env=dict(display.environment(), LP_NUM_THREADS="2"),
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out, err = Output(app.stdout), Output(app.stderr)

        # The window and its first size line. The line has no line end of its own:
        # what is printed next follows on the same line.
        size = out.wait_for(r"WM_SIZE  (\d+)  (\d+)")
        check(size, "no WM_SIZE line; output: %r; errors: %r" % (out.text[-400:], err.text[-400:]))
        found = display.run("xdotool", "search", "--sync", "--name", "^Test Window$")
        check(found.returncode == 0 and found.stdout.split(), "no window titled \"Test Window\": " + found.stderr)
        x_window = int(found.stdout.split()[0])
        geometry = dict(line.split("=", 1) for line in
                        display.run("xdotool", "getwindowgeometry", "--shell", str(x_window)).stdout.split())
        left, top = int(geometry["X"]), int(geometry["Y"])
        outer_width, outer_height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        w, h = int(size.group(1)) - 1, int(size.group(2)) - 1
        # The X window holds the frame Wine draws around the client area: side borders
        # of one width, the caption above.
        border = (outer_width - w) // 2
        caption = outer_height - h - 2 * border
        check(0 <= border <= 16 and outer_width - w == 2 * border and 0 < caption <= 64,
              "client %dx%d does not fit the window %dx%d" % (w, h, outer_width, outer_height))
        check(w >= 800 and h >= 560, "the client area %dx%d is too small for the scene's checks" % (w, h))
        window = Window(display, left + border, top + border + caption, w, h)

        # The first frame (the menu titles are drawn last), then the whole picture.
        first = window.wait_for(lambda f: f.count((0, 0, 200, 20), is_bright) > 20)
        check(first, "no frame of the scene on screen")
        print("window %dx%d, client %dx%d at (%d, %d); first frame after %.1f s" % (
            outer_width, outer_height, w, h, window.left, window.top, time.monotonic() - started))
        shot = window.screenshot()
        with open(screenshot_path, "wb") as picture:
            picture.write(b"P6\n%d %d\n255\n" % (shot.width, shot.height) + shot.rgb)
        titles = check_scene(shot, w, h)

        print("scene checked after %.1f s" % (time.monotonic() - started))

        # A click on "Edit": the title lights up orange and its drop-down shows
        # white items; a second click closes it.
        edit_left, edit_centre = titles[1][0], (titles[1][0] + titles[1][1]) // 2
        drop_down = (edit_left - 10, 22, edit_left + 160, 170)
        window.move_to(edit_centre, 10)
        window.xdotool("click", "1")
        opened = window.wait_for(lambda f: f.count((edit_left - 8, 0, edit_left, 20), is_orange) > 20)
        check(opened, "a click on Edit did not open it")
        check(opened.count((edit_left, 25, edit_left + 100, 40), is_bright) > 10, "no first item under Edit")
        check(differing(shot, opened, drop_down) > 500, "no drop-down under Edit")
        # Along the bar onto "View": its menu opens in place of Edit's. The frame that
        # opens it has drawn Edit still open; the picture that stays must show View
        # alone, with its short drop-down and nothing of Edit's below it.
        view_left = titles[2][0]
        window.move_to((titles[2][0] + titles[2][1]) // 2, 10)

        def view_alone(f):
            return (f.count((view_left - 8, 0, view_left, 20), is_orange) > 20
                    and f.count((edit_left - 8, 0, edit_left, 20), is_orange) == 0)

        moved = window.wait_for(view_alone)
        check(moved, "Edit stayed highlighted beside View")
        check(moved.count((view_left, 25, view_left + 100, 40), is_bright) > 10, "no first item under View")
        check(differing(shot, moved, (edit_left - 10, 80, edit_left + 150, 170)) == 0,
              "Edit's drop-down stayed under View's")
        window.xdotool("click", "1")
        closed = window.wait_for(lambda f: differing(shot, f, drop_down) == 0)
        check(closed, "a second click on View did not close the menu")

        print("menu checked after %.1f s" % (time.monotonic() - started))

        # From "Scalar" of "Dot Product" to "Value" of "Multiply", in steps, then
        # away from the curve: the picture changes along it and nowhere else.
        window.move_to(260, 153)
        window.xdotool("mousedown", "1")
        for i in range(1, 6):
            window.move_to(260 + 30 * i, 153 + 228 * i // 5)
        window.xdotool("mouseup", "1")
        window.move_to(30, h - 20)
        curve = [(300, 170, 320, 190), (325, 257, 345, 277), (350, 343, 370, 363)]
        linked = window.wait_for(lambda f: all(differing(closed, f, r) >= 8 for r in curve))
        check(linked, "no link drawn along the curve from Scalar to Value")
        check(differing(closed, linked, (20, 400, 100, 550)) == 0, "the picture changed away from the link")

        print("link checked after %.1f s" % (time.monotonic() - started))

        # A wheel step towards the user zooms out by 0.7 around the window's centre:
        # the ink of the left part (Dot Product's title and labels) moves towards it.
        half = (0, 25, 400, 450)
        start = ink_centre(linked, half)
        check(start, "no ink in the left part of the window")
        cx, cy = (w + 1) / 2, (h + 1) / 2
        window.move_to(int(cx), int(cy))
        window.xdotool("click", "5")
        zoomed = window.wait_for(lambda f: (ink_centre(f, half) or start)[0] - start[0] > 10)
        check(zoomed, "the scene did not zoom")
        now = ink_centre(zoomed, half)
        before, after = math.hypot(start[0] - cx, start[1] - cy), math.hypot(now[0] - cx, now[1] - cy)
        check(before * 0.55 < after < before * 0.85,
              "the ink moved from %r to %r: not towards the centre by 0.7" % (start, now))

        print("zoom checked after %.1f s" % (time.monotonic() - started))

        # The widgets have the mouse after the scene: a click where the button is
        # laid out presses it.
        mark = len(out.text)
        window.move_to(w - BUTTON_RIGHT_MARGIN - BUTTON_WIDTH // 2, BUTTON_TOP + BUTTON_HEIGHT // 2)
        window.xdotool("click", "1")
        check(out.wait_for(r"button pressed\r?\n", mark, 10), "no \"button pressed\" after a click on the button's place")
        print("button checked after %.1f s" % (time.monotonic() - started))

        # The close request ends the program cleanly.
        closing = time.monotonic()
        status = close_and_wait(display, x_window, app, "testapp")
        out.thread.join(5)
        err.thread.join(5)
        print("ended %.1f s after the close request" % (time.monotonic() - closing))
        check(status == 0, "exit status %d" % status)
        total = re.search(r"Total test results, Pass/Fail: (\d+)/(\d+)", err.text)
        check(total, "no self-test report on standard error: %r" % err.text[-400:])
        check(int(total.group(1)) == expected_checks and total.group(2) == "0",
              "self-test report %s/%s, expected %d/0" % (total.group(1), total.group(2), expected_checks))
        return 0
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        if app and app.poll() is None:
            app.kill()
            app.wait()
        display.stop()


if __name__ == "__main__":
    sys.exit(main())
