#!/usr/bin/env python3
"""The Windows test application end to end, under Wine on a virtual X display, driven
as a user would drive it.

    testapp_e2e.py TESTAPP_EXE EXPECTED_CHECKS SCREENSHOT.ppm

WINEPREFIX (and HOME) name the build's prefix, made and served by the wine fixtures.
Checks, in order: the window titled "Test Window" appears and testapp prints its
"WM_SIZE" line with the client size plus one; the screenshot shows the widgets with
text in them (the default button's caption is inked and legible in size); a click on
the button prints "button pressed"; a close request as a window manager sends it
(WM_DELETE_WINDOW) ends the process with status 0, after the self-test report's total
line with every check passed.
"""

import ctypes
import os
import re
import subprocess
import sys
import threading
import time

TIMEOUT = 30.0
DEFAULT_BUTTON_EDGE = (0x33, 0x99, 0xFF)  # the default button's frame (common/Look.h)
WIDGET_BACKGROUND = (0xF0, 0xF0, 0xF0)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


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


class Display:
    """The running prefix's display (see scripts/wine-prefix.sh: every GUI program of
    one wineserver must share its desktop's display), or else Xvfb on a display number
    it picks itself (-displayfd)."""

    def __init__(self):
        self.process = None
        try:
            with open(os.path.join(os.environ["WINEPREFIX"], "display")) as shared:
                number = shared.readline().strip()
        except OSError:
            number = ""
        if number:
            self.name = ":" + number
            return
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        check(number.strip(), "Xvfb did not start")
        self.name = ":" + number.decode().strip()

    def environment(self):
        env = dict(os.environ, DISPLAY=self.name)
        env.setdefault("WINEDEBUG", "-all")
        env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d")
        return env

    def run(self, *argv):
        return subprocess.run(list(argv), env=self.environment(), capture_output=True, text=True, timeout=TIMEOUT)

    def screenshot(self):
        """The whole screen as (width, height, rgb bytes)."""
        shot = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.environment(),
                              capture_output=True, timeout=TIMEOUT).stdout
        fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", shot)
        check(fields and fields.group(3) == b"255", "no screenshot with 8-bit samples")
        width, height = int(fields.group(1)), int(fields.group(2))
        return width, height, shot[fields.end():]

    def close(self):
        if self.process:
            self.process.terminate()
            self.process.wait()


def send_close_request(display_name, window):
    """WM_DELETE_WINDOW in a WM_PROTOCOLS client message, as a window manager sends it."""
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class XEvent(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    check(display, "cannot open " + display_name)
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    xlib.XFlush(display)
    xlib.XCloseDisplay(display)


def pixel(shot, x, y):
    width, height, rgb = shot
    if not (0 <= x < width and 0 <= y < height):
        return None
    i = (y * width + x) * 3
    return tuple(rgb[i:i + 3])


def find_colour(shot, colour, region):
    """The bounding box (left, top, right, bottom) of every pixel of `colour` in region."""
    left, top, right, bottom = region
    xs, ys = [], []
    for y in range(top, bottom):
        for x in range(left, right):
            if pixel(shot, x, y) == colour:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def ink_box(shot, region):
    """The bounding box of the dark (text) pixels inside region, or None."""
    left, top, right, bottom = region
    xs, ys = [], []
    for y in range(top, bottom):
        for x in range(left, right):
            p = pixel(shot, x, y)
            if p and max(p) < 0x70:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys), len(xs)) if xs else None


