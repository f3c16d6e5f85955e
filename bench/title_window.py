#!/usr/bin/env python3
"""The title in its window on a private Xvfb, as a user runs it: the real
time from the start of the process to the final screen in the window (the
prompt drawn), beside the run's virtual timeline; its processor time, peak
threads and peak memory (VmHWM) up to then. Prints rows
"measurement<TAB>figure" for bench/run; nothing where Xvfb or libX11 is
missing.

Usage: bench/title_window.py <builddir> [adapter...]
"""
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import x11  # noqa: E402

ADAPTERS = ["vga", "ega", "herc"]
# The benchmark's index of each adapter in titleInProcess (title_bench.cpp).
BENCH_INDEX = {"vga": 0, "ega": 1, "mcga": 2, "cga": 3, "herc": 4}
SAMPLE_S = 0.01
LOOK_FROM = 0.95  # of the timeline
LIMIT_S = 30.0


def prompt_shown(shown):
    """The prompt, the last of the lettering, is in the window: lit pixels
    in its band under the scene (light red, or white on two colours)."""
    band = [(x, y) for y in range(455, 471, 2) for x in range(240, 400, 2)]
    return sum(1 for colour in shown(band) or [] if colour != 0) >= 20


def virtual_ms(builddir, adapter):
    """The run's length on the virtual clock, up to the final key wait."""
    out = subprocess.run([os.path.join(builddir, "bin", "title_bench"), "--benchmark_format=json",
                          "--benchmark_filter=titleInProcess/%d$" % BENCH_INDEX[adapter]],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"][0]["virtual_ms"]


def status_field(pid, name):
    with open("/proc/%d/status" % pid) as status:
        return next(int(line.split()[1]) for line in status if line.startswith(name + ":"))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(server, title, adapter, timeline_s):
    """(seconds to the final screen, processor seconds, peak threads, VmHWM
    KiB), all up to the moment the final screen is seen; None when it never
    is. The window is read back only near the end of the timeline, so that
    the reading does not load the X server while the title draws."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUOREL_")}
    env.update(DISPLAY=server.name, QUOREL_ADAPTER=adapter, SDL_AUDIODRIVER="dummy")
    started = time.monotonic()
    program = subprocess.Popen([title], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = server.wait_for_window("quorel-title", LIMIT_S, lambda: program.poll() is None)
        shown = lambda points: server.colours_at(window, points)
        threads = 0
        while window and time.monotonic() - started < LIMIT_S and program.poll() is None:
            threads = max(threads, status_field(program.pid, "Threads"))
            if time.monotonic() - started > LOOK_FROM * timeline_s and prompt_shown(shown):
                seconds = time.monotonic() - started
                return seconds, cpu_seconds(program.pid), threads, status_field(program.pid, "VmHWM")
            time.sleep(SAMPLE_S)
        return None
    finally:
        x11.stop_program(program)


def main():
    builddir = os.path.abspath(sys.argv[1])
    adapters = sys.argv[2:] or ADAPTERS
    libraries = x11.load_libraries()
    if not shutil.which("Xvfb") or libraries[0] is None:
        return 0
    server = x11.XServer(*libraries)
    if not server.display:
        return 0
    try:
        for adapter in adapters:
            timeline_s = virtual_ms(builddir, adapter) / 1000
            figures = measure(server, os.path.join(builddir, "bin", "title"), adapter, timeline_s)
            if figures is None:
                print("title window (%s): start to the final screen\tnot reached" % adapter)
                continue
            seconds, cpu, threads, peak = figures
            print("title window (%s), Xvfb: start to the final screen, beside its %.2f s virtual timeline\t"
                  "%.2f s (%+.1f%%), %.2f s cpu, %d threads at most, VmHWM %.1f MB"
                  % (adapter, timeline_s, seconds, (seconds / timeline_s - 1) * 100, cpu, threads,
                     peak / 1024))
        return 0
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())
