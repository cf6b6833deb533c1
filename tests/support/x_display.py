"""The X display an end-to-end script drives its programs on, shared by the scripts
under tests/: a display of the script's own (Xvfb picks a free number, -displayfd),
or the display of the running Wine prefix (scripts/wine-prefix.sh writes its number
to WINEPREFIX/display: every GUI program of one wineserver shares its desktop's
display). Also the failure the scripts report, and a close request as a window
manager sends it.
"""

import ctypes
import os
import subprocess
import time

TIMEOUT = 30


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def start_xvfb():
    """A new Xvfb server as (process, ":N")."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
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
    if not number.strip():
        process.terminate()
        process.wait()
    check(number.strip(), "Xvfb did not start")
    return process, ":" + number.decode().strip()


def wine_prefix_display():
    """The running Wine prefix's display as ":N"; None when WINEPREFIX names no
    prefix with one."""
    try:
        with open(os.path.join(os.environ["WINEPREFIX"], "display")) as shared:
            number = shared.readline().strip()
    except (KeyError, OSError):
        return None
    return ":" + number if number else None


class Display:
    """A display named `name`, or a new Xvfb server when `name` is None (stopped by
    stop())."""

    def __init__(self, name=None):
        self.process = None
        if name:
            self.name = name
        else:
            self.process, self.name = start_xvfb()

    def environment(self):
        env = dict(os.environ, DISPLAY=self.name, LC_ALL="C.UTF-8")
        env.setdefault("WINEDEBUG", "-all")
        return env

    def run(self, *argv, **kwargs):
        try:
            return subprocess.run(list(argv), env=self.environment(), capture_output=True, text=True,
                                  timeout=TIMEOUT, **kwargs)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not finish within %d seconds" % (" ".join(argv), TIMEOUT))

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait()
            self.process = None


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


def close_and_wait(display, window, process, name):
    """Sends `window` a close request and returns `process`'s exit status; a Failure
    naming `name` when it does not end within TIMEOUT seconds."""
    send_close_request(display.name, window)
    try:
        return process.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("%s did not end after the close request" % name)
