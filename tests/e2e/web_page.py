#!/usr/bin/env python3
"""The web page (make web) in headless chromium, driven over its DevTools
protocol: the reader's screens against the native renderer's pictures of
the same keys, the bookmark kept across a reload, the title's final screen
against its off-screen picture and its timeline, frames that keep coming
during a page roll, a flood of keys held to the PC's 15, the canvas in device pixels and full screen, and the
page's ended and error states.

Usage: web_page.py <page dir> <reader-picture> <title> <title_timeline> <book> <scenario>
Exit status 0 on success, 1 on failure, 77 when the scenario cannot run here.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from chromium import Browser, PageServer, canvas_rgba, press, type_text
from pictures import check, matches_scaled, read_png
from scenario import Skipped, outcome
from title_run import environment

# The title's stars follow the clock; the same second gives the same sky.
EPOCH_S = 1798146000
QUIET_MS = 400


class Tools:
    def __init__(self, argv):
        self.page_dir, self.picture, self.title, self.timeline, self.book = argv


def frames_settled(browser, after=0, timeout=15.0):
    """Waits until a frame after the `after`th has been shown and none has
    come for QUIET_MS; the number of frames shown."""
    browser.wait_for("quorelPage.frames > %d && performance.now() - quorelPage.lastFrameMs > %d"
                     % (after, QUIET_MS), timeout, "the page's frames to settle")
    return browser.evaluate("quorelPage.frames")


def page_state(browser):
    return browser.evaluate("[document.body.dataset.state, document.getElementById('state-text').textContent]")


def frame_pixels(browser):
    """The frame the program last showed, as rows of (r, g, b)."""
    width, height, rgba = canvas_rgba(browser, "quorelPage.frameCanvas")
    return width, height, [[tuple(rgba[(y * width + x) * 4:(y * width + x) * 4 + 3]) for x in range(width)]
                           for y in range(height)]


def differing_pixels(picture, shown):
    (pw, ph, prows), (sw, sh, srows) = picture, shown
    check((pw, ph) == (sw, sh), "a frame of %dx%d, not %dx%d" % (pw, ph, sw, sh))
    return sum(1 for y in range(ph) for x in range(pw) if prows[y][x] != srows[y][x])


def canvas_picture(browser):
    """The picture in the page's canvas: its rectangle and its pixels as rows
    of (r, g, b), and whether everything around it is black."""
    x, y, width, height = browser.evaluate("""(() => {
        const f = quorelPage.frameCanvas, c = document.getElementById('screen'), at = Module._malloc(28);
        Module._quorel_canvas_layout(f.width, f.height, c.width, c.height, at);
        const l = Array.from(HEAP32.subarray(at >> 2, (at >> 2) + 4)); Module._free(at); return l; })()""")
    cw, ch, rgba = canvas_rgba(browser, "document.getElementById('screen')")

    def pixel(px, py):
        at = (py * cw + px) * 4
        return tuple(rgba[at:at + 3])

    rows = [[pixel(px, py) for px in range(x, x + width)] for py in range(y, y + height)]
    border = [pixel(px, py) for py in range(0, ch, 7) for px in range(0, cw, 7)
              if not (x <= px < x + width and y <= py < y + height)]
    return (x, y, width, height), (width, height, rows), all(p == (0, 0, 0) for p in border)


def expected_reader_screen(tools, workdir, keys):
    """The native renderer's picture of the reader's screen after `keys`
    (hex of key codes)."""
    path = os.path.join(workdir, "expected-%s.png" % (keys or "start"))
    subprocess.run([tools.picture] + (["--keys", keys] if keys else []) + [tools.book, path], check=True)
    return read_png(path)


def open_program(browser, url, program):
    browser.navigate(url + "?" + program)
    browser.wait_for("document.body && document.body.dataset.state === 'running'", 20, "the page to run")
    return frames_settled(browser)


def check_frame(browser, tools, workdir, keys, what):
    bad = differing_pixels(expected_reader_screen(tools, workdir, keys), frame_pixels(browser))
    check(bad == 0, "%s: %d pixels differ from the renderer's picture of the same screen" % (what, bad))


def reader_first_page(browser, url, tools, workdir):
    open_program(browser, url, "reader")
    check_frame(browser, tools, workdir, "", "the first page")
    # In the canvas at 1x: 720x540, the columns whole, the rows' stretch
    # smoothed, black around it.
    rect, shown, black_around = canvas_picture(browser)
    check(rect[2:] == (720, 540), "a 4:3 picture of 720x540 at 1x: %s" % (rect,))
    check(black_around, "black around the picture")
    expected = expected_reader_screen(tools, workdir, "")
    bad = matches_scaled(expected, shown)
    check(bad == 0, "%d pixels of the canvas are not the frame scaled" % bad)


# Each step: the keys pressed, and the hex of all key codes so far for the
# native picture of the screen they lead to.
F1, F2, F3, F10, ENTER, ESC = "003b", "003c", "003d", "0044", "0d", "1b"
SEARCH = "lake"
SEARCH_HEX = "".join("%02x" % ord(c) for c in SEARCH)


def reader_keys(browser, url, tools, workdir):
    frames = open_program(browser, url, "reader")
    steps = [
        ("the options panel (F1)", [("F1",)], F1),
        ("page 7 (F2 7 Enter)", [("F2",), ("text", "7"), ("Enter",)], F1 + F2 + "37" + ENTER),
        ("a search stop with its marks (F3)", [("F3",), ("text", SEARCH), ("Enter",)],
         F1 + F2 + "37" + ENTER + F3 + SEARCH_HEX + ENTER),
        ("the bookmark placed (Esc, F10)", [("Escape",), ("F10",)],
         F1 + F2 + "37" + ENTER + F3 + SEARCH_HEX + ENTER + ESC + F10),
    ]
    for what, presses, keys in steps:
        for step in presses:
            if step[0] == "text":
                type_text(browser, step[1])
            else:
                press(browser, step[0])
        frames = frames_settled(browser, frames)
        check_frame(browser, tools, workdir, keys, what)
    bookmarked = frame_pixels(browser)

    # Written back at once: a reload opens the book on the bookmark.
    open_program(browser, url, "reader")
    check(differing_pixels(bookmarked, frame_pixels(browser)) == 0,
          "after a reload the reader opens on the bookmarked page as it was shown")
    check(page_state(browser)[0] == "running", "running after the reload")

    frames = browser.evaluate("quorelPage.frames")
    press(browser, "Escape")
    browser.wait_for("document.body.dataset.state === 'ended'", 10, "the ended state after Esc")
    state, text = page_state(browser)
    check("ended" in text, "the ended state says so: %r" % text)
    check(browser.evaluate("quorelPage.status") == 0, "the reader ended with status 0")
    check(browser.evaluate("!document.getElementById('start-again').hidden"), "a way to start again")
    # Enter starts the reader again.
    press(browser, "Enter")
    browser.wait_for("document.body.dataset.state === 'running' && quorelPage.frames > 0", 20,
                     "the reader started again by Enter")


def reader_roll_never_freezes(browser, url, tools, workdir):
    frames = open_program(browser, url, "reader")
    browser.evaluate("""(() => {
        window.rollGaps = []; let last = performance.now();
        const tick = (t) => { window.rollGaps.push(t - last); last = t; requestAnimationFrame(tick); };
        requestAnimationFrame(tick);
        document.addEventListener('keydown', () => { window.keyAt = performance.now(); }, true);
        return true; })()""")
    time.sleep(0.2)
    # A page that freezes for a roll does so at every roll; a machine busy
    # with other work can stretch one roll's frames now and then. So up to
    # three rolls, and the smoothest of them counts.
    longest_gaps = []
    for rolls in range(1, 4):
        browser.evaluate("window.rollGaps = []")
        press(browser, "PageDown")
        frames_settled(browser, frames)
        gaps, roll_ms = browser.evaluate("[window.rollGaps, quorelPage.lastFrameMs - window.keyAt]")
        check(roll_ms >= 207, "the page rolls in over its 23 pauses of 9 ms: %.0f ms" % roll_ms)
        longest_gaps.append(max(gaps))
        if max(gaps) <= 50:
            break
    check(min(longest_gaps) <= 50, "no gap between the page's animation frames over 50 ms in one of "
          "three rolls: their longest gaps %s ms" % [round(gap) for gap in longest_gaps])
    check_frame(browser, tools, workdir, "0051" * rolls, "page %d (PgDn)" % (rolls + 1))


def flood_of_keys(browser, url, tools, workdir):
    # 40 PgDn at once: the first rolls its page in while the others wait,
    # 15 at the most as in the PC's keyboard buffer; the rest are dropped.
    frames = open_program(browser, url, "reader")
    sending = time.monotonic()
    for _ in range(40):
        press(browser, "PageDown")
    # Each page rolled in while the keys were still coming made room for one more.
    rolled_meanwhile = int((time.monotonic() - sending) / 0.207)
    frames_settled(browser, frames, timeout=30)
    shown = frame_pixels(browser)
    for taken in range(1, 41):
        if differing_pixels(expected_reader_screen(tools, workdir, "0051" * taken), shown) == 0:
            break
    else:
        raise AssertionError("the screen is none of 1 to 40 PgDn")
    check(16 <= taken <= 16 + rolled_meanwhile,
          "PgDn taken %d times of 40: the first, the 15 the buffer holds and %d more for the pages rolled "
          "while the keys came" % (taken, rolled_meanwhile))


def title_final_screen(browser, url, tools, workdir):
    # The page's clock starts at EPOCH_S when the program starts, as the
    # off-screen run's does with SOURCE_DATE_EPOCH: the same stars.
    browser.page("Page.addScriptToEvaluateOnNewDocument", {"source": """(() => {
        const realNow = Date.now;
        Date.now = () => {
            const page = window.quorelPage;
            if (!page || page.mainStartedMs === null) return realNow();
            return %d + (performance.now() - page.mainStartedMs); }; })()""" % (EPOCH_S * 1000)})
    timeline_ms = int(subprocess.run([tools.timeline], check=True, capture_output=True, text=True).stdout)
    expected = os.path.join(workdir, "title.png")
    env = environment({"SOURCE_DATE_EPOCH": str(EPOCH_S), "QUOREL_OUTPUT": expected})
    subprocess.run([tools.title], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True,
                   timeout=30)

    browser.navigate(url + "?title")
    browser.wait_for("document.body.dataset.state === 'running'", 20, "the title to run")
    browser.wait_for("performance.now() - quorelPage.mainStartedMs > %d" % (timeline_ms + 500),
                     timeline_ms / 1000 + 20, "the title's timeline to pass")
    frames_settled(browser)
    last_ms = browser.evaluate("quorelPage.lastFrameMs - quorelPage.mainStartedMs")
    check(abs(last_ms - timeline_ms) <= 0.02 * timeline_ms,
          "the last frame at %.0f ms, its timeline %d ms: within 2%%" % (last_ms, timeline_ms))
    rect, shown, black_around = canvas_picture(browser)
    check(rect[2:] == (640, 480), "VGA at 1x is 640x480 in the canvas: %s" % (rect,))
    check(black_around, "black around the picture")
    bad = differing_pixels(read_png(expected), shown)
    check(bad == 0, "%d pixels of the final screen differ from the off-screen picture" % bad)

    press(browser, "Enter")
    browser.wait_for("document.body.dataset.state === 'ended'", 10, "the ended state after a key")
    _, after, _ = canvas_picture(browser)
    check(differing_pixels(shown, after) == 0, "the last screen stays in the canvas")


def device_pixels_and_full_screen(browser, url, tools, workdir):
    # At a device pixel ratio of 2 the canvas has the screen's own pixels and
    # the picture the largest whole factor of them: 2x.
    browser.page("Emulation.setDeviceMetricsOverride",
                 {"width": 1024, "height": 768, "deviceScaleFactor": 2, "mobile": False})
    open_program(browser, url, "reader")
    css, device = browser.evaluate("""(() => { const c = document.getElementById('screen'), box = c.getBoundingClientRect();
        return [[box.width, box.height], [c.width, c.height]]; })()""")
    check(all(abs(d - 2 * c) <= 1 for d, c in zip(device, css)),
          "the canvas in device pixels: %s for %s" % (device, css))
    rect, _, black_around = canvas_picture(browser)
    check(rect[2:] == (1440, 1080), "the picture at 2x in device pixels: %s" % (rect,))
    check(black_around, "black around the picture")
    # Alt+Enter fills the screen with the picture and gives it back.
    browser.key("Enter", "Enter", text="\r", modifiers=1, key_code=13)
    browser.wait_for("document.fullscreenElement && document.fullscreenElement.id === 'stage'", 5,
                     "full screen after Alt+Enter")
    browser.key("Enter", "Enter", text="\r", modifiers=1, key_code=13)
    browser.wait_for("!document.fullscreenElement", 5, "full screen left after Alt+Enter again")
    check(page_state(browser)[0] == "running", "Alt+Enter is no key of the reader's")


def no_webassembly(browser, url, tools, workdir):
    browser.page("Page.addScriptToEvaluateOnNewDocument", {"source": "delete window.WebAssembly;"})
    browser.navigate(url + "?reader")
    browser.wait_for("document.body && document.body.dataset.state === 'error'", 10, "the error state")
    check("WebAssembly" in page_state(browser)[1], "the error names WebAssembly: %r" % page_state(browser)[1])


def storage_refused(browser, url, tools, workdir):
    browser.page("Page.addScriptToEvaluateOnNewDocument", {"source": """
        Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });"""})
    browser.navigate(url + "?reader")
    browser.wait_for("document.body && document.body.dataset.state === 'error'", 10, "the error state")
    text = page_state(browser)[1]
    check("storage" in text and "IndexedDB" in text, "the error says the storage was refused: %r" % text)
    check(browser.evaluate("quorelPage.frames") == 0, "the reader did not start without its storage")


SCENARIOS = {
    "reader_first_page": reader_first_page,
    "reader_keys": reader_keys,
    "reader_roll_never_freezes": reader_roll_never_freezes,
    "flood_of_keys": flood_of_keys,
    "title_final_screen": title_final_screen,
    "device_pixels_and_full_screen": device_pixels_and_full_screen,
    "no_webassembly": no_webassembly,
    "storage_refused": storage_refused,
}


def run(tools, scenario):
    if not os.path.exists(os.path.join(tools.page_dir, "index.html")):
        if not shutil.which("emcmake"):
            raise Skipped("emscripten is not installed (scripts/install-deps test installs it)")
        raise AssertionError("the page was not built in " + tools.page_dir)
    server = PageServer(tools.page_dir)
    workdir = tempfile.mkdtemp(prefix="web-page.")
    try:
        with Browser() as browser:
            SCENARIOS[scenario](browser, server.url, tools, workdir)
    finally:
        server.close()
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    tools, scenario = Tools(sys.argv[1:6]), sys.argv[6]
    return outcome("web page:", scenario, lambda: run(tools, scenario))


if __name__ == "__main__":
    sys.exit(main())