def main():
    testapp, expected_checks, screenshot_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    check(os.environ.get("WINEPREFIX"), "WINEPREFIX is not set")
    display = Display()
    app = None
    try:
        started = time.monotonic()
        app = subprocess.Popen(["wine", testapp], env=display.environment(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out, err = Output(app.stdout), Output(app.stderr)

        # 1. The window and its first size line. The line has no line end of its own:
        #    what is printed next follows on the same line.
        size = out.wait_for(r"WM_SIZE  (\d+)  (\d+)")
        check(size, "no WM_SIZE line; output: %r; errors: %r" % (out.text[-400:], err.text[-400:]))
        found = display.run("xdotool", "search", "--sync", "--name", "^Test Window$")
        check(found.returncode == 0 and found.stdout.split(), "no window titled \"Test Window\": " + found.stderr)
        window = int(found.stdout.split()[0])
        geometry = dict(line.split("=", 1) for line in
                        display.run("xdotool", "getwindowgeometry", "--shell", str(window)).stdout.split())
        left, top = int(geometry["X"]), int(geometry["Y"])
        outer_width, outer_height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        client_width, client_height = int(size.group(1)) - 1, int(size.group(2)) - 1
        # The X window holds the frame Wine draws around the client area: side borders
        # of one width, the caption above.
        border = (outer_width - client_width) // 2
        caption = outer_height - client_height - 2 * border
        check(0 <= border <= 16 and outer_width - client_width == 2 * border and 0 < caption <= 64,
              "client %dx%d does not fit the window %dx%d" % (client_width, client_height, outer_width, outer_height))
        client_left, client_top = left + border, top + border + caption
        print("window %dx%d, client %dx%d at (%d, %d); shown after %.1f s" % (
            outer_width, outer_height, client_width, client_height, client_left, client_top,
            time.monotonic() - started))

        # 2. The widgets, with text. The client area is the widgets' background up to
        #    its edges (the buffer is one pixel larger, so nothing is cut).
        time.sleep(0.3)
        shot = display.screenshot()
        with open(screenshot_path, "wb") as picture:
            picture.write(b"P6\n%d %d\n255\n" % (shot[0], shot[1]) + shot[2])
        client = (client_left, client_top, client_left + client_width, client_top + client_height)
        for x, y in [(client[0], client[3] - 1), (client[2] - 1, client[3] - 1), (client[2] - 1, client[1] + 1)]:
            check(pixel(shot, x, y) == WIDGET_BACKGROUND,
                  "client pixel (%d, %d) shows %r, not the widget background" % (x, y, pixel(shot, x, y)))
        # Just outside, the frame: the client area is exactly the size printed less one.
        middle_x, middle_y = (client[0] + client[2]) // 2, (client[1] + client[3]) // 2
        for x, y in [(client[0] - 1, middle_y), (client[2], middle_y), (middle_x, client[3])]:
            check(pixel(shot, x, y) != WIDGET_BACKGROUND,
                  "pixel (%d, %d) outside the client area shows the widget background" % (x, y))
        button = find_colour(shot, DEFAULT_BUTTON_EDGE, client)
        check(button and button[2] - button[0] > 20 and button[3] - button[1] > 10,
              "no default button in the screenshot (see %s)" % screenshot_path)
        ink = ink_box(shot, (button[0] + 2, button[1] + 2, button[2] - 1, button[3] - 1))
        check(ink, "the button shows no caption (see %s)" % screenshot_path)
        ink_width, ink_height, ink_pixels = ink[2] - ink[0] + 1, ink[3] - ink[1] + 1, ink[4]
        # "Press me": eight letters a few pixels wide each, as tall as an ordinary
        # caption; a 7-pixel cell or missing glyphs would be far smaller.
        check(ink_width >= 30 and 7 <= ink_height <= 20 and ink_pixels >= 40,
              "the button's caption is %dx%d pixels (%d inked): not readable text (see %s)" % (
                  ink_width, ink_height, ink_pixels, screenshot_path))
        print("button at (%d, %d)-(%d, %d), caption %dx%d pixels" % (button + (ink_width, ink_height)))

        # 3. A click on the button.
        centre_x, centre_y = (button[0] + button[2]) // 2, (button[1] + button[3]) // 2
        mark = len(out.text)
        display.run("xdotool", "mousemove", str(centre_x), str(centre_y))
        display.run("xdotool", "click", "1")
        check(out.wait_for(r"button pressed\r?\n", mark, 10), "no \"button pressed\" after the click")

        # 4. The close request ends the program cleanly.
        closing = time.monotonic()
        send_close_request(display.name, window)
        try:
            status = app.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("testapp did not end after the close request")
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
        display.close()


if __name__ == "__main__":
    sys.exit(main())
