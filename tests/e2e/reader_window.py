#!/usr/bin/env python3
"""The reader in a window of its own, on a private Xvfb: its size, its
pixels against the renderer's picture of the same screen, keys typed through
XTEST, the close button, a resize, Alt+Enter, blinking, idle processor time,
a message kept on screen (also with standard error closed), and no console
font.

Usage: reader_window.py <reader> <reader-picture> <book> <scenario>
Exit status 0 on success, 1 on failure, 77 when the scenario cannot run here.
"""
import contextlib
import itertools
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import x11
from pictures import matches_scaled, read_png
from scenario import SKIP, Skipped, outcome

TIMEOUT_S = 15.0
FONT_DIR = "/usr/share/consolefonts"


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class Reader:
    def __init__(self, server, reader, book, extra_env=None, argv_prefix=(), with_book=True):
        self.dir = tempfile.mkdtemp(prefix="reader-window.")
        if with_book:
            shutil.copy(book, os.path.join(self.dir, "QUOREL.TXT"))
        env = {k: v for k, v in os.environ.items() if not k.startswith("QUOREL_")}
        env.update(DISPLAY=server.name, QUOREL_CONSOLE="window", SDL_AUDIODRIVER="dummy")
        env.update(extra_env or {})
        env = {k: v for k, v in env.items() if v is not None}
        self.process = subprocess.Popen([*argv_prefix, reader], cwd=self.dir, env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, start_new_session=True)
        self.server = server
        self.window = server.wait_for_window("quorel-reader", TIMEOUT_S, lambda: self.process.poll() is None)
        if self.window is None:
            out, err = self.process.communicate(timeout=TIMEOUT_S)
            raise AssertionError("no window; status %s, stderr %r" % (self.process.returncode, err))
        server.focus(self.window)
        self.steady()  # the first page has rolled in

    def steady(self, timeout_s=TIMEOUT_S):
        """Waits until the window shows the same picture twice in a row
        (anything that blinks aside, which this is not used around)."""
        deadline = time.monotonic() + timeout_s
        last = None
        while time.monotonic() < deadline:
            time.sleep(0.3)
            shot = self.server.capture(self.window)
            if shot and last and shot.data == last.data:
                return
            last = shot

    def settle(self, seconds=0.6):
        time.sleep(seconds)
        return self.server.pixels(self.window)

    def ended(self):
        try:
            out, err = self.process.communicate(timeout=TIMEOUT_S)
        except subprocess.TimeoutExpired:
            raise AssertionError("the reader did not end")
        return self.process.returncode, err.decode(errors="replace")

    def file(self, name):
        path = os.path.join(self.dir, name)
        return open(path, "rb").read() if os.path.exists(path) else None

    def cpu_ticks(self):
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def close(self):
        x11.stop_program(self.process)
        shutil.rmtree(self.dir, ignore_errors=True)


def size_and_pixels(server, reader, picture, book):
    run = Reader(server, reader, book)
    try:
        check(server.size(run.window) == (720, 540), "a 4:3 window at 1x: %s" % (server.size(run.window),))
        check(server.window_title(run.window) == "Quorel reader", "the title")
        shown = run.settle()
        expected = os.path.join(run.dir, "expected.png")
        subprocess.run([picture, book, expected], check=True)
        bad = matches_scaled(read_png(expected), shown)
        check(bad == 0, "%d pixels differ from the renderer's picture of the first page" % bad)
    finally:
        run.close()


def large_screen(server, reader, picture, book):
    run = Reader(server, reader, book)
    try:
        check(server.size(run.window) == (1440, 1080), "twice the picture on a 1920x1200 screen: %s"
              % (server.size(run.window),))
    finally:
        run.close()


