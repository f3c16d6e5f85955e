#!/usr/bin/env python3
"""The title program as a user runs it without a window: QUOREL_OUTPUT names a
PNG, the run goes on the virtual clock, keys come from standard input and
its end ends the final wait.

Usage: title_offscreen.py <title binary>
Exit status 0 on success, 1 on failure.
"""
import os
import subprocess
import sys
import tempfile

from title_run import FAILURE_TEXT, environment, png_size

TIMEOUT_S = 20.0

# Adapter -> the mode detection picks.
SCREENS = {"vga": (640, 480), "ega": (640, 350), "mcga": (640, 480),
           "cga": (640, 200), "herc": (720, 348)}


def run(title, settings, stdin=b""):
    return subprocess.run([title], env=environment(settings), input=stdin, capture_output=True,
                          timeout=TIMEOUT_S)


def main():
    title = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as workdir:
        # The default adapter with an output file is VGA; the end of input ends the wait.
        out = os.path.join(workdir, "out.png")
        result = run(title, {"QUOREL_OUTPUT": out})
        if result.returncode != 0:
            failures.append(f"default run: status {result.returncode}, stderr {result.stderr!r}")
        elif png_size(out) != (640, 480):
            failures.append(f"default run: picture size {png_size(out)}, expected (640, 480)")

        for adapter, size in SCREENS.items():
            out = os.path.join(workdir, adapter + ".png")
            # A key other than Esc is dropped by the first poll; the end of input ends the final wait.
            result = run(title, {"QUOREL_OUTPUT": out, "QUOREL_ADAPTER": adapter}, b"x")
            if result.returncode != 0 or png_size(out) != size:
                failures.append(f"{adapter}: status {result.returncode}, size {png_size(out)}")

        # Without an adapter: the message on standard output, a key, status 1, no picture.
        out = os.path.join(workdir, "none.png")
        result = run(title, {"QUOREL_OUTPUT": out, "QUOREL_ADAPTER": "none"}, b"k")
        if result.returncode != 1 or result.stdout != FAILURE_TEXT:
            failures.append(f"none: status {result.returncode}, output {result.stdout!r}")
        if os.path.exists(out):
            failures.append("none: a picture was written although graphics never started")

        # Esc at once: the program ends at the first poll with status 0.
        out = os.path.join(workdir, "esc.png")
        result = run(title, {"QUOREL_OUTPUT": out}, b"\x1b")
        if result.returncode != 0 or png_size(out) != (640, 480):
            failures.append(f"esc: status {result.returncode}, size {png_size(out)}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
