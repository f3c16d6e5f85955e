#!/usr/bin/env python3
"""The desktop entries started as a desktop menu starts them, after the
install that `make install PREFIX=...` runs (scripts/install) into a scratch
prefix: the entry's Exec line run in a session of its own (setsid, no
terminal), in a home folder of its own, with a PATH that lacks the prefix,
on a private Xvfb with openbox.

- reader_entry: the reader's window opens on the installed book, read in
  place; F10 writes BOOKMARK into the user's book folder
  (~/.local/share/quorel, made mode 0700) and nowhere else, the installed
  tree unchanged; a second start opens on the bookmarked page.
- title_entry: the title's entry opens its window.
- no_book: with no book in the user's folder nor installed, the window's
  message screen says where the book was looked for.

Usage: desktop_start.py <source-dir> <build-dir> <reader-picture> <scenario>
Exit status 0 on success, 1 on failure, 77 when the scenario cannot run here.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

import x11
from reader_window import matches_scaled, read_png
from scenario import SKIP, Skipped, outcome

TIMEOUT_S = 15.0
FONT = "/usr/share/consolefonts/default8x16.psf.gz"
LIGHT_GREY = (170, 170, 170)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def tree(root):
    """Every file below root with its mode and a digest of its bytes."""
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = (os.stat(path).st_mode,
                                                      hashlib.sha256(f.read()).hexdigest())
    return found


def entry_command(entry):
    """The entry's Exec line without the string escapes of its value (\\\\
    for \\): a command line whose quoting sh reads as the desktop entry
    format does."""
    with open(entry) as f:
        for line in f:
            if line.startswith("Exec="):
                return line[len("Exec="):].rstrip("\n").replace("\\\\", "\\")
    raise AssertionError("no Exec line in " + entry)


class Desktop:
    """An install in a scratch prefix, a private Xvfb with openbox, and a
    home folder for the user the menu starts programs for."""

    def __init__(self, source, build):
        self.source, self.build = source, build
        self.work = tempfile.mkdtemp(prefix="desktop-start.")
        self.prefix = os.path.join(self.work, "prefix")
        self.home = os.path.join(self.work, "home")
        os.mkdir(self.home)
        self.record = os.path.join(self.work, "installed-files.txt")
        subprocess.run([os.path.join(source, "scripts/install"), build, self.prefix, self.record],
                       check=True, stdout=subprocess.DEVNULL)
        self.server = x11.XServer(*x11.load_libraries())
        if not self.server.display:
            raise Skipped("could not start Xvfb")
        self.manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=self.server.name),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        self.program = None

    def start(self, name):
        """Starts the installed entry quorel-<name>.desktop as a menu does."""
        entry = os.path.join(self.prefix, "share/applications/quorel-%s.desktop" % name)
        env = {"HOME": self.home, "PATH": "/usr/bin:/bin", "DISPLAY": self.server.name,
               "SDL_AUDIODRIVER": "dummy", "LANG": "C.UTF-8"}
        # The test run's settings for the sanitizers and for SDL (the
        # sanitizers' tree runs SDL without OpenGL) reach the program too.
        env.update({k: v for k, v in os.environ.items()
                    if k.endswith("SAN_OPTIONS") or k.startswith("SDL_")})
        self.program = subprocess.Popen(["sh", "-c", "exec " + entry_command(entry)], cwd=self.home,
                                        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, start_new_session=True)
        return self.program

    def window(self, window_class):
        window = self.server.wait_for_window(window_class, TIMEOUT_S, lambda: self.program.poll() is None)
        if window is None:
            _, err = self.ended()
            raise AssertionError("no %s window; status %s, stderr %r" % (window_class, self.program.returncode, err))
        self.server.focus(window)
        return window

    def steady(self, window, unlike=None):
        """The window's pixels once they show the same picture twice in a row,
        and, with `unlike`, a picture other than that one: a key's effect, not
        the screen from before the program took the key."""
        deadline, last = time.monotonic() + TIMEOUT_S, None
        while time.monotonic() < deadline:
            time.sleep(0.3)
            shot = self.server.pixels(window)
            if shot and shot == last and shot != unlike:
                return shot
            last = shot
        raise AssertionError("the window never settled")

    def shows(self, window, picture):
        """Whether the window comes to show exactly `picture` in time (a window
        just mapped may show nothing for a while on a busy machine)."""
        deadline = time.monotonic() + TIMEOUT_S
        while time.monotonic() < deadline:
            if self.server.pixels(window) == picture:
                return True
            time.sleep(0.1)
        return False

    def ended(self):
        try:
            _, err = self.program.communicate(timeout=TIMEOUT_S)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end")
        return self.program.returncode, err.decode(errors="replace")

    def ended_with_status_0(self, how):
        """Waits for the end and checks its status."""
        status, err = self.ended()
        check(status == 0, "%s ends the program with status 0: %d %r" % (how, status, err))
        return err

    def close(self):
        x11.stop_program(self.program)
        x11.stop_program(self.manager)
        self.server.close()
        subprocess.run([os.path.join(self.source, "scripts/uninstall"), self.record],
                       stdout=subprocess.DEVNULL, check=False)
        shutil.rmtree(self.work, ignore_errors=True)


def reader_entry(desktop, picture):
    installed_before = tree(desktop.prefix)
    desktop.start("reader")
    window = desktop.window("quorel-reader")
    first_page = desktop.steady(window)
    expected = os.path.join(desktop.work, "expected.png")
    subprocess.run([picture, os.path.join(desktop.prefix, "share/quorel/QUOREL.TXT"), expected], check=True)
    bad = matches_scaled(read_png(expected), first_page)
    check(bad == 0, "%d pixels differ from the first page of the installed book" % bad)

    desktop.server.key("F2")
    desktop.server.type("7")
    desktop.server.key("Return")
    page_7 = desktop.steady(window, unlike=first_page)
    desktop.server.key("F10")
    marked = desktop.steady(window, unlike=page_7)
    desktop.server.key("Escape")
    desktop.ended_with_status_0("Esc")

    folder = os.path.join(desktop.home, ".local/share/quorel")
    check(tree(desktop.home) == {".local/share/quorel/BOOKMARK": tree(folder)["BOOKMARK"]},
          "F10 wrote BOOKMARK into the user's book folder and nothing else: %s" % sorted(tree(desktop.home)))
    with open(os.path.join(folder, "BOOKMARK"), "rb") as f:
        check(f.read() == b"\x07", "the bookmark is page 7")
    for made in (".local", ".local/share", ".local/share/quorel"):
        mode = os.stat(os.path.join(desktop.home, made)).st_mode & 0o777
        check(mode == 0o700, "%s made with mode 700: %o" % (made, mode))
    check(tree(desktop.prefix) == installed_before, "the installed tree is unchanged")

    desktop.start("reader")
    window = desktop.window("quorel-reader")
    check(desktop.shows(window, marked), "the second start opens on the bookmarked page")
    desktop.server.key("Escape")
    desktop.ended_with_status_0("Esc")


def title_entry(desktop, picture):
    desktop.start("title")
    # Started as a menu does, with no setting: the window carries the class the
    # entry's StartupWMClass names, 640x480 or larger.
    deadline, window = time.monotonic() + TIMEOUT_S, None
    while time.monotonic() < deadline and window is None and desktop.program.poll() is None:
        windows = [w for top in desktop.server.top_windows() for w in [top] + desktop.server.children(top)]
        window = next((w for w in windows if desktop.server.window_class(w) == "quorel-title"
                       and min(a >= b for a, b in zip(desktop.server.size(w) or (0, 0), (640, 480)))), None)
        time.sleep(0.1)
    check(window is not None, "the title's window: %r" % (desktop.program.poll(),))
    desktop.server.close_window(window)
    desktop.ended_with_status_0("the close button")


def no_book(desktop, picture):
    installed = os.path.join(desktop.prefix, "share/quorel")
    os.unlink(os.path.join(installed, "QUOREL.TXT"))
    desktop.start("reader")
    window = desktop.window("quorel-reader")
    width, height, rows = desktop.steady(window)
    # The message takes rows 1 to 3 of the 25; the line of where the book was
    # looked for comes after a blank row, in light grey: text rows 5 and 6
    # (each 16 of 400 lines of the 720x400 screen shown 720x540).
    band = [pixel for y in range(int(4 * 16 * height / 400), int(6 * 16 * height / 400)) for pixel in rows[y]]
    check(LIGHT_GREY in band, "the screen shows a line under the message")
    desktop.server.key("Return")
    err = desktop.ended_with_status_0("a key at the message")
    folder = os.path.join(desktop.home, ".local/share/quorel")
    expected = ("reader: QUOREL.TXT cannot be opened in %s (No such file or directory) nor in %s"
                " (No such file or directory)" % (folder, installed))
    check(expected in err.splitlines(), "standard error says where it looked: %r" % err)


SCENARIOS = {"reader_entry": reader_entry, "title_entry": title_entry, "no_book": no_book}


def main():
    source, build, picture, scenario = sys.argv[1:5]
    if not shutil.which("Xvfb") or x11.load_libraries()[0] is None:
        print("SKIP: Xvfb or libX11/libXtst not available")
        return SKIP
    if not shutil.which("openbox"):
        print("SKIP: a menu's start needs a window manager (openbox)")
        return SKIP
    if not os.path.exists(FONT):
        print("SKIP: the console font is not installed (console-data)")
        return SKIP

    def run():
        desktop = Desktop(source, build)
        try:
            SCENARIOS[scenario](desktop, picture)
        finally:
            desktop.close()

    return outcome("desktop start:", scenario, run)


if __name__ == "__main__":
    sys.exit(main())
