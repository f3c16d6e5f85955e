#!/usr/bin/env python3
"""What tmux draws from the reader's bytes is the reader's own screen: after
the start and after every key of a long stream, each cell of tmux's pane
(glyph, text colour, background, blink) and the cursor are those of the cell
model, which reader_model prints for the same keys from the headless
console. Run once with TERM=xterm-256color and once with TERM=tmux-256color
inside the pane, each with the other's strings.

Usage: reader_screens_tmux.py <reader> <reader_model> <book file>
Exit status 0 on success, 1 on failure, 77 when tmux is not installed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from reader_run import reader_and_book
from tmux import Tmux

SETTLE_S = 5.0

# tmux's key names and the PC's codes the reader reads for them.
KEYS = {
    "NPage": "0051", "PPage": "0049", "Down": "0050", "Up": "0048", "Home": "0047", "End": "004f",
    "F1": "003b", "F2": "003c", "F3": "003d", "F4": "003e", "F5": "003f", "F6": "0040",
    "F7": "0041", "F8": "0042", "F9": "0043", "F10": "0044", "F11": "0085",
    "Enter": "0d", "BSpace": "08", "Escape": "1b",
}
STREAM = (["NPage", "NPage", "NPage", "Down", "Down", "Down", "Up", "PPage", "End", "Up", "Home",
           "F1", "F5", "F6", "F7", "F8", "F1", "NPage", "F2", "1", "2", "BSpace", "5", "Enter",
           "F3", "l", "a", "k", "e", "Enter", "Enter", "Escape", "F10", "Down", "F11", "F4", "X",
           "Enter", "Enter", "F9", "PPage", "Down", "Down", "End", "Home"])

# DOS colour numbers in the terminal's order (DOS 1 is blue, the terminal's 4).
ANSI_OF_DOS = [0, 4, 2, 6, 1, 5, 3, 7]


def model_screens(model, workdir, stream):
    codes = [KEYS[k] if k in KEYS else "%02x" % ord(k) for k in stream]
    out = subprocess.run([model] + codes, cwd=workdir, check=True, capture_output=True).stdout.decode("utf-8")
    lines = out.split("\n")
    screens = []
    at = 0
    while at < len(lines) and lines[at].startswith("screen "):
        glyphs = lines[at + 1:at + 26]
        attrs = lines[at + 26:at + 51]
        column, row, shown = (int(v) for v in lines[at + 51].split()[1:])
        cells = []
        for text, attr_hex in zip(glyphs, attrs):
            row_cells = []
            for i, glyph in enumerate(text):
                attr = int(attr_hex[2 * i:2 * i + 2], 16)
                fg = ANSI_OF_DOS[attr & 7] + (attr & 8)
                bg = ANSI_OF_DOS[(attr >> 4) & 7]
                row_cells.append((glyph, fg, bg, bool(attr & 0x80)))
            cells.append(row_cells)
        screens.append((cells, (column, row) if shown else None))
        at += 52
    return screens


def pane_cells(text):
    """The cells of capture-pane -e: each (glyph, fg, bg, blink), colours
    as terminal colour numbers (None for the terminal's own). The attributes
    carry on from one row to the next."""
    rows = []
    fg = bg = None
    blink = False
    for line in text.split("\n")[:25]:
        cells = []
        for part in re.split(r"(\x1b\[[0-9;]*m)", line):
            if part.startswith("\x1b["):
                params = [int(p) if p else 0 for p in part[2:-1].split(";")]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p == 0:
                        fg = bg = None
                        blink = False
                    elif p == 5:
                        blink = True
                    elif p == 25:
                        blink = False
                    elif 30 <= p <= 37:
                        fg = p - 30
                    elif 90 <= p <= 97:
                        fg = p - 90 + 8
                    elif p == 39:
                        fg = None
                    elif 40 <= p <= 47:
                        bg = p - 40
                    elif 100 <= p <= 107:
                        bg = p - 100 + 8
                    elif p == 49:
                        bg = None
                    elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                        if p == 38:
                            fg = params[i + 2]
                        else:
                            bg = params[i + 2]
                        i += 2
                    i += 1
                continue
            for glyph in part:
                cells.append((glyph, fg, bg, blink))
        rows.append(cells)
    return rows + [[] for _ in range(25 - len(rows))]


def differences(pane, model):
    """Where the pane shows something else than the model: blanks compare by
    their background alone (their text colour never shows), and tmux leaves
    out the blanks at a row's end, whose colour it does not report."""
    found = []
    for row, (shown, wanted) in enumerate(zip(pane, model), 1):
        for column, want in enumerate(wanted, 1):
            if column > len(shown):
                if want[0] not in " ":
                    found.append("row %d column %d: %r missing" % (row, column, want[0]))
                continue
            got = shown[column - 1]
            if want[0] == " " and got[0] == " ":
                same = got[2] == want[2]
            else:
                same = got == want
            if not same:
                found.append("row %d column %d: %r, wanted %r" % (row, column, got, want))
    return found


def pane_cursor(tmux):
    """The cursor's column and row from 1, or None when it is hidden."""
    x, y, flag = tmux.run("display-message", "-p", "#{cursor_x} #{cursor_y} #{cursor_flag}").stdout.split()
    return (int(x) + 1, int(y) + 1) if flag == "1" else None


def settle_on(tmux, model_screen):
    """What still differs from the model's screen once the pane stops
    changing towards it, or after SETTLE_S: nothing when they agree."""
    cells, cursor = model_screen
    deadline = time.monotonic() + SETTLE_S
    while True:
        found = differences(pane_cells(tmux.run("capture-pane", "-p", "-e", "-N").stdout), cells)
        got_cursor = pane_cursor(tmux)
        if not found and got_cursor == cursor:
            return []
        if time.monotonic() > deadline:
            if got_cursor != cursor:
                found.append("cursor %r, wanted %r" % (got_cursor, cursor))
            return found
        time.sleep(0.03)


def run(reader, model, book, term):
    with tempfile.TemporaryDirectory(prefix="reader_screens.") as workdir:
        model_dir = os.path.join(workdir, "model")
        pane_dir = os.path.join(workdir, "pane")
        for d in (model_dir, pane_dir):
            os.mkdir(d)
            shutil.copy(book, os.path.join(d, "QUOREL.TXT"))
        screens = model_screens(model, model_dir, STREAM)
        if len(screens) != len(STREAM) + 1:
            return ["reader_model gave %d screens for %d keys" % (len(screens), len(STREAM))]
        tmux = Tmux(workdir)
        try:
            tmux.start(pane_dir, ("env", "-u", "ESCDELAY", "TERM=" + term, reader))
            for index, key in enumerate([None] + STREAM):
                if key is not None:
                    tmux.send(key)
                found = settle_on(tmux, screens[index])
                if found:
                    after = "the start" if key is None else "key %d (%s)" % (index, key)
                    return ["%s, after %s: %s" % (term, after, line) for line in found[:12]]
        finally:
            tmux.kill()
    return []


def main():
    args = reader_and_book(__doc__, 3)
    if isinstance(args, int):
        return args
    reader, model, book = args
    failures = []
    for term in ("xterm-256color", "tmux-256color"):
        failures += run(reader, model, book, term)
    for line in failures:
        print("FAIL:", line)
    if failures:
        return 1
    print("reader in tmux: the model's screen after the start and each of %d keys, "
          "on xterm-256color and tmux-256color" % len(STREAM))
    return 0


if __name__ == "__main__":
    sys.exit(main())
