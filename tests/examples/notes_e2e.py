#!/usr/bin/env python3
"""The notes example end to end, the same script on the Windows (Wine) and GNUstep
builds: its menu, a shortcut and its message box.

    notes_e2e.py [--wine | --gnustep] PROGRAM

The display and the environment are form_edit_e2e.py's. The program runs in a
folder of the script's own (its file chooser starts in "."), with no arguments
(GNUstep takes them for documents to open).

First run: a click on "File" opens its drop-down (the area below the title changes
to the menu's look), and its last item, Quit, ends the program with status 0 as
an unchanged note needs no question.
Second run: typed text, then a window manager's close request (WM_DELETE_WINDOW,
which Wine turns into WM_CLOSE) brings up the question, centred over the window;
Escape answers Cancel and the program stays. On GNUstep the application menu's Quit
(Alt+Q, its command key here) asks the same. Ctrl+N (Alt+N) asks again; Escape
cancels; Ctrl+N again and Return (Yes, the default) open the Save chooser, where a
name and Return save the text, still as typed, to that file.
Third run: F1 opens the About box centred over the unchanged note; a close request
of the main window ends the program with status 0 (the About box closes with its
parent). On GNUstep a fourth run: Alt+Q with nothing unsaved ends it with status 0.
"""

import os
import select
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(here, "..", "support")]
from form_edit_e2e import Display, Failure, build_flag, check, client_origin, client_shot  # noqa: E402
from x_display import send_close_request  # noqa: E402

SIZE = (560, 360)  # the window's client area
FILE_TITLE = (9, 10)  # inside "File" on the menu bar
DROP_DOWN = (4, 24, 120, 100)  # where the File menu opens, below its title
QUIT_ITEM = (34, 128)  # the sixth row, after four items and a separator
TYPED = "draft one"
NAME = "note.txt"


def changed(before, after):
    """How many pixels of two shots of one area differ."""
    return sum(1 for i in range(0, min(len(before), len(after)) - 2, 3) if before[i:i + 3] != after[i:i + 3])