def keys(server, reader, picture, book):
    run = Reader(server, reader, book)
    try:
        first = run.settle()
        server.key("F1")
        check(run.settle() != first, "F1 shows the options panel")
        server.key("Home")  # closes the panel; on the first page Home does nothing more
        check(run.settle() == first, "the next key closes the panel")
        server.key("F2")
        server.type("7")
        server.key("Return")
        run.settle(0.8)
        server.key("F10")
        run.settle()
        check(run.file("BOOKMARK") == b"\x07", "F2 7 Enter went to page 7 and F10 marked it: %r"
              % run.file("BOOKMARK"))
        # A case-sensitive search for a word with a character of code page 437.
        server.key("F4")
        for character in "F\u00e9nelon":
            server.key("eacute" if character == "\u00e9" else character)
        server.key("Return")
        run.settle(1.2)
        server.key("Escape")  # ends the search on the page it stopped at
        run.settle()
        server.key("F10")
        run.settle()
        check(run.file("BOOKMARK") == b"\x03", "the search for F\u00e9nelon stopped on page 3: %r"
              % run.file("BOOKMARK"))
        server.key("Escape")
        status, err = run.ended()
        check(status == 0, "Esc ends the reader with status 0: %d %s" % (status, err))
    finally:
        run.close()


def close_button(server, reader, picture, book):
    run = Reader(server, reader, book)
    try:
        server.close_window(run.window)
        status, err = run.ended()
        check(status == 0, "the close button ends the reader with status 0: %d %s" % (status, err))
        check(run.file("BOOKMARK") is None and run.file("COLOR.SET") is None, "nothing saved")
    finally:
        run.close()


@contextlib.contextmanager
def window_manager(server, why):
    """openbox on the server for the time of a scenario that needs one."""
    if not shutil.which("openbox"):
        raise Skipped("%s needs a window manager (openbox)" % why)
    manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=server.name),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    try:
        yield
    finally:
        manager.terminate()
        manager.wait()


def resize_and_full_screen(server, reader, picture, book):
    with window_manager(server, "full screen"):
        resized_and_full_screen(server, reader, book)


def resized_and_full_screen(server, reader, book):
    run = Reader(server, reader, book)
    try:
        _, _, picture_rows = run.settle()
        server.resize(run.window, 1000, 540)
        width, height, rows = run.settle()
        check((width, height) == (1000, 540), "resized to 1000x540: %dx%d" % (width, height))
        bars = all(rows[y][x] == (0, 0, 0) for y in range(0, 540, 7)
                   for x in list(range(0, 140)) + list(range(860, 1000)))
        check(bars, "black bars left and right of the 4:3 picture")
        check([row[140:860] for row in rows] == picture_rows, "the picture itself unchanged in the letterbox")
        server.key("Return", held=("Alt_L",))
        width, height, rows = run.settle(1.0)
        check((width, height) == (1280, 1024), "Alt+Enter: full screen: %dx%d" % (width, height))
        check(all(rows[y][640] == (0, 0, 0) for y in range(0, 32)) and rows[40][10] != (0, 0, 0),
              "full screen letterboxed at 1280x960 with bars above and below")
        server.key("Return", held=("Alt_L",))
        run.settle(1.0)
        check(server.size(run.window) != (1280, 1024), "Alt+Enter again leaves full screen")
    finally:
        run.close()


def blink_and_idle(server, reader, picture, book):
    run = Reader(server, reader, book)
    try:
        time.sleep(0.5)
        before = run.cpu_ticks()
        time.sleep(3)
        idle = run.cpu_ticks() - before
        check(idle <= 1, "no processor time while waiting with nothing blinking: %d ticks" % idle)
        # The go-to-page prompt shows the cursor: an underline in the two
        # bottom scan lines of its cell, blinking.
        server.key("F2")
        # Seven pictures a tenth of a second apart span more than a blink;
        # on a machine too busy to blink in that time, more are taken, for
        # as long as the other waits here.
        first, differing = run.settle(1.0), set()
        deadline = time.monotonic() + TIMEOUT_S
        for taken in itertools.count(1):
            shot = run.settle(0.1)
            differing |= {(x, y) for y in range(540) for x in range(720) if shot[2][y][x] != first[2][y][x]}
            if taken >= 6 and (differing or time.monotonic() > deadline):
                break
        check(differing, "the cursor blinks")
        columns = {x for x, _ in differing}
        check(min(y for _, y in differing) >= 535 and max(columns) - min(columns) < 9,
              "only the cursor's two scan lines in one cell change: %s" % sorted(differing)[:4])
    finally:
        run.close()


