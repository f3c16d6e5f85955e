#!/usr/bin/env python3
"""Both programs in a Wayland session: Weston on a private Xvfb (its X11
backend gives it a seat), with DISPLAY and WAYLAND_DISPLAY both set, as a
desktop sets them. With the decoration plugin installed each window is a
native Wayland one with its app id (quorel-reader, quorel-title); without
the plugin, or with the user's SDL_VIDEODRIVER=x11, it is an X11 window;
and when the compositor is killed under a native window the program ends
at once with status 1 and one line of its own.

Usage: wayland_window.py <reader> <title> <book> <scenario>
Exit status 0 on success, 1 on failure, 77 when it cannot run here.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import x11
from scenario import SKIP, Skipped, outcome

TIMEOUT_S = 15.0
# A program that hangs never ends; one that works ends at once: a liveness
# bound, not a speed goal.
END_AFTER_LOSS_S = 5.0
PROTOCOL_LINE = re.compile(r"^\[\s*\d+\.\d+\]")  # WAYLAND_DEBUG's own lines
PROGRAMS = {"reader": "quorel-reader", "title": "quorel-title"}


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class Weston:
    """Weston on the X server, with a runtime directory of its own."""

    def __init__(self, server):
        self.runtime = tempfile.mkdtemp(prefix="wayland-window.")
        os.chmod(self.runtime, 0o700)
        self.socket = "quorel-%d" % os.getpid()
        env = dict(os.environ, DISPLAY=server.name, XDG_RUNTIME_DIR=self.runtime)
        self.process = subprocess.Popen(["weston", "--backend=x11-backend.so", "--socket=" + self.socket,
                                         "--width=1024", "--height=768", "--idle-time=0"],
                                        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        deadline = time.monotonic() + TIMEOUT_S
        while not os.path.exists(os.path.join(self.runtime, self.socket)):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise Skipped("Weston did not start on Xvfb")
            time.sleep(0.05)

    def kill(self):
        x11.stop_program(self.process)

    def stop(self):
        self.kill()
        shutil.rmtree(self.runtime, ignore_errors=True)


class Program:
    """reader or title started as from a desktop menu: no terminal, no
    QUOREL_* setting, in a folder with the book; its Wayland requests
    logged (WAYLAND_DEBUG) on standard error, which a file collects."""

    def __init__(self, command, book, server, weston, extra_env):
        self.dir = tempfile.mkdtemp(prefix="wayland-program.")
        shutil.copy(book, os.path.join(self.dir, "QUOREL.TXT"))
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QUOREL_", "SDL_", "LIBDECOR_"))}
        env.update(DISPLAY=server.name, WAYLAND_DISPLAY=weston.socket, XDG_RUNTIME_DIR=weston.runtime,
                   WAYLAND_DEBUG="client", SDL_AUDIODRIVER="dummy", **extra_env)
        # The program appends to a file of its own; the test reads it through
        # another opening, so its reads never move the offset the program
        # writes at (a shared offset let a read's seek put later writes over
        # earlier lines).
        self.errors_path = os.path.join(self.dir, "stderr")
        with open(self.errors_path, "ab") as errors:
            self.process = subprocess.Popen([command], cwd=self.dir, env=env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=errors, start_new_session=True)

    def stderr(self):
        with open(self.errors_path, "rb") as errors:
            return errors.read().decode(errors="replace")

    def own_lines(self):
        """Standard error without the protocol log."""
        return [line for line in self.stderr().splitlines() if line and not PROTOCOL_LINE.match(line)]

    def wait_for(self, text):
        deadline = time.monotonic() + TIMEOUT_S
        while text not in self.stderr():
            check(self.process.poll() is None, "ended (status %s) before %r: %r"
                  % (self.process.returncode, text, self.own_lines()))
            check(time.monotonic() < deadline, "no %r within %.0f s" % (text, TIMEOUT_S))
            time.sleep(0.05)

    def close(self):
        x11.stop_program(self.process)
        shutil.rmtree(self.dir, ignore_errors=True)


def native_with_app_id(server, weston, commands, book):
    """Decorated native Wayland windows carrying the programs' app ids."""
    for name, app_id in PROGRAMS.items():
        run = Program(commands[name], book, server, weston, {})
        try:
            run.wait_for('set_app_id("%s")' % app_id)
            check(server.wait_for_window(app_id, 0.5) is None, "%s: no X11 window as well" % name)
        finally:
            run.close()


def x11_when(extra_env, why):
    """An X11 window (found on the X server by its class), no Wayland
    connection at all."""
    def scenario(server, weston, commands, book):
        for name, window_class in PROGRAMS.items():
            run = Program(commands[name], book, server, weston, extra_env)
            try:
                window = server.wait_for_window(window_class, TIMEOUT_S, lambda: run.process.poll() is None)
                check(window is not None, "%s: an X11 window %s: %r" % (name, why, run.own_lines()))
                check("wl_display" not in run.stderr(), "%s: no Wayland connection %s" % (name, why))
            finally:
                run.close()
    return scenario


def compositor_killed(server, weston, commands, book):
    """The compositor killed under a native window: status 1 and one line,
    at once."""
    runs = {name: Program(commands[name], book, server, weston, {}) for name in PROGRAMS}
    try:
        for name, run in runs.items():
            run.wait_for('set_app_id("%s")' % PROGRAMS[name])
        time.sleep(0.5)  # each at its work: the reader waiting for a key, the title drawing
        weston.kill()
        for name, run in runs.items():
            try:
                status = run.process.wait(timeout=END_AFTER_LOSS_S)
            except subprocess.TimeoutExpired:
                raise AssertionError("%s still running %.0f s after the compositor was killed"
                                     % (name, END_AFTER_LOSS_S))
            check(status == 1, "%s: status 1 when the compositor is gone: %d %r" % (name, status, run.own_lines()))
            check(run.own_lines() == ["%s: the display connection was lost" % name],
                  "%s: one line of its own: %r" % (name, run.own_lines()))
    finally:
        for run in runs.values():
            run.close()


SCENARIOS = {
    "native_with_app_id": native_with_app_id,
    "x11_without_decorations": x11_when({"LIBDECOR_PLUGIN_DIR": "/nonexistent"}, "without a decoration plugin"),
    "x11_as_the_user_chose": x11_when({"SDL_VIDEODRIVER": "x11"}, "with SDL_VIDEODRIVER=x11"),
    "compositor_killed": compositor_killed,
}


def main():
    reader, title, book, name = sys.argv[1:5]
    server, why_not = x11.server_for_test(tools=("weston",), console_font=True)
    if not server:
        print("SKIP:", why_not)
        return SKIP
    weston = None
    try:
        def run():
            nonlocal weston
            weston = Weston(server)
            SCENARIOS[name](server, weston, {"reader": reader, "title": title}, book)
        return outcome("wayland window:", name, run)
    finally:
        if weston:
            weston.stop()
        server.close()


if __name__ == "__main__":
    sys.exit(main())
