#!/usr/bin/env python3
"""The title program against hostile surroundings: standard input closed, a
directory or empty, in the off-screen mode and on the failure path (whose
key wait must end at the end of input, never block or spin); the failure
path in a real terminal, answered by one key without Enter or ended by
Ctrl-\\ with the terminal restored; its window
closed by the window manager while the scene animates; and its X server
killed while the horizon grows, while the stars appear, while the beam
pulses and during the final key wait (each moment seen on the window's
pixels), after which it must end at once with status 1 and one line of its
own on standard error.

Usage: title_faults.py <title binary> <scenario>
Exit status 0 on success, 1 on failure, 77 when tmux, Xvfb or libX11 is
missing.
"""
import contextlib
import ctypes
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from reader_tmux import Tmux, check
from title_offscreen import FAILURE_TEXT, png_size
from title_window import XWindowAttributes, load_x11, shown_screen_windows, start_xvfb

SKIP = 77
HANG_TIMEOUT_S = 20.0
# Processor time a run may take: the off-screen run draws the whole scene on
# the virtual clock, the failure path almost nothing; a wait that spun until
# the timeout would use far more.
MOST_CPU_S = 10.0


class Skipped(Exception):
    pass


def environment(settings):
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUOREL_")}
    env.pop("DISPLAY", None)
    env.update(settings)
    return env


def run_with_stdin(title, settings, stdin_redirect, workdir):
    """Runs the program from sh with standard input redirected as given
    ("<&-" closes it); returns (status, stdout, processor seconds)."""
    command = "exec %s %s" % (shlex.quote(title), stdin_redirect)
    started = os.times()
    result = subprocess.run(["sh", "-c", command], cwd=workdir, env=environment(settings),
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=HANG_TIMEOUT_S)
    ended = os.times()
    cpu = (ended.children_user - started.children_user) + (ended.children_system - started.children_system)
    return result.returncode, result.stdout, cpu


def offscreen_input(redirect):
    """Off-screen, keys come from standard input: closed, a directory or
    empty, its end ends every wait. Status 0 and the whole picture."""
    def scenario(title, workdir):
        out = os.path.join(workdir, "out.png")
        status, stdout, cpu = run_with_stdin(title, {"QUOREL_OUTPUT": out}, redirect, workdir)
        check(status == 0, "status %d" % status, [stdout])
        check(png_size(out) == (640, 480), "the picture written", [stdout])
        check(cpu < MOST_CPU_S, "no spinning: %.1f s of processor time" % cpu, [])
    return scenario


def failure_input(redirect):
    """No adapter: the message, then the key wait ends at the end of input
    (closed, a directory, empty), with status 1 and no spinning."""
    def scenario(title, workdir):
        status, stdout, cpu = run_with_stdin(title, {"QUOREL_ADAPTER": "none"}, redirect, workdir)
        check(status == 1, "status %d" % status, [stdout])
        check(stdout.endswith(FAILURE_TEXT), "the failure message", [stdout])
        check(cpu < MOST_CPU_S, "no spinning: %.1f s of processor time" % cpu, [])
    return scenario


def answered_in_terminal(keys, status):
    """The failure path in a real terminal, under sh: at "-- Press any key --"
    the keys are typed; the program ends with the status and the terminal's
    modes are as before."""
    def scenario(title, workdir):
        if shutil.which("tmux") is None:
            raise Skipped("tmux is not installed")
        tmux = Tmux(workdir)
        tmux.env.pop("DISPLAY", None)
        try:
            tmux.start(workdir)
            tmux.wait_for("the shell prompt", lambda rows: rows[0].startswith("$"))
            tmux.send("clear; QUOREL_ADAPTER=none %s; echo \"title ended: $?\"" % shlex.quote(title), "Enter")
            tmux.wait_for("the failure message",
                          lambda rows: any(r.startswith("-- Press any key --") for r in rows))
            rows = tmux.rows()
            check(any(r.startswith("Graphics error: Graphics hardware not detected") for r in rows),
                  "the error line", rows)
            tmux.send(keys)
            rows = tmux.wait_for("the shell again", lambda rows: any(re.search(r"title ended: \d", r) for r in rows))
            check(any("title ended: %d" % status in r for r in rows), "status %d" % status, rows)
            tmux.send("clear; stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e icanon | sort | tr '\\n' ' ';"
                      " echo '<modes'", "Enter")
            rows = tmux.wait_for("stty", lambda rows: any(r.endswith("<modes") for r in rows))
            modes = next(r for r in rows if r.endswith("<modes"))
            check(modes.split() == ["echo", "icanon", "<modes"], "echo and line mode back: " + modes, rows)
        finally:
            tmux.kill()
    return scenario


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]  # XEvent is 24 longs


