#!/usr/bin/env python3
"""The reader in its window on a private Xvfb: the time from a key sent
through XTEST to the window's changed pixels, and the processor time of a
wait with nothing blinking. Prints rows "measurement<TAB>figure" for
bench/run; nothing where Xvfb or the console font is missing.

Usage: bench/window_latency.py <builddir> <book>
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11  # noqa: E402

KEYS = 20
FONT = "/usr/share/consolefonts/default8x16.psf.gz"


def changed_after(server, window, before, key, limit_s=2.0):
    """Seconds from the key's press to the first capture that differs."""
    sent = time.monotonic()
    server.key(key)
    while time.monotonic() - sent < limit_s:
        shot = server.capture(window)
        if shot and shot.data != before.data:
            return time.monotonic() - sent, shot
    return None, before


def main():
    builddir, book = (os.path.abspath(path) for path in sys.argv[1:3])
    libraries = x11.load_libraries()
    if not shutil.which("Xvfb") or libraries[0] is None or not os.path.exists(FONT):
        return 0
    server = x11.XServer(*libraries)
    if not server.display:
        return 0
    workdir = tempfile.mkdtemp(prefix="window-bench.")
    program = None
    try:
        shutil.copy(book, os.path.join(workdir, "QUOREL.TXT"))
        env = dict(os.environ, DISPLAY=server.name, QUOREL_CONSOLE="window")
        program = subprocess.Popen([os.path.join(builddir, "bin", "reader")], cwd=workdir, env=env,
                                   stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = server.wait_for_window("quorel-reader", 10, lambda: program.poll() is None)
        if window is None:
            return 0
        server.focus(window)
        time.sleep(1.0)
        shot = server.capture(window)
        # Down and Up repaint the page at once (no roll): the key's whole way
        # through X, SDL, the reader, the renderer and back.
        latencies = []
        for i in range(KEYS):
            latency, shot = changed_after(server, window, shot, "Down" if i % 2 == 0 else "Up")
            if latency is not None:
                latencies.append(latency * 1000)
            time.sleep(0.1)
        time.sleep(1.0)  # the last key's repaint done
        with open("/proc/%d/stat" % program.pid) as f:
            before = sum(int(x) for x in f.read().rsplit(")", 1)[1].split()[11:13])
        time.sleep(3)
        with open("/proc/%d/stat" % program.pid) as f:
            after = sum(int(x) for x in f.read().rsplit(")", 1)[1].split()[11:13])
        if latencies:
            print("reader window: key (XTEST) to changed pixels, Down/Up, Xvfb\t"
                  "median %.1f ms, max %.1f ms over %d keys (capture by XGetImage included)"
                  % (statistics.median(latencies), max(latencies), len(latencies)))
        print("reader window: processor time in 3 s of waiting, nothing blinking\t%d ms"
              % ((after - before) * 1000 // os.sysconf("SC_CLK_TCK")))
        return 0
    finally:
        x11.stop_program(program)
        server.close()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
