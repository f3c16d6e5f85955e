#!/usr/bin/env python3
"""Both programs with a broken window module beside them: cut short at
several points, a FIFO in its place, or not to be found without /proc
(while one that would load waits in LD_LIBRARY_PATH). Each program ends at
once with status 1 and one line naming the module and what is wrong with
it; none is killed by a signal, none hangs, none loads a module by its bare
name. The reader asked for its window in a terminal shows the book there
instead, after the same line.

Usage: window_module.py <reader> <title> <book> <scenario>
Exit status 0 on success, 1 on failure, 77 when it cannot run here.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import x11
from scenario import SKIP, Skipped, outcome
from tmux import Tmux

TIMEOUT_S = 15.0
MODULE = os.path.join("lib", "quorel", "modules", "quorel-window.so")


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class Install:
    """The two programs copied into a prefix of their own, with whatever the
    scenario puts where their window module belongs."""

    def __init__(self, reader, title):
        self.prefix = tempfile.mkdtemp(prefix="window-module.")
        self.built_module = os.path.join(os.path.dirname(os.path.dirname(reader)), MODULE)
        os.makedirs(os.path.join(self.prefix, "bin"))
        os.makedirs(os.path.dirname(self.module()))
        self.programs = {}
        for program in (reader, title):
            name = os.path.basename(program)
            self.programs[name] = os.path.join(self.prefix, "bin", name)
            shutil.copy(program, self.programs[name])

    def module(self):
        return os.path.join(self.prefix, MODULE)

    def run(self, server, name, settings, wrapper=()):
        """Runs a program without a terminal, in a folder with no book (the
        window must fail before the book matters); (status, stderr lines)."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("QUOREL_")}
        env.update(DISPLAY=server.name, SDL_AUDIODRIVER="dummy", **settings)
        try:
            result = subprocess.run([*wrapper, self.programs[name]], cwd=self.prefix, env=env,
                                    stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT_S,
                                    start_new_session=True)
        except subprocess.TimeoutExpired:
            raise AssertionError("%s %s hung" % (name, settings))
        return result.returncode, [line for line in result.stderr.decode(errors="replace").splitlines() if line]

    def remove(self):
        shutil.rmtree(self.prefix, ignore_errors=True)


# Each program as a desktop starts it, and the reader's window asked for.
RUNS = [("reader", {}, "reader: cannot show the screen in a window: "),
        ("reader", {"QUOREL_CONSOLE": "window"}, "reader: cannot show the screen in a window: "),
        ("title", {}, "title: no graphics: ")]


def check_each_ends_with_one_line(install, server, expected_end, wrapper=()):
    for name, settings, opening in RUNS:
        status, lines = install.run(server, name, settings, wrapper)
        check(status == 1, "%s %s: status 1: %d %r" % (name, settings, status, lines))
        check(len(lines) == 1 and lines[0].startswith(opening) and lines[0].endswith(expected_end),
              "%s %s: one line ending %r: %r" % (name, settings, expected_end, lines))


def truncated(install, server, book):
    with open(install.built_module, "rb") as f:
        whole = f.read()
    for kept in (40, 1000, len(whole) // 2, len(whole) - 1):
        with open(install.module(), "wb") as f:
            f.write(whole[:kept])
        check_each_ends_with_one_line(
            install, server, "window module %s is damaged: %d bytes where its headers promise %d"
            % (install.module(), kept, len(whole)) if kept >= 64 else
            "window module %s is damaged: shorter than an ELF header" % install.module())


def fifo(install, server, book):
    os.mkfifo(install.module())
    check_each_ends_with_one_line(install, server, "window module %s is not a regular file" % install.module())


def without_proc(install, server, book):
    """Without /proc the programs cannot tell where they are installed: the
    window is not offered, though a module that would load is in
    LD_LIBRARY_PATH."""
    if not shutil.which("unshare") or os.geteuid() != 0:
        raise Skipped("needs root and unshare to hide /proc")
    library_path = tempfile.mkdtemp(prefix="library-path.")
    shutil.copy(install.built_module, library_path)
    try:
        probe = subprocess.run(["unshare", "-m", "sh", "-c", "umount -l /proc && ! test -e /proc/self/exe"],
                               capture_output=True)
        if probe.returncode != 0:
            raise Skipped("cannot unmount /proc here: %r" % probe.stderr)
        wrapper = ["unshare", "-m", "sh", "-c", 'umount -l /proc && exec env LD_LIBRARY_PATH="$0" "$1"',
                   library_path]
        check_each_ends_with_one_line(install, server, "the window module cannot be found: "
                                      "the program's own path is unknown (is /proc mounted?)", wrapper)
    finally:
        shutil.rmtree(library_path, ignore_errors=True)


def truncated_with_a_terminal(install, server, book):
    """QUOREL_CONSOLE=window in a terminal: the line, then the book in the
    terminal, as without the window's font."""
    if not shutil.which("tmux"):
        raise Skipped("needs tmux")
    with open(install.built_module, "rb") as f:
        whole = f.read()
    with open(install.module(), "wb") as f:
        f.write(whole[:4096])
    shutil.copy(book, os.path.join(install.prefix, "QUOREL.TXT"))
    errors = os.path.join(install.prefix, "stderr")
    tmux = Tmux(install.prefix)
    try:
        tmux.start(install.prefix, ("sh", "-c", 'DISPLAY="$0" QUOREL_CONSOLE=window "$1" 2>"$2"; echo "ended: $?";'
                                    ' sleep 60', server.name, install.programs["reader"], errors))
        tmux.wait_for("the book in the terminal", lambda rows: rows[24].startswith(" Page   1"))
        tmux.send("Escape")
        tmux.wait_for("the reader's end", lambda rows: any("ended: 0" in row for row in rows))
    finally:
        tmux.kill()
    with open(errors) as f:
        lines = f.read().splitlines()
    check(lines == ["reader: cannot show the screen in a window: the window module %s is damaged: 4096 bytes "
                    "where its headers promise %d" % (install.module(), os.path.getsize(install.built_module))],
          "one line before the terminal took over: %r" % lines)


SCENARIOS = {"truncated": truncated, "fifo": fifo, "without_proc": without_proc,
             "truncated_with_a_terminal": truncated_with_a_terminal}


def main():
    reader, title, book, name = sys.argv[1:5]
    server, why_not = x11.server_for_test(console_font=True)
    if not server:
        print("SKIP:", why_not)
        return SKIP
    install = Install(os.path.abspath(reader), os.path.abspath(title))
    try:
        return outcome("window module:", name, lambda: SCENARIOS[name](install, server, book))
    finally:
        install.remove()
        server.close()


if __name__ == "__main__":
    sys.exit(main())