class Notes:
    def __init__(self, display, argv, folder, wine):
        self.display, self.wine, self.output = display, wine, ""
        self.process = subprocess.Popen(argv, env=display.environment(), cwd=folder, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        found = display.run("xdotool", "search", "--sync", "--onlyvisible", "--name", "^Notes$")
        check(found.returncode == 0 and found.stdout.split(), "no window titled 'Notes'")
        self.window = found.stdout.split()[0]
        time.sleep(1.0)
        geometry = dict(line.split("=", 1) for line in
                        display.run("xdotool", "getwindowgeometry", "--shell", self.window).stdout.split())
        # Under Wine the X window holds the frame Wine draws too.
        width = int(geometry["WIDTH"])
        check(width >= SIZE[0] if wine else width == SIZE[0], "the window is %d wide, not %d" % (width, SIZE[0]))

    def shot(self, part):
        return client_shot(self.display, self.window, self.wine, SIZE, part)

    def click(self, x, y):
        left, top = client_origin(self.display, self.window, self.wine, *SIZE)
        self.display.run("xdotool", "mousemove", str(left + x), str(top + y))
        time.sleep(0.3)
        self.display.run("xdotool", "click", "1")
        time.sleep(0.7)

    def keys(self, *names):
        self.display.run("xdotool", "key", "--delay", "60", *names)
        time.sleep(0.7)

    def line(self, prefix, seconds=5):
        """The first line of the program's output that starts with `prefix`, waiting
        for it up to `seconds`; None for none."""
        deadline = time.monotonic() + seconds
        while True:
            found = next((l.rstrip("\r\n") for l in self.output.splitlines(True)
                          if l.startswith(prefix) and l.endswith("\n")), None)
            if found is not None or time.monotonic() > deadline:
                return found
            if select.select([self.process.stdout.fileno()], [], [], 0.2)[0]:
                chunk = os.read(self.process.stdout.fileno(), 4096)
                if not chunk:
                    deadline = 0
                self.output += chunk.decode("utf-8", "replace")

    def question(self, seconds=5):
        """The id of the program's visible window titled "Notes" other than the main
        window, waiting for it up to `seconds`; None for none."""
        return self.question_titled("Notes", seconds)

    def question_titled(self, title, seconds=5):
        deadline = time.monotonic() + seconds
        while True:
            found = self.display.run("xdotool", "search", "--all", "--onlyvisible", "--name", "^%s$" % title)
            others = [id for id in found.stdout.split() if id != self.window]
            if others or time.monotonic() > deadline:
                return others[0] if others else None
            time.sleep(0.2)

    def gone(self, window, seconds=5):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.display.run("xdotool", "search", "--all", "--onlyvisible", "--name", "^Notes$")
            if window not in found.stdout.split():
                return True
            time.sleep(0.2)
        return False

    def ink(self, window):
        """How many of a window's pixels are dark: its text and its buttons' lines."""
        geometry = dict(line.split("=", 1) for line in
                        self.display.run("xdotool", "getwindowgeometry", "--shell", window).stdout.split())
        shot = subprocess.run(["import", "-window", "root", "-crop", "%sx%s+%s+%s" % (
            geometry["WIDTH"], geometry["HEIGHT"], geometry["X"], geometry["Y"]), "-depth", "8", "rgb:-"],
            env=self.display.environment(), capture_output=True, timeout=30).stdout
        return sum(1 for i in range(0, len(shot) - 2, 3) if shot[i] + shot[i + 1] + shot[i + 2] < 300)

    def geometry(self, window):
        found = dict(line.split("=", 1) for line in
                     self.display.run("xdotool", "getwindowgeometry", "--shell", window).stdout.split())
        return int(found["X"]), int(found["Y"]), int(found["WIDTH"]), int(found["HEIGHT"])

    def off_centre(self, window):
        """How far a dialog's window stands from centred over the main window, in
        screen pixels, each way (the windows as the X server has them, frames and
        all, which is what each build centres)."""
        x, y, width, height = self.geometry(window)
        mx, my, mwidth, mheight = self.geometry(self.window)
        return (x + width // 2) - (mx + mwidth // 2), (y + height // 2) - (my + mheight // 2)

    def check_centred(self, window, what):
        deadline = time.monotonic() + 3
        while True:
            dx, dy = self.off_centre(window)
            if max(abs(dx), abs(dy)) <= 3 or time.monotonic() > deadline:
                break
            time.sleep(0.2)
        check(max(abs(dx), abs(dy)) <= 3, "%s stands %+d, %+d pixels off the main window's centre" % (what, dx, dy))

    def close_request(self):
        send_close_request(self.display.name, int(self.window))
        time.sleep(0.5)

    def cancelled(self, how):
        """The question that `how` brought up: centred over the window; Escape
        answers Cancel and leaves the program running."""
        box = self.question()
        check(box, "%s with unsaved changes showed no question" % how)
        self.check_centred(box, "the question after %s" % how)
        self.output = ""
        self.keys("Escape")
        check(self.line("answer ") == "answer cancel", "Escape printed %r, not 'answer cancel'" % self.output)
        check(self.gone(box), "the question stayed after Escape")
        time.sleep(0.5)
        check(self.process.poll() is None, "the program ended after Cancel of %s" % how)
        found = self.display.run("xdotool", "search", "--all", "--onlyvisible", "--name", "^Notes$")
        check(self.window in found.stdout.split(), "the window went after Cancel of %s" % how)
        print("%s asked about the unsaved text, centred over the window; Escape kept it open" % how)
        self.output = ""

    def exit_status(self):
        try:
            return self.process.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure("the program still runs 10 seconds after it said 'quit'")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def main():
    wine, gnustep, arguments = build_flag(sys.argv[1:])
    argv = (["wine"] if wine else []) + arguments
    command = "alt" if gnustep else "ctrl"
    display = Display(wine)
    notes = None
    try:
        with tempfile.TemporaryDirectory(prefix="tavo-notes-") as folder:
            notes = Notes(display, argv, folder, wine)
            notes.click(SIZE[0] // 2, SIZE[1] // 2)  # the editor; the pointer stays over the window
            display.run("xdotool", "type", "--delay", "80", TYPED)
            time.sleep(0.5)
            notes.close_request()
            notes.cancelled("a close request")
            if gnustep:
                notes.keys("alt+q")
                notes.cancelled("Quit (Alt+Q)")
            notes.keys(command + "+n")
            box = notes.question()
            check(box, "%s+N with unsaved changes showed no question" % command)
            drawn = notes.ink(box)
            check(drawn > 200, "the question shows %d dark pixels: no text, no buttons" % drawn)
            notes.keys("Escape")
            check(notes.line("answer ") == "answer cancel", "Escape printed %r, not 'answer cancel'" % notes.output)
            check(notes.gone(box), "the question stayed after Escape")
            check(notes.process.poll() is None, "the program ended after Cancel")
            print("%s+N asked about the unsaved text (a window of %d dark pixels); Escape cancelled it"
                  % (command, drawn))

            notes.output = ""
            notes.keys(command + "+n")
            check(notes.question(), "a second %s+N asked nothing" % command)
            notes.keys("Return")
            check(notes.line("answer ") == "answer yes", "Return printed %r, not 'answer yes'" % notes.output)
            time.sleep(1.0)  # the Save chooser
            display.run("xdotool", "type", "--delay", "80", NAME)
            time.sleep(0.3)
            notes.keys("Return")
            saved = notes.line("saved ")
            check(saved is not None and saved.replace("\\", "/").endswith("/" + NAME),
                  "after Yes and a name the program printed %r, not 'saved .../%s'" % (notes.output, NAME))
            with open(os.path.join(folder, NAME), encoding="utf-8") as note:
                content = note.read()
            check(content == TYPED, "the saved note holds %r, not %r" % (content, TYPED))
            print("Return answered Yes: the text went to %s through the Save chooser" % NAME)

            # The new note is empty and unchanged: File > Quit asks nothing.
            before = notes.shot(DROP_DOWN)
            notes.click(*FILE_TITLE)
            opened = changed(before, notes.shot(DROP_DOWN))
            check(opened > 2000, "a click on File changed %d pixels below it: no drop-down" % opened)
            notes.click(*QUIT_ITEM)
            check(notes.line("quit") == "quit", "File > Quit printed %r, not 'quit'" % notes.output)
            status = notes.exit_status()
            check(status == 0, "after File > Quit the program ended with status %d" % status)
            print("a click on File opened its menu (%d pixels changed); Quit ended the program with status 0"
                  % opened)

            # An unchanged note with its About box open: a close request of the main
            # window closes both, and the program ends.
            notes = Notes(display, argv, folder, wine)
            notes.click(SIZE[0] // 2, SIZE[1] // 2)
            notes.keys("F1")
            about = notes.question_titled("About Notes")
            check(about, "F1 showed no About box")
            notes.check_centred(about, "the About box")
            if gnustep:  # a child window, which GNUstep's X back end marks as transient
                transient = display.run("xprop", "-id", about, "WM_TRANSIENT_FOR").stdout
                check("window id # %#x" % int(notes.window) in transient,
                      "the About box is not transient for the main window: %r" % transient)
            notes.close_request()
            status = notes.exit_status()
            check(status == 0, "after a close request with the About box open the program ended with status %d"
                  % status)
            print("the About box stood centred over the window; a close request closed both, status 0")

            if gnustep:
                notes = Notes(display, argv, folder, wine)
                notes.click(SIZE[0] // 2, SIZE[1] // 2)
                notes.keys("alt+q")
                status = notes.exit_status()
                check(status == 0, "Quit (Alt+Q) of an unchanged note ended the program with status %d" % status)
                print("Quit (Alt+Q) of an unchanged note ended the program with status 0")
    except Failure as failure:
        print("FAILED: %s" % failure)
        if notes:
            notes.stop()
            print(notes.process.stderr.read().decode("utf-8", "replace")[-600:])
        return 1
    finally:
        if notes:
            notes.stop()
        display.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
