#!/usr/bin/env python3
"""The bookmark across two runs in a real terminal: tmux runs the reader, F10
bookmarks page 3, Esc ends it, and the next start opens page 3 under the
bookmark banner.

Usage: bookmark_tmux.py <reader binary> <book file>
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

BANNER = "B   O   O   K   M   A   R   K   E   R"


def start_reader(tmux, reader, run):
    tmux.send("clear; %s; echo \"reader run %d ended: $?\"" % (shlex.quote(reader), run), "Enter")


def end_reader(tmux, run):
    tmux.send("Escape")
    tmux.wait_for("the shell after run %d" % run,
                  lambda rows: any("reader run %d ended: 0" % run in r for r in rows))


def main():
    args = reader_and_book(__doc__)
    if isinstance(args, int):
        return args
    reader, book = args

    with tempfile.TemporaryDirectory(prefix="bookmark_e2e.") as workdir:
        shutil.copy(book, os.path.join(workdir, "QUOREL.TXT"))
        tmux = Tmux(workdir)
        try:
            tmux.start_shell(workdir)

            start_reader(tmux, reader, 1)
            tmux.wait_for("page 1", lambda rows: rows[24].startswith(" Page   1"))
            tmux.send("NPage")
            tmux.wait_for("page 2", lambda rows: rows[24].startswith(" Page   2"))
            tmux.send("NPage")
            tmux.wait_for("page 3", lambda rows: rows[24].startswith(" Page   3"))
            tmux.send("F10")
            rows = tmux.wait_for("the bookmark on page 3",
                                 lambda rows: "Bookmarker=Pg 3" in rows[24])
            check(BANNER in rows[0], "bookmark banner in the top bar", rows)
            with open(os.path.join(workdir, "BOOKMARK"), "rb") as f:
                stored = f.read()
            check(stored == b"\x03", "BOOKMARK holds the byte 3, not %r" % stored, rows)
            end_reader(tmux, 1)

            start_reader(tmux, reader, 2)
            rows = tmux.wait_for("page 3 at the next start",
                                 lambda rows: rows[24].startswith(" Page   3"))
            check(BANNER in rows[0], "bookmark banner at the next start", rows)
            check("Bookmarker=Pg 3" in rows[24], "bookmarked page in the key bar", rows)
            end_reader(tmux, 2)
        except AssertionError as failure:
            print("FAIL:", failure)
            return 1
        finally:
            tmux.kill()
    print("bookmark in tmux: F10 on page 3, Esc, the next start opens page 3")
    return 0


if __name__ == "__main__":
    sys.exit(main())
