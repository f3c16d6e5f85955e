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
import sys
import tempfile

from reader_run import reader_and_book
from scenario import check
from tmux import Tmux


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
            tmux.start_shell(workdir)
            tmux.send("%s; echo \"reader ended: $?\"" % shlex.quote(reader), "Enter")
            scenario(tmux)
        except AssertionError as failure:
            return "%s: %s" % (scenario.__name__, failure)
        finally:
            tmux.kill()
    return None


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