def ended_from_outside(how):
    """The window destroyed, or its client killed, by another client: the
    reader ends at once with status 1 and one line of its own."""
    def scenario(server, reader, picture, book):
        run = Reader(server, reader, book)
        try:
            how(server, run.window)
            server.key("Down")  # the next request about the window meets the error
            status, err = run.ended()
            lines = [line for line in err.splitlines() if line]
            check(status == 1, "status 1: %d %r" % (status, err))
            check(len(lines) == 1 and lines[0].startswith("reader: the display"), "one line of our own: %r" % err)
        finally:
            run.close()
    return scenario


def wheel_and_keypad(server, reader, picture, book):
    """A notch of the wheel moves a line as Down and Up do; with Num Lock on,
    Shift with the keypad's 2 and 8 are Down and Up too."""
    run = Reader(server, reader, book)
    try:
        first = run.settle()
        server.key("Down")
        down = run.settle()
        check(down != first, "Down moves the page")
        server.key("Up")
        check(run.settle() == first, "Up moves it back")
        server.wheel("down")
        check(run.settle() == down, "a notch towards the user is Down")
        server.wheel("up")
        check(run.settle() == first, "a notch away is Up")
        server.key("Num_Lock")
        server.key("KP_2", held=("Shift_L",))
        check(run.settle() == down, "Shift and the keypad's 2 under Num Lock is Down")
        server.key("KP_8", held=("Shift_L",))
        check(run.settle() == first, "Shift and the keypad's 8 under Num Lock is Up")
        server.key("Num_Lock")
    finally:
        run.close()


def smallest_size(server, reader, picture, book):
    """A window manager cannot shrink the window below 360x270."""
    with window_manager(server, "a size hint"):
        run = Reader(server, reader, book)
        try:
            server.resize(run.window, 200, 150)
            run.settle()
            width, height = server.size(run.window)
            check(width >= 360 and height >= 270, "no smaller than 360x270: %dx%d" % (width, height))
            server.resize(run.window, 400, 300)
            run.settle()
            check(server.size(run.window) == (400, 300), "400x300 is allowed: %s" % (server.size(run.window),))
        finally:
            run.close()


def check_icon(server, window):
    """An icon of its own: a 64x64 picture, not a blank square."""
    icon = server.window_icon(window)
    check(icon is not None, "the window has an icon (_NET_WM_ICON)")
    width, height, pixels = icon
    check((width, height) == (64, 64), "a 64x64 icon: %dx%d" % (width, height))
    check(len(set(pixels)) > 20, "the icon is a picture: %d colours" % len(set(pixels)))


def chosen_by_itself(server, reader, picture, book):
    """No QUOREL_CONSOLE and no terminal: the reader picks the window itself,
    which carries the same class and an icon as when it is asked for."""
    run = Reader(server, reader, book, extra_env={"QUOREL_CONSOLE": None})
    try:
        check(server.window_class(run.window) == "quorel-reader", "WM_CLASS quorel-reader")
        check_icon(server, run.window)
    finally:
        run.close()


def ended_by_signal(server, reader, picture, book):
    """SIGTERM ends the reader in its window as in a terminal: status 128
    plus the signal's number, and no page left on standard error."""
    run = Reader(server, reader, book)
    try:
        run.process.send_signal(signal.SIGTERM)
        status, err = run.ended()
        check(status == 128 + signal.SIGTERM, "status 143: %d" % status)
        check(err == "", "nothing on standard error: %r" % err)
    finally:
        run.close()


def message_kept(server, reader, picture, book):
    run = Reader(server, reader, book, with_book=False)
    try:
        time.sleep(1.0)
        check(run.process.poll() is None, "the message stays in view until a key")
        server.key("Return")
        status, err = run.ended()
        check(status == 0, "ends with the reader's status 0 after the key: %d" % status)
        check("Unable to find file QUOREL.TXT" in err, "the message also on standard error: %r" % err)
    finally:
        run.close()


