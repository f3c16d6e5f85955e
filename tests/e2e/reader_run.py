"""The reader as the end-to-end tests run it: from a shell in tmux, in a
directory of its own holding the book, with the status the shell prints
when it ends; and the command line of a script of such scenarios.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from scenario import SKIP, check, outcome
from tmux import SHELL, Tmux

# The line `echo "reader ended: $?"` prints, alone on its row.
ENDED = re.compile(r"^reader ended: (\d+)\s*$")

HANG_TIMEOUT_S = 20.0


class Run:
    """The reader started from a shell in tmux, in a fresh directory."""

    def __init__(self, reader, workdir, tmux):
        self.reader, self.workdir, self.tmux = reader, workdir, tmux

    def start(self, redirect="", width=80, height=25, pipe_from="", prefix=""):
        self.open_shell(width, height)
        self.launch(redirect, pipe_from, prefix)

    def open_shell(self, width=80, height=25, shell=SHELL):
        self.tmux.start_shell(self.workdir, width, height, shell)

    def launch(self, redirect="", pipe_from="", prefix=""):
        """`prefix`: settings or a program the reader runs under."""
        command = "%s%s %s" % (prefix, shlex.quote(self.reader), redirect)
        if pipe_from:
            command = "%s | %s" % (pipe_from, command)
        self.tmux.send("clear; %s; echo \"reader ended: $?\"" % command, "Enter")

    def wait_for_page(self, number=1, whole=True):
        """The page number in the bar and, for a whole page rolled in from
        the top, its underlined 23rd line, the last row to be painted."""
        return self.tmux.wait_for("page %d" % number, lambda rows: rows[24].startswith(" Page %3d" % number)
                                  and (not whole or rows[23][1:2] == "_"))

    def ended(self):
        """The status the shell printed. Only a whole line of the result
        counts: the echoed command line holds the same words, and a wrapped
        one may show them before its $? ."""
        def status_in(rows):
            return next((int(m.group(1)) for m in map(ENDED.match, rows) if m), None)
        rows = self.tmux.wait_for("the shell again", lambda rows: status_in(rows) is not None)
        return status_in(rows), rows

    def reader_pid(self):
        shell = self.tmux.pane("pane_pid")
        deadline = time.monotonic() + HANG_TIMEOUT_S
        while time.monotonic() < deadline:
            out = subprocess.run(["ps", "--ppid", shell, "-o", "pid=,comm="], capture_output=True,
                                 text=True).stdout.split()
            if len(out) >= 2:
                return int(out[0])
            time.sleep(0.05)
        raise AssertionError("no reader process under the shell")

    def check_terminal_restored(self):
        """After the reader: the normal screen, a visible cursor, and echo and
        line mode back, as stty reports them in the pane."""
        check(self.tmux.pane("alternate_on") == "0", "normal screen after the reader", self.tmux.rows())
        check(self.tmux.pane("cursor_flag") == "1", "cursor visible after the reader", self.tmux.rows())
        self.tmux.send("clear; stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e icanon -e isig "
                       "| sort | tr '\\n' ' '; echo '<modes'", "Enter")
        rows = self.tmux.wait_for("stty", lambda rows: any(r.endswith("<modes") for r in rows))
        modes = next(r for r in rows if r.endswith("<modes"))
        check(modes.split() == ["echo", "icanon", "isig", "<modes"], "echo and line mode back: " + modes, rows)

    def leave(self):
        """Esc ends the reader with status 0; returns the shell's screen."""
        self.tmux.send("Escape")
        status, rows = self.ended()
        check(status == 0, "status 0 after Esc", rows)
        return rows

    def page_on_and_leave(self):
        """The reader still answers: PgDn shows page 2, Esc ends it with
        status 0 and the terminal restored."""
        self.tmux.send("NPage")
        self.wait_for_page(2)
        self.leave()
        self.check_terminal_restored()

    def check_no_core(self):
        check(not any(name.startswith("core") for name in os.listdir(self.workdir)), "no core file", [])

    def bytes_read(self, pid):
        with open("/proc/%d/io" % pid) as io:
            return next(int(line.split()[1]) for line in io if line.startswith("rchar:"))


def process_ended(pid):
    """Gone, or a zombie that nobody has reaped yet."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def reader_and_book(usage, count=2):
    """The `count` paths of the command line (the reader binary and the book
    first), or the exit status to end with: 2 for a wrong call, SKIP without
    tmux."""
    if len(sys.argv) != count + 1:
        print(usage, file=sys.stderr)
        return 2
    if shutil.which("tmux") is None:
        print("tmux is not installed: skipped")
        return SKIP
    return tuple(os.path.abspath(path) for path in sys.argv[1:])


def run_from_command_line(scenarios, usage, label, book_for=lambda name, book: None):
    """Runs the scenario the command line names, with the reader and the
    book it gives, in a scratch directory: the exit status. `book_for` may
    give a scenario a book of its own (bytes)."""
    if len(sys.argv) != 4 or sys.argv[3] not in scenarios:
        print(usage, "Scenarios:", " ".join(scenarios), file=sys.stderr)
        return 2
    if shutil.which("tmux") is None:
        print("tmux is not installed: skipped")
        return SKIP
    reader, book, name = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="reader_e2e.") as scratch:
        # The reader runs in a directory of its own, so a scenario can make
        # it read-only without taking the tmux socket's directory with it.
        workdir = os.path.join(scratch, "book")
        os.mkdir(workdir)
        own_book = book_for(name, book)
        if own_book is not None:
            write(os.path.join(workdir, "QUOREL.TXT"), own_book)
        else:
            shutil.copy(book, os.path.join(workdir, "QUOREL.TXT"))
        tmux = Tmux(scratch)
        run = Run(reader, workdir, tmux)
        try:
            return outcome(label, name, lambda: scenarios[name](run))
        finally:
            tmux.kill()
