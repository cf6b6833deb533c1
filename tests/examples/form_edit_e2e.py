#!/usr/bin/env python3
"""The example form's editing end to end, the same script on every build: typed
text, Tab and Shift+Tab, Space on the focused button, and the clipboard with another
program (xclip) on the same display.

    form_edit_e2e.py [--wine | --gnustep] [--title TITLE] [--activate KEY] [--margin N]
                     [--edit X,Y] [--tabs N] [--slider X,Y] [--converter] PROGRAM [ARGUMENT...]

With --wine the program runs under Wine on the display of the prefix WINEPREFIX
names (scripts/wine-prefix.sh); otherwise on an Xvfb display of the script's own.
With --gnustep the pasteboard server (gpbs), which joins GNUstep's pasteboard to the
X selections, runs on that display for the program's life.
Other variables (GNUSTEP_CONFIG_FILE ...) pass through to the program.

The script: a click on the line edit, Ctrl+A, "Grüße €" typed over its text; Ctrl+A,
Ctrl+C, and xclip reads the text from the CLIPBOARD
selection; xclip then holds "from xclip", and Ctrl+A, Ctrl+V put it in the edit; Tab
moves to the Copy button, Shift+Tab back and Tab again (the order both ways), and
Space (or the key --activate names: Return for a default button) presses the button,
whose delegate prints "copied: TEXT" with the edit's text. The window's title is
"Tavo form" unless --title names another (the form from a description); --margin
is the space its top-level box leaves around the rows (0 unless given), which moves
every widget that far right and down.
--edit is the middle of the line edit in the client area (50,57 unless given),
--tabs how many Tabs lead from it to the button (1), --slider where the slider's
thumb starts (15,128).
A drag of the slider's thumb fills the progress bar that shares its value.
With --converter the program is the unit converter: the text pasted is a value in
metres, the button prints "copied: " and its conversion to feet, rounded to 2
decimals, and xclip reads the same text from the clipboard; the slider's drag sets
the value, and Return on the default button then copies the feet of that value. Last, the
form runs again with TAVO_SCALE=2: its client area is twice as wide and
high, and its text and lines hold about four times the ink.
The characters the keyboard lacks get key codes of their own before the program
starts, for good: not every build follows a mapping changed while it runs.
"""

import ctypes
import ctypes.util
import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import x_display  # noqa: E402
from x_display import TIMEOUT, Failure, check  # noqa: E402,F401

TYPED = "Grüße €"
PASTED = "from xclip"
PASTED_VALUE = "12.5"
FEET_PER_METRE = 3.28084


class Display(x_display.Display):
    """The Wine prefix's display with `wine`, else an Xvfb display of the script's own."""

    def __init__(self, wine=False):
        name = None
        if wine:
            name = x_display.wine_prefix_display()
            check(name, "WINEPREFIX names no prefix with a display")
        super().__init__(name)


def map_spare_keys(display_name, characters):
    """Gives each character the layout lacks one of the display's key codes that have
    no symbols, the lowest first (Wine takes keys it finds no scan code for for
    nothing)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    check(display, "cannot open %s" % display_name)
    low, high = ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    per = ctypes.c_int()
    count = high.value - low.value + 1
    table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
    free = [low.value + i for i in range(count)
            if all(table[i * per.value + j] == 0 for j in range(per.value))]
    x11.XFree(table)
    check(len(free) >= len(characters), "no free key codes on %s" % display_name)
    for character, code in zip(characters, free):
        point = ord(character)
        keysym = point if point < 0x100 else 0x01000000 + point
        pair = (ctypes.c_ulong * 2)(keysym, keysym)
        x11.XChangeKeyboardMapping(display, code, 2, pair, 1)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


def client_origin(display, window, wine, width, height):
    """The screen position of the client area's top left corner."""
    geometry = dict(line.split("=", 1) for line in
                    display.run("xdotool", "getwindowgeometry", "--shell", window).stdout.split())
    border = (int(geometry["WIDTH"]) - width) // 2 if wine else 0
    caption = int(geometry["HEIGHT"]) - height - border if wine else 0
    return int(geometry["X"]) + border, int(geometry["Y"]) + caption


def client_shot(display, window, wine, size, part):
    """The RGB bytes of part (x, y, width, height) of a client area of `size`."""
    left, top = client_origin(display, window, wine, *size)
    x, y, width, height = part
    return subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, left + x, top + y),
                           "-depth", "8", "rgb:-"], env=display.environment(), capture_output=True,
                          timeout=TIMEOUT).stdout


def green_pixels(shot):
    return sum(1 for i in range(0, len(shot) - 2, 3) if shot[i + 1] > 120 and shot[i] < 100 and shot[i + 2] < 100)