CLIENT_MESSAGE = 33


def ask_window_to_close(x11, display, window):
    """What a window manager does when the user closes a window: a
    WM_DELETE_WINDOW message of the WM_PROTOCOLS kind."""
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XClientMessageEvent)]
    event = XClientMessageEvent()
    event.type = CLIENT_MESSAGE
    event.window = window
    event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XSync(display, 0)


class TitleInXvfb:
    """A private Xvfb, this process's connection to it, and the title
    drawing on it in a window (VGA)."""

    def __init__(self, x11, server, display_name, display, program):
        self.x11, self.server, self.display_name = x11, server, display_name
        self.display, self.program = display, program

    def wait_for_window(self):
        deadline = time.monotonic() + HANG_TIMEOUT_S
        while time.monotonic() < deadline and self.program.poll() is None:
            shown = shown_screen_windows(self.x11, self.display)
            if shown:
                return shown[0]
            time.sleep(0.05)
        raise AssertionError("no window appeared (status %s)" % self.program.poll())

    def close_display(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None

    def end(self):
        self.close_display()
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.server.poll() is None:
            self.server.terminate()
        self.server.wait()
        # A killed server leaves its lock file and socket behind.
        number = self.display_name.lstrip(":")
        for path in (f"/tmp/.X{number}-lock", f"/tmp/.X11-unix/X{number}"):
            with contextlib.suppress(FileNotFoundError):
                os.unlink(path)


@contextlib.contextmanager
def title_in_xvfb(title, workdir):
    x11, _ = load_x11()
    if not shutil.which("Xvfb") or x11 is None:
        raise Skipped("Xvfb or libX11 not available")
    server, display_name = start_xvfb()
    if server is None:
        raise Skipped("could not start Xvfb")
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        server.terminate()
        server.wait()
        raise AssertionError("cannot connect to " + display_name)
    env = environment({"DISPLAY": display_name, "QUOREL_ADAPTER": "vga", "SDL_AUDIODRIVER": "dummy"})
    program = subprocess.Popen([title], cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    run = TitleInXvfb(x11, server, display_name, display, program)
    try:
        yield run
    finally:
        run.end()


def window_closed_by_window_manager(title, workdir):
    """The window closed mid-animation: graphics closed, the window gone,
    status 0."""
    with title_in_xvfb(title, workdir) as run:
        window = run.wait_for_window()
        time.sleep(0.3)  # into the animation: the horizon grows for about 1.3 s
        check(run.program.poll() is None, "still animating when the window is closed", [])
        ask_window_to_close(run.x11, run.display, window)
        try:
            out, err = run.program.communicate(timeout=HANG_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            raise AssertionError("closing the window did not end the program")
        check(run.program.returncode == 0, "status %d, %r %r" % (run.program.returncode, out, err), [])
        check(shown_screen_windows(run.x11, run.display) == [], "the window is gone", [])


# The display lost: colours of the VGA palette, as the window shows them.
GREEN, GREY, WHITE, LIGHT_RED = 0x00AA00, 0xAAAAAA, 0xFFFFFF, 0xFF5555
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2
# A program that hangs never ends; one that works ends at once. Five seconds
# tell the two apart on a loaded machine: a liveness bound, not a speed goal.
END_AFTER_LOSS_S = 5.0
LOST_MESSAGE = "title: the display connection was lost"


def window_pixels(x11, display, window, points):
    """The RGB colours at points of the 640x480 screen as the window shows
    it, or None when the window cannot be read."""
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.c_void_p]
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        return None
    width, height = attributes.width, attributes.height
    image = x11.XGetImage(display, window, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    try:
        return [x11.XGetPixel(image, x * width // 640, y * height // 480) & 0xFFFFFF for x, y in points]
    finally:
        x11.XDestroyImage(image)


def horizon_growing(shown):
    """Its right part is drawn, its left end not yet."""
    right, left = shown([(620, 346), (20, 346)]) or (None, None)
    return right == GREEN and left != GREEN


def stars_appearing(shown):
    """The whole horizon, no pyramid yet."""
    left, face = shown([(20, 346), (500, 336)]) or (None, None)
    return left == GREEN and face != GREY


def beam_pulsing(shown):
    """The pyramid stands and the beam shows along most of its path, from
    (360, 240) up to the top edge near x 73."""
    path = [(x, 240 - (360 - x) * 241 // 287) for x in range(100, 340, 20)]
    colours = shown([(500, 336)] + path) or [None]
    return colours[0] == GREY and colours[1:].count(WHITE) >= 8


def final_wait(shown):
    """The prompt, the last of the lettering, is written."""
    band = [(x, y) for y in range(455, 471, 2) for x in range(240, 400, 2)]
    return (shown(band) or []).count(LIGHT_RED) >= 20


def display_lost(moment):
    """The X server killed at the moment: the program ends within the bound,
    status 1, one line of its own on standard error, nothing else."""
    def scenario(title, workdir):
        with title_in_xvfb(title, workdir) as run:
            window = run.wait_for_window()
            deadline = time.monotonic() + HANG_TIMEOUT_S
            shown = lambda points: window_pixels(run.x11, run.display, window, points)
            while not moment(shown):
                check(run.program.poll() is None, "the program ended before the moment", [])
                check(time.monotonic() < deadline, "the moment never came", [])
                time.sleep(0.02)
            run.close_display()  # this process must not see the server go
            run.server.kill()
            killed = time.monotonic()
            try:
                out, err = run.program.communicate(timeout=END_AFTER_LOSS_S)
            except subprocess.TimeoutExpired:
                raise AssertionError("still running %.0f s after the display went away" % END_AFTER_LOSS_S)
            print("ended %.2f s after the server was killed" % (time.monotonic() - killed))
            check(run.program.returncode == 1, "status %d, %r" % (run.program.returncode, err), [])
            lines = err.decode(errors="replace").splitlines()
            check(lines == [LOST_MESSAGE], "standard error: %r" % err, [])
            check(out == b"", "standard output: %r" % out, [])
    return scenario


SCENARIOS = {
    "offscreen_stdin_closed": offscreen_input("<&-"),
    "offscreen_stdin_directory": offscreen_input("<."),
    "offscreen_stdin_empty": offscreen_input("</dev/null"),
    "failure_stdin_closed": failure_input("<&-"),
    "failure_stdin_directory": failure_input("<."),
    "failure_stdin_empty": failure_input("</dev/null"),
    # One key without Enter ends the wait with status 1.
    "failure_in_terminal": answered_in_terminal("k", 1),
    # Ctrl-\ (SIGQUIT) ends it as a signal does, with the terminal restored.
    "failure_ctrl_backslash_in_terminal": answered_in_terminal("C-\\", 128 + 3),
    "window_closed_by_window_manager": window_closed_by_window_manager,
    "display_lost_during_horizon": display_lost(horizon_growing),
    "display_lost_during_stars": display_lost(stars_appearing),
    "display_lost_during_beam": display_lost(beam_pulsing),
    "display_lost_during_final_wait": display_lost(final_wait),
}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        print(__doc__, "Scenarios:", " ".join(SCENARIOS), file=sys.stderr)
        return 2
    title, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="title_faults.") as workdir:
        try:
            SCENARIOS[name](title, workdir)
        except Skipped as reason:
            print("skipped:", reason)
            return SKIP
        except (AssertionError, subprocess.TimeoutExpired) as failure:
            print("FAIL: %s: %s" % (name, failure))
            return 1
    print("title fault:", name, "passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
