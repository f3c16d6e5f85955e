#!/usr/bin/env python3
"""The title in a terminal, per way of showing it (sixel, kitty graphics,
half blocks in 24-bit colour) and per terminal size (80x25, 80x30 and
200x60 cells of 8x16 pixels, 80x30 being a text area of 640x480): the bytes the terminal receives for the whole run up to the
final screen, and for the final screen drawn whole (the repaint after a
resize away and back); the real time from the start to the final screen
beside the run's virtual timeline; processor time up to then. Prints rows
"measurement<TAB>figure" for bench/run.

Usage: bench/title_terminal.py <builddir>
"""
import fcntl
import json
import os
import pty
import struct
import subprocess
import sys
import termios
import time

KINDS = ["sixel", "kitty", "blocks"]
SIZES = [(80, 25), (80, 30), (200, 60)]
CELL_W, CELL_H = 8, 16
QUIET_S = 2.5    # without output this long after the timeline: the final screen is in
LIMIT_S = 60.0
EPOCH = "1700000000"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from title_terminal import read_some  # noqa: E402


def virtual_ms(builddir):
    out = subprocess.run([os.path.join(builddir, "bin", "title_bench"), "--benchmark_format=json",
                          "--benchmark_filter=titleInProcess/0$"], check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"][0]["virtual_ms"]


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def set_size(fd, columns, rows, extra=0):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, columns * CELL_W + extra, rows * CELL_H))


def read_until_quiet(fd, quiet_s, limit_s):
    """Bytes until quiet_s without any; (bytes, time of the last one)."""
    got, last, started = b"", time.monotonic(), time.monotonic()
    while time.monotonic() - started < limit_s:
        chunk = read_some(fd, 0.02)
        if chunk is None:
            break
        if chunk:
            got += chunk
            last = time.monotonic()
        elif time.monotonic() - last >= quiet_s:
            break
    return got, last


def measure(title, kind, columns, rows, timeline_s):
    env = {"PATH": "/usr/bin:/bin", "TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
           "COLORTERM": "truecolor", "QUOREL_GRAPHICS": "terminal", "QUOREL_TERMINAL_PICTURE": kind,
           "QUOREL_ADAPTER": "vga", "SOURCE_DATE_EPOCH": EPOCH}
    started = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        set_size(0, columns, rows)
        os.execve(title, [title], env)
    try:
        run = b""
        final_at = started
        # The scene has pauses of two seconds: read on until the timeline
        # is over and the output has stopped.
        while time.monotonic() - started < LIMIT_S:
            got, last = read_until_quiet(fd, QUIET_S, LIMIT_S)
            run += got
            if got:
                final_at = last
            if time.monotonic() - started > timeline_s:
                break
        cpu = cpu_seconds(pid)
        set_size(fd, columns, rows, extra=CELL_W)
        read_until_quiet(fd, 0.5, 5.0)
        set_size(fd, columns, rows)
        whole, _ = read_until_quiet(fd, 0.5, 5.0)
        os.write(fd, b"x")
        read_until_quiet(fd, 0.3, 3.0)
        return len(run), len(whole), final_at - started, cpu
    finally:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        os.close(fd)


def main():
    builddir = os.path.abspath(sys.argv[1])
    title = os.path.join(builddir, "bin", "title")
    timeline_s = virtual_ms(builddir) / 1000
    for kind in KINDS:
        for columns, rows in SIZES:
            run, whole, seconds, cpu = measure(title, kind, columns, rows, timeline_s)
            print("title in a terminal (%s, vga, %dx%d cells of %dx%d): bytes for the run, for the final screen "
                  "whole; start to the final screen beside its %.2f s virtual timeline\t"
                  "%d KB run, %d KB final screen; %.2f s (%+.1f%%), %.2f s cpu"
                  % (kind, columns, rows, CELL_W, CELL_H, timeline_s, run // 1000, whole // 1000, seconds,
                     (seconds / timeline_s - 1) * 100, cpu))
    return 0


if __name__ == "__main__":
    sys.exit(main())