def ink(display, window, wine, width, height):
    """How much darker than the background (0xF0F0F0) the window's client area is in
    all: text, the check mark, borders, summed over the pixels."""
    shot = client_shot(display, window, wine, (width, height), (0, 0, width, height))
    return sum(max(0, 720 - shot[i] - shot[i + 1] - shot[i + 2]) for i in range(0, len(shot) - 2, 3))


def find_window(display, title):
    """The id of the visible window titled `title`, waiting for it; None when none
    shows within the time limit. A search can fail while a window of an earlier run is
    being destroyed (xdotool meets a window that is gone): it is asked again."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        found = display.run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % title)
        ids = found.stdout.split() if found.returncode == 0 else []
        if ids:
            return ids[0]
        if time.monotonic() > deadline:
            return None
        time.sleep(0.2)


def wait_gone(display, title):
    """Waits until no visible window is titled `title` (a killed program's window goes
    when the server notices its connection closed)."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        found = display.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title)
        if found.returncode != 0 and not found.stdout.split():
            return
        time.sleep(0.1)
    raise Failure("the window titled %r stayed after its program ended" % title)


def scaled_run(display, argv, wine, scale, title):
    """Shows the form at `scale`; the ink of its client area."""
    env = dict(display.environment(), TAVO_SCALE=str(scale))
    app = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        window = find_window(display, title)
        check(window is not None, "no window titled %r at scale %s" % (title, scale))
        time.sleep(1.0)
        geometry = dict(line.split("=", 1) for line in
                        display.run("xdotool", "getwindowgeometry", "--shell", window).stdout.split())
        width, height = 360 * scale, 200 * scale
        if not wine:
            check(int(geometry["WIDTH"]) == width, "at scale %s the window is %s wide, not %d"
                  % (scale, geometry["WIDTH"], width))
        return ink(display, window, wine, width, height)
    finally:
        app.kill()
        app.wait()
        wait_gone(display, title)


def build_flag(arguments):
    """(wine, gnustep, the other arguments) from a command line that may start with
    --wine or --gnustep."""
    wine = arguments[0] == "--wine"
    gnustep = arguments[0] == "--gnustep"
    return wine, gnustep, arguments[1:] if wine or gnustep else arguments


