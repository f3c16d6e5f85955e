#!/usr/bin/env python3
"""Both programs' windows ended again and again, at many points of their
runs, by the window manager's close button and by Esc, while a load
generator of this test's own keeps every processor busy: each run must end
with status 0 and nothing on standard error (no X error text, no line about
a lost window).

Usage: window_endings.py <reader> <title> <book>
Exit status 0 on success, 1 on failure, 77 when it cannot run here.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import x11
from scenario import SKIP, outcome

TIMEOUT_S = 30.0
READER_RUNS = 36   # half closed by the close button, half by Esc
TITLE_RUNS = 14
LATEST_END_S = 0.8  # ends are spread over the first this many seconds after the window shows


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class Load:
    """One busy process per processor, at the test's own priority. Each
    spins only while the test lives, so a test killed from outside (a
    time-out) leaves no load behind."""

    def __init__(self):
        count = max(2, len(os.sched_getaffinity(0)))
        spin = "while kill -0 %d 2>/dev/null; do :; done" % os.getpid()
        self.processes = [subprocess.Popen(["sh", "-c", spin]) for _ in range(count)]

    def stop(self):
        for process in self.processes:
            x11.stop_program(process)


def environment(server, program_setting):
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUOREL_")}
    env.update(DISPLAY=server.name, SDL_AUDIODRIVER="dummy", **program_setting)
    return env


def end_once(server, command, directory, env, window_class, how, after_s):
    """Starts the program, ends its window `after_s` seconds after it shows,
    and returns (status, standard error)."""
    program = subprocess.Popen([command], cwd=directory, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
    try:
        window = server.wait_for_window(window_class, TIMEOUT_S, lambda: program.poll() is None)
        if window is None:
            _, err = program.communicate(timeout=TIMEOUT_S)
            raise AssertionError("no %s window; status %s, %r" % (window_class, program.returncode, err))
        time.sleep(after_s)
        if how == "close button":
            server.close_window(window)
        else:
            server.focus(window)
            server.key("Escape")
        _, err = program.communicate(timeout=TIMEOUT_S)
        return program.returncode, err.decode(errors="replace")
    finally:
        x11.stop_program(program)


def endings(server, reader, title, book):
    manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=server.name),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    directory = tempfile.mkdtemp(prefix="window-endings.")
    shutil.copy(book, os.path.join(directory, "QUOREL.TXT"))
    runs = [(reader, environment(server, {"QUOREL_CONSOLE": "window"}), "quorel-reader")] * READER_RUNS
    runs += [(title, environment(server, {"QUOREL_ADAPTER": "vga"}), "quorel-title")] * TITLE_RUNS
    random.seed(19)
    time.sleep(0.5)
    load = Load()
    failures = []
    try:
        for number, (command, env, window_class) in enumerate(runs):
            how = "close button" if number % 2 else "Esc"
            after_s = random.uniform(0, LATEST_END_S)
            status, err = end_once(server, command, directory, env, window_class, how, after_s)
            if status != 0 or err:
                failures.append("%s by %s after %.2f s: status %d, %r"
                                % (os.path.basename(command), how, after_s, status, err[:200]))
    finally:
        load.stop()
        manager.terminate()
        manager.wait()
        shutil.rmtree(directory, ignore_errors=True)
    check(not failures, "%d of %d endings went wrong:\n  %s" % (len(failures), len(runs), "\n  ".join(failures)))
    print("%d windows ended under load, each with status 0 and nothing said" % len(runs))


def main():
    reader, title, book = sys.argv[1:4]
    server, why_not = x11.server_for_test(tools=("openbox",), console_font=True)
    if not server:
        print("SKIP:", why_not)
        return SKIP
    try:
        return outcome("window endings:", "under_load", lambda: endings(server, reader, title, book))
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())
