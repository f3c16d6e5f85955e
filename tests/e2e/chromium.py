"""Headless chromium driven over its DevTools protocol, and the web page
served from a build tree on 127.0.0.1: what the web page's tests and
benchmarks share.

The protocol runs over a pipe (--remote-debugging-pipe): JSON messages, each
ended by a NUL byte, written to the browser's descriptor 3 and read from its
descriptor 4. No websocket library is needed.
"""
import base64
import functools
import http.server
import json
import os
import select
import shutil
import socketserver
import subprocess
import tempfile
import threading
import time

from scenario import Skipped

VIEWPORT = (1024, 768)


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise Skipped("chromium is not installed (scripts/install-deps test installs it)")


class PageServer:
    """A static file server for one directory on 127.0.0.1, in a thread."""

    def __init__(self, directory):
        handler = functools.partial(Quiet, directory=directory)
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class ProtocolError(AssertionError):
    pass


class Browser:
    """One headless chromium with a fresh profile, and one page in it."""

    def __init__(self, profile=None):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="quorel-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        arguments = [find_chromium(), "--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                     "--window-size=%d,%d" % VIEWPORT, "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")  # chromium's sandbox refuses to run as root

        def descriptors():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        # The pipe's ends become descriptors 3 and 4 in the child; Python's
        # own descriptors are not inherited, so nothing else goes along.
        self.process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, close_fds=False, preexec_fn=descriptors)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime"):
            self.page(domain + ".enable")
        self.page("Emulation.setDeviceMetricsOverride",
                  {"width": VIEWPORT[0], "height": VIEWPORT[1], "deviceScaleFactor": 1, "mobile": False})

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except (ProtocolError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _message(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                raise ProtocolError("chromium did not answer within %.0f s" % timeout)
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise ProtocolError("chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._message(timeout)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise ProtocolError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def page(self, method, params=None, timeout=30):
        return self.call(method, params, self.session, timeout)

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression in the page (promises awaited)."""
        result = self.page("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise ProtocolError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def navigate(self, url):
        self.page("Page.navigate", {"url": url})

    def wait_for(self, expression, timeout=20.0, what=None):
        """Waits until the expression is true in the page; its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except ProtocolError:
                value = None  # the page is between documents
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s" % (what or expression))
            time.sleep(0.02)

    def key(self, key, code=None, text=None, modifiers=0, key_code=0):
        """One key press as the keyboard gives it (keyDown, then keyUp)."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code or key,
                "windowsVirtualKeyCode": key_code, "modifiers": modifiers}
        if text:
            down["text"] = text
        self.page("Input.dispatchKeyEvent", down)
        self.page("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code or key,
                                             "windowsVirtualKeyCode": key_code, "modifiers": modifiers})

    def screenshot(self, path):
        data = self.page("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


# Keys by name: the key, its code and the virtual key code the browser gives.
KEYS = {
    "F1": ("F1", "F1", 112), "F2": ("F2", "F2", 113), "F3": ("F3", "F3", 114), "F10": ("F10", "F10", 121),
    "Enter": ("Enter", "Enter", 13), "Escape": ("Escape", "Escape", 27),
    "PageDown": ("PageDown", "PageDown", 34), "PageUp": ("PageUp", "PageUp", 33),
}


def press(browser, name):
    key, code, virtual = KEYS[name]
    browser.key(key, code, text="\r" if name == "Enter" else None, key_code=virtual)


def type_text(browser, text):
    for character in text:
        browser.key(character, text=character, key_code=ord(character.upper()))


def canvas_rgba(browser, expression):
    """The pixels of a canvas in the page as (width, height, RGBA bytes)."""
    value = browser.evaluate("""(() => {
        const c = %s, d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let s = ''; for (let i = 0; i < d.length; i += 32768) s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
        return [c.width, c.height, btoa(s)]; })()""" % expression)
    return value[0], value[1], base64.b64decode(value[2])