def standard_error_closed(server, reader, picture, book):
    """Started with standard error closed and no book: the display
    connection must not land on descriptor 2, where the message's line for
    standard error would go into it. The message shows, a key ends the
    reader with status 0."""
    run = Reader(server, reader, book, with_book=False, argv_prefix=("sh", "-c", 'exec "$0" 2>&-'))
    try:
        held = os.readlink("/proc/%d/fd/2" % run.process.pid)
        server.key("Return")
        status, err = run.ended()
        check(status == 0, "ends with the reader's status 0 after the key: %d" % status)
        check(held == "/dev/null", "descriptor 2 holds /dev/null, not %s" % held)
    finally:
        run.close()


def no_font(server, reader, picture, book):
    """Without the console font and without a terminal: one line naming the
    package, status 1. The font is hidden in a mount namespace of its own."""
    if not shutil.which("unshare") or os.geteuid() != 0:
        raise Skipped("needs root and unshare to hide the font")
    empty = tempfile.mkdtemp()
    directory = tempfile.mkdtemp()
    shutil.copy(book, os.path.join(directory, "QUOREL.TXT"))
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUOREL_")}
    env.update(DISPLAY=server.name)
    hide = "mount --bind %s %s && exec %s" % (shlex.quote(empty), FONT_DIR, shlex.quote(reader))
    try:
        result = subprocess.run(["unshare", "-m", "sh", "-c", hide], cwd=directory, env=env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT_S,
                                start_new_session=True)
    except subprocess.TimeoutExpired:
        raise AssertionError("the reader waited without a font")
    finally:
        shutil.rmtree(directory, ignore_errors=True)
    err = result.stderr.decode(errors="replace")
    if "mount" in err and result.returncode != 1:
        raise Skipped("cannot bind-mount here: " + err.strip())
    lines = [line for line in err.splitlines() if line]
    check(result.returncode == 1, "status 1 without a font or a terminal: %d" % result.returncode)
    check(len(lines) >= 1 and "console-data" in lines[0], "a line naming the package: %r" % err)


SCENARIOS = {
    "size_and_pixels": (size_and_pixels, (1280, 1024)),
    "large_screen": (large_screen, (1920, 1200)),
    "keys": (keys, (1280, 1024)),
    "close_button": (close_button, (1280, 1024)),
    "resize_and_full_screen": (resize_and_full_screen, (1280, 1024)),
    "blink_and_idle": (blink_and_idle, (1280, 1024)),
    "message_kept": (message_kept, (1280, 1024)),
    "standard_error_closed": (standard_error_closed, (1280, 1024)),
    "ended_by_signal": (ended_by_signal, (1280, 1024)),
    "window_destroyed_from_outside": (ended_from_outside(x11.XServer.destroy_window), (1280, 1024)),
    "client_killed_from_outside": (ended_from_outside(x11.XServer.kill_client), (1280, 1024)),
    "no_font": (no_font, (1280, 1024)),
    "chosen_by_itself": (chosen_by_itself, (1280, 1024)),
    "wheel_and_keypad": (wheel_and_keypad, (1280, 1024)),
    "smallest_size": (smallest_size, (1280, 1024)),
}


def main():
    reader, picture, book, scenario = sys.argv[1:5]
    libraries = x11.load_libraries()
    if not shutil.which("Xvfb") or libraries[0] is None:
        print("SKIP: Xvfb or libX11/libXtst not available")
        return SKIP
    if not os.path.exists(os.path.join(FONT_DIR, "default8x16.psf.gz")):
        print("SKIP: the console font is not installed (console-data)")
        return SKIP
    run, (width, height) = SCENARIOS[scenario]
    server = x11.XServer(*libraries, width=width, height=height)
    if not server.display:
        print("SKIP: could not start Xvfb")
        return SKIP
    try:
        return outcome("reader window:", scenario, lambda: run(server, reader, picture, book))
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())
