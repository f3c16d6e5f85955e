#!/usr/bin/env python3
"""The title program against hostile surroundings: standard input closed, a
directory or empty, in the off-screen mode and on the failure path (whose
key wait must end at the end of input, never block or spin); the failure
path in a real terminal, answered by one key without Enter or ended by
Ctrl-\\ with the terminal restored; and its window closed by the window
manager while the scene animates.

Usage: title_faults.py <title binary> <scenario>
Exit status 0 on success, 1 on failure, 77 when tmux, Xvfb or libX11 is
missing.
"""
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
from title_window import load_x11, shown_screen_windows, start_xvfb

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


def window_closed_by_window_manager(title, workdir):
    """The window closed mid-animation: graphics closed, the window gone,
    status 0."""
    x11, _ = load_x11()
    if not shutil.which("Xvfb") or x11 is None:
        raise Skipped("Xvfb or libX11 not available")
    server, display_name = start_xvfb()
    if server is None:
        raise Skipped("could not start Xvfb")
    program = None
    try:
        display = x11.XOpenDisplay(display_name.encode())
        check(bool(display), "connect to " + display_name, [])
        env = environment({"DISPLAY": display_name, "QUOREL_ADAPTER": "vga", "SDL_AUDIODRIVER": "dummy"})
        program = subprocess.Popen([title], cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        deadline = time.monotonic() + HANG_TIMEOUT_S
        shown = []
        while not shown and time.monotonic() < deadline and program.poll() is None:
            shown = shown_screen_windows(x11, display)
            time.sleep(0.05)
        check(bool(shown), "a window appeared (status %s)" % program.poll(), [])
        time.sleep(0.3)  # into the animation: the horizon grows for about 1.5 s
        check(program.poll() is None, "still animating when the window is closed", [])
        ask_window_to_close(x11, display, shown[0])
        try:
            out, err = program.communicate(timeout=HANG_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            raise AssertionError("closing the window did not end the program")
        check(program.returncode == 0, "status %d, %r %r" % (program.returncode, out, err), [])
        check(shown_screen_windows(x11, display) == [], "the window is gone", [])
        x11.XCloseDisplay(display)
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        server.terminate()
        server.wait()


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
