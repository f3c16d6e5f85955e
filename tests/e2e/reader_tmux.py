#!/usr/bin/env python3
"""The reader in a real terminal: tmux runs a shell of 80x25, the shell runs
build/bin/reader in a directory holding the book, and the test reads the
screen back with capture-pane.

Usage: reader_tmux.py <reader binary> <book file>
Exit status 0 on success, 1 on failure, 77 when tmux is not installed.
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT_S = 10.0


class Tmux:
    def __init__(self, workdir):
        self.socket = os.path.join(workdir, "tmux.sock")
        self.env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm-256color")
        self.env.pop("TMUX", None)
        self.env.pop("ESCDELAY", None)

    def run(self, *args, check=True):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                              env=self.env, check=check, capture_output=True, text=True)

    def start(self, workdir):
        self.run("new-session", "-d", "-x", "80", "-y", "25", "-c", workdir,
                 "env", "PS1=$ ", "sh", "-i")
        self.run("set-option", "-g", "status", "off")
        self.run("resize-window", "-x", "80", "-y", "25", check=False)

    def send(self, *keys):
        self.run("send-keys", *keys)

    def rows(self):
        text = self.run("capture-pane", "-p").stdout
        rows = text.split("\n")[:25]
        return rows + [""] * (25 - len(rows))

    def wait_for(self, what, predicate):
        deadline = time.monotonic() + TIMEOUT_S
        while time.monotonic() < deadline:
            rows = self.rows()
            if predicate(rows):
                return rows
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, "\n".join(self.rows())))

    def kill(self):
        self.run("kill-server", check=False)


def check(condition, message, rows):
    if not condition:
        raise AssertionError(message + "; screen:\n" + "\n".join(rows))


def read_the_book(tmux):
    # The page rolls in row by row: wait for its last row, the underlined
    # 23rd line, before looking.
    rows = tmux.wait_for("page 1", lambda rows: rows[24].startswith(" Page   1")
                         and rows[23][1:2] == "_")
    check(rows[0].startswith(" QUOREL:  Lanterns Beyond the Still Lake"), "title bar", rows)
    check(rows[0].rstrip().endswith("Quorel Tavin Orud Ko"), "author in the title bar", rows)
    check("Keys: PgUp PgDn" in rows[24] and "ESC=Exit   Bookmarker=Pg" in rows[24], "key legend", rows)
    # Rows 2 to 24: the shaded side columns around the book's first page.
    check(all(len(r) >= 80 and r[0] == "\u2591" for r in rows[1:24]), "left shade", rows)
    check(rows[1][79] == "\u263b", "position marker on page 1", rows)
    check("LANTERNS BEYOND THE STILL LAKE" in rows[3], "book text on page 1", rows)
    check("Chapter 1:" in rows[11], "chapter heading on page 1", rows)

    tmux.send("NPage")
    tmux.wait_for("page 2", lambda rows: rows[24].startswith(" Page   2"))
    tmux.wait_for("page 2 text", lambda rows: "LANTERNS" not in "".join(rows))

    tmux.send("Escape")
    rows = tmux.wait_for("the shell again", lambda rows: any("reader ended: 0" in r for r in rows))
    check(not any("QUOREL" in r or "Page" in r or "\u2591" in r for r in rows),
          "nothing of the reader left on the screen", rows)
    ended = next(i for i, r in enumerate(rows) if "reader ended: 0" in r)
    tmux.wait_for("a fresh prompt", lambda rows: rows[ended + 1].startswith("$"))


def find_no_book(tmux):
    # The message stays readable on the shell's screen.
    rows = tmux.wait_for("the shell again", lambda rows: any("reader ended: 0" in r for r in rows))
    check(any(r.startswith("Unable to find file QUOREL.TXT") for r in rows), "missing-book message", rows)
    check(any(r.startswith("Program terminated...") for r in rows), "second message line", rows)


def run_scenario(reader, book, scenario):
    """Runs the reader from a shell in a fresh directory (with the book, if
    given) and then the scenario's steps; returns a failure message or None."""
    with tempfile.TemporaryDirectory(prefix="reader_e2e.") as workdir:
        if book:
            shutil.copy(book, os.path.join(workdir, "QUOREL.TXT"))
        tmux = Tmux(workdir)
        try:
            tmux.start(workdir)
            tmux.wait_for("the shell prompt", lambda rows: rows[0].startswith("$"))
            tmux.send("%s; echo \"reader ended: $?\"" % shlex.quote(reader), "Enter")
            scenario(tmux)
        except AssertionError as failure:
            return "%s: %s" % (scenario.__name__, failure)
        finally:
            tmux.kill()
    return None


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


def main():
    args = reader_and_book(__doc__)
    if isinstance(args, int):
        return args
    reader, book = args
    for scenario_book, scenario in ((book, read_the_book), (None, find_no_book)):
        failure = run_scenario(reader, scenario_book, scenario)
        if failure:
            print("FAIL:", failure)
            return 1
    print("reader in tmux: title bar, page 1, PgDn to page 2, Esc back to the shell; missing book")
    return 0


if __name__ == "__main__":
    sys.exit(main())
