#!/usr/bin/env python3
"""The title program against hostile surroundings: standard input closed, a
directory or empty, in the off-screen mode and on the failure path (whose
key wait must end at the end of input, never block or spin); the failure
path in a real terminal, answered by one key without Enter or ended by
Ctrl-\\ with the terminal restored; its window
closed by the window manager while the scene animates, and at half-second
steps through its whole run, each close ending it at once; and its X server
killed while the horizon grows, while the stars appear, while the beam
pulses and during the final key wait (each moment seen on the window's
pixels), after which it must end at once with status 1 and one line of its
own on standard error; and its off-screen picture where it cannot be
written (a missing folder, a directory in its place, a path with control
bytes, a file-size limit, a read-only mount), under the longest name a
folder takes, and over a picture whose mode it keeps.

Usage: title_faults.py <title binary> <scenario>
Exit status 0 on success, 1 on failure, 77 when tmux, Xvfb or libX11 is
missing.
"""
import contextlib
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from scenario import Skipped, check, outcome
from title_run import FAILURE_TEXT, environment, png_size
from tmux import Tmux
import x11

HANG_TIMEOUT_S = 20.0
# Processor time a run may take: the off-screen run draws the whole scene on
# the virtual clock, the failure path almost nothing; a wait that spun until
# the timeout would use far more.
MOST_CPU_S = 10.0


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
    the keys are typed (or `keys(tmux)` called); the program ends with the
    status and the terminal's modes are as before."""
    def scenario(title, workdir):
        if shutil.which("tmux") is None:
            raise Skipped("tmux is not installed")
        tmux = Tmux(workdir)
        tmux.env.pop("DISPLAY", None)
        try:
            tmux.start_shell(workdir)
            tmux.send("clear; QUOREL_ADAPTER=none %s; echo \"title ended: $?\"" % shlex.quote(title), "Enter")
            tmux.wait_for("the failure message",
                          lambda rows: any(r.startswith("-- Press any key --") for r in rows))
            rows = tmux.rows()
            check(any(r.startswith("Graphics error: Graphics hardware not detected") for r in rows),
                  "the error line", rows)
            keys(tmux) if callable(keys) else tmux.send(keys)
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


def signalled(signo):
    """Sends `signo` to the program the pane's shell runs."""
    def send(tmux):
        shell = tmux.run("display-message", "-p", "#{pane_pid}").stdout.strip()
        pid = subprocess.run(["pgrep", "-P", shell], capture_output=True, text=True).stdout.split()
        check(len(pid) == 1, "one program under the shell: %s" % pid, [])
        os.kill(int(pid[0]), signo)
    return send


class TitleInXvfb:
    """A private Xvfb, this process's connection to it, and the title
    drawing on it in a window (VGA)."""

    def __init__(self, server, program):
        self.server, self.program = server, program

    def wait_for_window(self):
        window = self.server.wait_for_window("quorel-title", HANG_TIMEOUT_S, lambda: self.program.poll() is None)
        if window is None:
            raise AssertionError("no window appeared (status %s)" % self.program.poll())
        return window

    def end(self):
        x11.stop_program(self.program)
        self.server.disconnect()
        self.server.kill()


