#!/usr/bin/env python3
"""The web page (make web) in headless chromium, served from 127.0.0.1:
each program's bytes over the wire, gzipped (what a server that compresses
sends; goal 150 KB); the time from navigation to the first frame (goal
50 ms; the first load, then the median of later ones, from the browser's
cache, from a blank page); a PgDn's last frame beyond its 207 ms of pauses; the title's last
frame against its virtual timeline; and the WebAssembly memory at its peak
(memory only grows; goal 8 MiB). Prints rows "measurement<TAB>figure" for
bench/run; nothing where the page or chromium is missing.

Usage: bench/web_page.py <page dir> <builddir>
"""
import gzip
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# After this folder, whose title_window.py is the benchmark one.
sys.path.append(os.path.join(HERE, "..", "tests", "e2e"))
from chromium import Browser, PageServer, press  # noqa: E402
from scenario import Skipped  # noqa: E402
from title_window import virtual_ms  # noqa: E402

PAGE_FILES = ["index.html"]  # the page's style and script are inlined
PROGRAM_FILES = {"reader": ["reader.js", "reader.wasm", "reader.data"], "title": ["title.js", "title.wasm"]}
NAVIGATIONS = 7
PAGE_DOWNS = 7
ROLL_MS = 23 * 9
QUIET_MS = 400


def gzipped_kb(page_dir, files):
    total = 0
    for name in files:
        with open(os.path.join(page_dir, name), "rb") as f:
            total += len(gzip.compress(f.read(), 9))
    return total / 1000


def settle(browser, after=0):
    browser.wait_for("quorelPage.frames > %d && performance.now() - quorelPage.lastFrameMs > %d"
                     % (after, QUIET_MS), 20)
    return browser.evaluate("quorelPage.frames")


def open_program(browser, url, program):
    """Opens the program from a blank page (so no program of the page is
    unloaded on the way); the time from navigation to its first frame."""
    browser.navigate("about:blank")
    browser.wait_for("location.href === 'about:blank'", 10)
    browser.navigate(url + "?" + program)
    browser.wait_for("document.body && document.body.dataset.state === 'running' && quorelPage.frames > 0", 20)
    return browser.evaluate("quorelPage.navigationToFirstFrameMs")


def wasm_mib(browser):
    return browser.evaluate("HEAP8.buffer.byteLength") / (1 << 20)


def measure_reader(browser, url):
    first = [open_program(browser, url, "reader") for _ in range(NAVIGATIONS)]
    frames = settle(browser)
    browser.evaluate("document.addEventListener('keydown', () => { window.keyAt = performance.now(); }, true)")
    beyond = []
    for _ in range(PAGE_DOWNS):
        press(browser, "PageDown")
        frames = settle(browser, frames)
        beyond.append(browser.evaluate("quorelPage.lastFrameMs - window.keyAt") - ROLL_MS)
    return first, beyond, wasm_mib(browser)


def measure_title(browser, url, timeline_ms):
    open_program(browser, url, "title")
    browser.wait_for("performance.now() - quorelPage.mainStartedMs > %d" % (timeline_ms + 500),
                     timeline_ms / 1000 + 30)
    settle(browser)
    return browser.evaluate("quorelPage.lastFrameMs - quorelPage.mainStartedMs"), wasm_mib(browser)


def main():
    page_dir, builddir = sys.argv[1:3]
    if not os.path.exists(os.path.join(page_dir, "index.html")):
        return 0
    rows = []
    for program, files in PROGRAM_FILES.items():
        rows.append(("web: %s over the wire, gzipped (goal 150 KB)" % program,
                     "%.1f KB (page %.1f, program %.1f)" % (gzipped_kb(page_dir, PAGE_FILES + files),
                                                           gzipped_kb(page_dir, PAGE_FILES),
                                                           gzipped_kb(page_dir, files))))
    server = PageServer(page_dir)
    try:
        with Browser() as browser:
            first, beyond, reader_mib = measure_reader(browser, server.url)
            timeline_ms = virtual_ms(builddir, "vga")
            title_ms, title_mib = measure_title(browser, server.url, timeline_ms)
    except Skipped:
        return 0
    finally:
        server.close()
    rows += [
        ("web: reader, navigation to first frame (goal 50 ms)",
         "%.0f ms first load, median %.0f ms of %d later" % (first[0], statistics.median(first[1:]),
                                                               len(first) - 1)),
        ("web: reader, PgDn's last frame beyond its 207 ms", "median %.0f ms (%.0f to %.0f)"
         % (statistics.median(beyond), min(beyond), max(beyond))),
        ("web: title, last frame against its timeline", "%.0f ms, virtual %.0f ms (%+.1f%%)"
         % (title_ms, timeline_ms, 100.0 * (title_ms - timeline_ms) / timeline_ms)),
        ("web: wasm memory at its peak (goal 8 MiB)", "reader %.1f MiB, title %.1f MiB" % (reader_mib, title_mib)),
    ]
    for name, figure in rows:
        print("%s\t%s" % (name, figure))
    return 0


if __name__ == "__main__":
    sys.exit(main())