def main():
    wine, gnustep, arguments = build_flag(sys.argv[1:])
    title, activate, margin = "Tavo form", "space", 0
    edit, tabs, slider, converter = (50, 57), 1, (15, 128), False
    while arguments[0] in ("--title", "--activate", "--margin", "--edit", "--tabs", "--slider", "--converter"):
        if arguments[0] == "--converter":
            converter = True
            arguments = arguments[1:]
            continue
        if arguments[0] == "--title":
            title = arguments[1]
        elif arguments[0] == "--activate":
            activate = arguments[1]
        elif arguments[0] == "--margin":
            margin = int(arguments[1])
        elif arguments[0] == "--tabs":
            tabs = int(arguments[1])
        elif arguments[0] == "--edit":
            edit = tuple(int(n) for n in arguments[1].split(","))
        else:
            slider = tuple(int(n) for n in arguments[1].split(","))
        arguments = arguments[2:]
    pasted, copied_text = (PASTED_VALUE, "%.2f" % (float(PASTED_VALUE) * FEET_PER_METRE)) if converter \
        else (PASTED, PASTED)
    display = Display(wine)
    app = None
    server = None
    try:
        map_spare_keys(display.name, "üß€")
        if gnustep:
            server = subprocess.Popen(["gpbs", "--daemon"], env=display.environment(), stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1)
        argv = (["wine"] if wine else []) + arguments
        app = subprocess.Popen(argv, env=display.environment(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        window = find_window(display, title)
        check(window is not None, "no window titled %r" % title)
        geometry = dict(line.split("=", 1) for line in
                        display.run("xdotool", "getwindowgeometry", "--shell", window).stdout.split())
        # The line edit's middle is at `edit` in the client area, at the top left of
        # the X window; the frame Wine draws itself has the caption above it and borders
        # as wide at the sides as at the bottom.
        border = (int(geometry["WIDTH"]) - 360) // 2 if wine else 0
        caption = int(geometry["HEIGHT"]) - 200 - border if wine else 0
        display.run("xdotool", "mousemove", str(int(geometry["X"]) + border + margin + edit[0]),
                    str(int(geometry["Y"]) + caption + margin + edit[1]))
        time.sleep(0.3)
        display.run("xdotool", "click", "1")
        time.sleep(0.5)

        def keys(*names):
            display.run("xdotool", "key", "--delay", "60", *names)
            time.sleep(0.3)

        keys("ctrl+a")
        display.run("xdotool", "type", "--delay", "80", TYPED)
        time.sleep(0.3)
        keys("ctrl+a", "ctrl+c")
        copied = ""
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            copied = display.run("xclip", "-o", "-selection", "clipboard").stdout
            if copied == TYPED:
                break
            time.sleep(0.2)
        check(copied == TYPED, "xclip read %r from the clipboard, not %r" % (copied, TYPED))
        print("typed %r and copied it: xclip reads it" % TYPED)

        # xclip holds the clipboard until another program takes it.
        holder = subprocess.Popen(["xclip", "-i", "-selection", "clipboard", "-loops", "1"],
                                  env=display.environment(), stdin=subprocess.PIPE, text=True)
        holder.stdin.write(pasted)
        holder.stdin.close()
        time.sleep(0.5)
        keys("ctrl+a", "ctrl+v")
        # Forwards to the button, back to the edit, forwards again; Space presses it.
        keys(*(["Tab"] * tabs + ["shift+Tab"] * tabs + ["Tab"] * tabs + [activate]))
        output = []

        def next_copied():
            """The next "copied:" line the program prints, read from the pipe itself
            with a deadline: a button that was never pressed must fail the check, not
            hang the script."""
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                lines = "".join(output).splitlines(True)
                for index, l in enumerate(lines):
                    if l.startswith("copied:") and l.endswith("\n"):
                        output[:] = ["".join(lines[index + 1:])]
                        return l.strip()
                if select.select([app.stdout.fileno()], [], [], 0.2)[0]:
                    chunk = os.read(app.stdout.fileno(), 4096)
                    if not chunk:
                        break
                    output.append(chunk.decode("utf-8", "replace"))
            return ""

        def clipboard_holds(text):
            deadline = time.monotonic() + 5
            held = ""
            while time.monotonic() < deadline:
                held = display.run("xclip", "-o", "-selection", "clipboard").stdout
                if held == text:
                    break
                time.sleep(0.2)
            check(held == text, "xclip read %r from the clipboard after the copy, not %r" % (held, text))

        line = next_copied()
        check(line == "copied: " + copied_text,
              "the Copy button printed %r, not 'copied: %s'" % (line, copied_text))
        if holder.poll() is None:
            holder.kill()
        holder.wait()
        if converter:
            clipboard_holds(copied_text)
        print("pasted %r from xclip; Tab, Shift+Tab, Tab reached the button; %s pressed it: %r"
              % (pasted, activate, line))

        # The slider's thumb (at its left end) dragged to x 150: in the form, the
        # progress bar that shares its property (x 183 to 350) fills further.
        bar = (183, 118 + margin, 162, 22)
        before = green_pixels(client_shot(display, window, wine, (360, 200), bar))
        left, top = client_origin(display, window, wine, 360, 200)
        left, top = left + margin, top + margin
        display.run("xdotool", "mousemove", str(left + slider[0]), str(top + slider[1]))
        display.run("xdotool", "mousedown", "1")
        for x in range(slider[0] + 10, 151, 25):
            display.run("xdotool", "mousemove", str(left + x), str(top + slider[1]))
            time.sleep(0.05)
        display.run("xdotool", "mousemove", str(left + 150), str(top + slider[1]))
        display.run("xdotool", "mouseup", "1")
        time.sleep(0.5)
        if converter:
            # The drag wrote a whole number of metres into the value: Return, with the
            # focus on the slider, presses the default button, which copies its feet.
            keys("Return")
            line = next_copied()
            check(line.startswith("copied: "), "after the slider drag the button printed %r" % line)
            feet = line[len("copied: "):]
            check(feet != copied_text and any(feet == "%.2f" % (metres * FEET_PER_METRE) for metres in range(1, 101)),
                  "after the slider drag the button copied %r, not the feet of a value the slider sets" % feet)
            clipboard_holds(feet)
            print("a slider drag set the value: the button copied %s feet" % feet)
        else:
            after = green_pixels(client_shot(display, window, wine, (360, 200), bar))
            check(after > before + 500, "the slider drag left the progress bar at %d filled pixels (%d before)"
                  % (after, before))
            print("a slider drag filled the progress bar from %d to %d pixels" % (before, after))
        app.kill()
        app.wait()
        wait_gone(display, title)

        one = scaled_run(display, argv, wine, 1, title)
        two = scaled_run(display, argv, wine, 2, title)
        check(one > 1000 and 3.0 <= two / one <= 5.0,
              "at scale 2 the form has %d of ink, at scale 1 %d: not about four times" % (two, one))
        print("at scale 2 the form is twice the size: %.2f times the ink" % (two / one))
    except Failure as failure:
        print("FAILED: %s" % failure)
        if app and app.poll() is not None:
            print(app.stderr.read()[-600:])
        return 1
    finally:
        for process in (app, server):
            if process and process.poll() is None:
                process.kill()
                process.wait()
        display.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