@contextlib.contextmanager
def title_in_xvfb(title, workdir):
    libraries = x11.load_libraries()
    if not shutil.which("Xvfb") or libraries[0] is None:
        raise Skipped("Xvfb or libX11 not available")
    server = x11.XServer(*libraries, width=1024, height=768)
    if not server.display:
        server.kill()
        raise Skipped("could not start Xvfb")
    env = environment({"DISPLAY": server.name, "QUOREL_ADAPTER": "vga", "SDL_AUDIODRIVER": "dummy"})
    program = subprocess.Popen([title], cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    run = TitleInXvfb(server, program)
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
        run.server.close_window(window)
        try:
            out, err = run.program.communicate(timeout=HANG_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            raise AssertionError("closing the window did not end the program")
        check(run.program.returncode == 0, "status %d, %r %r" % (run.program.returncode, out, err), [])
        check(run.server.shown_windows(640, 480) == [], "the window is gone", [])


# A close must end the title at once in every phase, its drawing included:
# the goal is 50 ms from the close to the window's going, and each close is
# held to three times that, for a busy machine's moment. The program's end
# follows; it is reported, not bounded (under the sanitizers the leak check
# at the end alone takes longer).
CLOSE_GOAL_S = 0.05
CLOSE_BOUND_S = 3 * CLOSE_GOAL_S
CLOSE_STEP_S = 0.5
RUN_LENGTH_S = 10.5  # the scene is drawn after about 10 s; the final key wait follows
LANES = 4            # titles closed side by side, each on an X server of its own


def closed_after(title, workdir, after_s):
    """The title's window closed `after_s` seconds after it shows: the times
    from the close to the window's going and to the program's end, with its
    status and output."""
    with title_in_xvfb(title, workdir) as run:
        window = run.wait_for_window()
        time.sleep(after_s)
        check(run.program.poll() is None, "still running %.1f s after the window showed" % after_s, [])
        run.server.close_window(window)
        closed = time.monotonic()
        while run.server.attributes(window) and time.monotonic() - closed < HANG_TIMEOUT_S:
            time.sleep(0.001)
        gone = time.monotonic() - closed
        try:
            run.program.wait(timeout=HANG_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            raise AssertionError("closing the window %.1f s in did not end the program" % after_s)
        ended = time.monotonic() - closed
        out, err = run.program.communicate()
        return gone, ended, run.program.returncode, out + err


def window_closed_every_half_second(title, workdir):
    """Closed at 0.5 s steps through the whole run, each close ends the
    title within the bound, with status 0 and nothing said."""
    moments = [CLOSE_STEP_S * step for step in range(1, int(RUN_LENGTH_S / CLOSE_STEP_S) + 1)]
    results, failures = {}, []

    def lane(assigned):
        for after_s in assigned:
            try:
                results[after_s] = closed_after(title, workdir, after_s)
            except AssertionError as failure:
                failures.append(str(failure))

    # Lanes take the moments in turn, so each lane's runs add up to about
    # the same time.
    threads = [threading.Thread(target=lane, args=(moments[i::LANES],)) for i in range(LANES)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    check(not failures, "; ".join(failures), [])
    print("ms from the close to the window gone / the program ended:",
          " ".join("%.1fs:%.0f/%.0f" % (t, results[t][0] * 1000, results[t][1] * 1000) for t in moments))
    slow = ["%.1f s in: %.0f ms" % (t, results[t][0] * 1000) for t in moments if results[t][0] > CLOSE_BOUND_S]
    check(not slow, "windows that took longer than %.0f ms to go (the goal is %.0f ms): %s"
          % (CLOSE_BOUND_S * 1000, CLOSE_GOAL_S * 1000, ", ".join(slow)), [])
    wrong = ["%.1f s in: status %d, %r" % (t, results[t][2], results[t][3]) for t in moments
             if results[t][2] != 0 or results[t][3]]
    check(not wrong, "closes that did not end quietly with status 0: %s" % "; ".join(wrong), [])


# The display lost: colours of the VGA palette, as the window shows them.
GREEN, GREY, WHITE, LIGHT_RED = 0x00AA00, 0xAAAAAA, 0xFFFFFF, 0xFF5555
# A program that hangs never ends; one that works ends at once. Five seconds
# tell the two apart on a loaded machine: a liveness bound, not a speed goal.
END_AFTER_LOSS_S = 5.0
LOST_MESSAGE = "title: the display connection was lost"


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
            shown = lambda points: run.server.colours_at(window, points)
            while not moment(shown):
                check(run.program.poll() is None, "the program ended before the moment", [])
                check(time.monotonic() < deadline, "the moment never came", [])
                time.sleep(0.02)
            run.server.disconnect()  # this process must not see the server go
            run.server.server.kill()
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


def run_offscreen(title, workdir, output, launcher="exec"):
    """The title off-screen into `output` (bytes: a path may hold any byte),
    started from sh by `launcher` (the shell words before the program);
    returns (status, standard error)."""
    env = {k.encode(): v.encode() for k, v in environment({}).items()}
    env[b"QUOREL_OUTPUT"] = output
    command = "%s %s </dev/null" % (launcher, shlex.quote(title))
    result = subprocess.run(["sh", "-c", command], cwd=workdir, env=env, capture_output=True, timeout=HANG_TIMEOUT_S)
    return result.returncode, result.stderr


def unwritable_picture(make_place, reason, launcher="exec"):
    """A picture that cannot be written: status 1 after one line naming the
    path, control bytes escaped, and the reason; an old picture stays as it
    was and no temporary file is left beside it."""
    def scenario(title, workdir):
        output, shown = make_place(workdir)
        before = sorted(os.listdir(workdir))
        status, err = run_offscreen(title, workdir, output, launcher(workdir) if callable(launcher) else launcher)
        check(status == 1, "status 1 after the failure: %d, %r" % (status, err), [])
        check(err == b"Cannot write the picture %s: %s\n" % (shown, reason), "the message: %r" % err, [])
        check(sorted(os.listdir(workdir)) == before, "nothing left: %s" % sorted(os.listdir(workdir)), [])
        if os.path.isfile(output):
            check(open(output, "rb").read() == b"old picture", "the old picture kept", [])
    return scenario


def in_missing_directory(workdir):
    path = os.path.join(workdir, "missing", "x.png").encode()
    return path, path


def directory_in_its_place(workdir):
    path = os.path.join(workdir, "d.png")
    os.mkdir(path)
    return path.encode(), path.encode()


def control_bytes_in_path(workdir):
    path = os.path.join(workdir, "new\nline\x1b[2J", "x.png").encode()
    return path, path.replace(b"\n", b"\\x0A").replace(b"\x1b", b"\\x1B")


def old_picture(workdir):
    path = os.path.join(workdir, "x.png")
    with open(path, "wb") as f:
        f.write(b"old picture")
    return path.encode(), path.encode()


def read_only_mount(workdir):
    """A launcher that runs the title with the work directory a read-only
    mount, in a mount namespace of its own (needs root and unshare)."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        raise Skipped("a read-only mount needs root and unshare")
    if subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
        raise Skipped("unshare -m is refused here")
    place = shlex.quote(workdir)
    remount = "mount --bind %s %s && mount -o remount,ro,bind %s %s && exec \"$0\"" % (place, place, place, place)
    return "exec unshare -m sh -c %s" % shlex.quote(remount)


def picture_written(title, workdir, output):
    status, err = run_offscreen(title, workdir, output.encode())
    check(status == 0, "status 0: %d %r" % (status, err), [])
    check(os.path.isfile(output) and png_size(output) == (640, 480), "the picture written: %r" % err, [])
    check(sorted(os.listdir(workdir)) == [os.path.basename(output)], "nothing else: %s" % os.listdir(workdir), [])


def longest_name(title, workdir):
    """A name of 255 bytes, the longest a folder takes: the picture is
    written under it."""
    picture_written(title, workdir, os.path.join(workdir, "n" * 251 + ".png"))


def mode_kept(title, workdir):
    """A picture of mode 600 replaced comes back 600, as the reader's saves
    keep theirs."""
    output = old_picture(workdir)[0].decode()
    os.chmod(output, 0o600)
    picture_written(title, workdir, output)
    mode = os.stat(output).st_mode & 0o7777
    check(mode == 0o600, "mode %o kept: %o" % (0o600, mode), [])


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
    # A signal whose default ends the program puts the modes back first.
    "failure_sigusr1_in_terminal": answered_in_terminal(signalled(signal.SIGUSR1), 128 + signal.SIGUSR1),
    "window_closed_by_window_manager": window_closed_by_window_manager,
    "window_closed_every_half_second": window_closed_every_half_second,
    "display_lost_during_horizon": display_lost(horizon_growing),
    "display_lost_during_stars": display_lost(stars_appearing),
    "display_lost_during_beam": display_lost(beam_pulsing),
    "display_lost_during_final_wait": display_lost(final_wait),
    "picture_in_missing_directory": unwritable_picture(in_missing_directory, b"No such file or directory"),
    "picture_where_a_directory_is": unwritable_picture(directory_in_its_place, b"Is a directory"),
    "picture_path_with_control_bytes": unwritable_picture(control_bytes_in_path, b"No such file or directory"),
    "picture_over_file_size_limit": unwritable_picture(old_picture, b"File too large", "ulimit -f 0; exec"),
    "picture_on_read_only_mount": unwritable_picture(old_picture, b"Read-only file system", read_only_mount),
    "picture_with_longest_name": longest_name,
    "picture_mode_kept": mode_kept,
}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        print(__doc__, "Scenarios:", " ".join(SCENARIOS), file=sys.stderr)
        return 2
    title, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="title_faults.") as workdir:
        return outcome("title fault:", name, lambda: SCENARIOS[name](title, workdir))


if __name__ == "__main__":
    sys.exit(main())
