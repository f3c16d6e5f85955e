"""A private X server for the end-to-end tests, and what a user does to a
window on it: find it, type into it through XTEST, resize or close it, and
read its pixels back.
"""
import ctypes
import ctypes.util
import os
import select
import shutil
import subprocess
import time

IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF

KEYSYMS = {"Escape": 0xFF1B, "Return": 0xFF0D, "BackSpace": 0xFF08, "Tab": 0xFF09,
           "F1": 0xFFBE, "F2": 0xFFBF, "F3": 0xFFC0, "F4": 0xFFC1, "F5": 0xFFC2,
           "F6": 0xFFC3, "F7": 0xFFC4, "F8": 0xFFC5, "F9": 0xFFC6, "F10": 0xFFC7,
           "F11": 0xFFC8, "F12": 0xFFC9, "Home": 0xFF50, "Left": 0xFF51, "Up": 0xFF52,
           "Right": 0xFF53, "Down": 0xFF54, "Prior": 0xFF55, "Next": 0xFF56, "End": 0xFF57,
           "Alt_L": 0xFFE9, "Control_L": 0xFFE3, "Shift_L": 0xFFE1, "eacute": 0x00E9,
           "Num_Lock": 0xFF7F, "KP_2": 0xFFB2, "KP_8": 0xFFB8}
WHEEL_BUTTONS = {"up": 4, "down": 5}


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels need.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_char_p), ("res_class", ctypes.c_char_p)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


# Windows come and go under the test (SDL makes and drops helper windows as
# it starts): a request about one that has just gone is no failure of the
# program, and Xlib's default handler would end this process for it.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda display, event: 0)


def load_libraries():
    """libX11 and libXtst, or (None, None) where they are missing."""
    names = [ctypes.util.find_library("X11"), ctypes.util.find_library("Xtst")]
    if not all(names):
        return None, None
    x11, xtst = ctypes.CDLL(names[0]), ctypes.CDLL(names[1])
    v, ul, i = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
    x11.XOpenDisplay.restype = v
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ul
    x11.XDefaultRootWindow.argtypes = [v]
    x11.XQueryTree.argtypes = [v, ul, ctypes.POINTER(ul), ctypes.POINTER(ul),
                               ctypes.POINTER(ctypes.POINTER(ul)), ctypes.POINTER(ctypes.c_uint)]
    x11.XFree.argtypes = [v]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [v, ul]
    x11.XFlush.argtypes = [v]
    x11.XSync.argtypes = [v, i]
    x11.XCloseDisplay.argtypes = [v]
    x11.XGetWindowAttributes.argtypes = [v, ul, ctypes.POINTER(XWindowAttributes)]
    x11.XWarpPointer.argtypes = [v, ul, ul, i, i, ctypes.c_uint, ctypes.c_uint, i, i]
    x11.XSetInputFocus.argtypes = [v, ul, i, ul]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [v, ul, i, i, ctypes.c_uint, ctypes.c_uint, ul, i]
    x11.XGetClassHint.argtypes = [v, ul, ctypes.POINTER(XClassHint)]
    x11.XFetchName.argtypes = [v, ul, ctypes.POINTER(ctypes.c_char_p)]
    x11.XResizeWindow.argtypes = [v, ul, ctypes.c_uint, ctypes.c_uint]
    x11.XDestroyWindow.argtypes = [v, ul]
    x11.XKillClient.argtypes = [v, ul]
    x11.XInternAtom.restype = ul
    x11.XInternAtom.argtypes = [v, ctypes.c_char_p, i]
    x11.XSendEvent.argtypes = [v, ul, i, ctypes.c_long, ctypes.c_void_p]
    x11.XKeycodeToKeysym.restype = ul
    x11.XKeycodeToKeysym.argtypes = [v, ctypes.c_ubyte, i]
    x11.XChangeKeyboardMapping.argtypes = [v, i, i, ctypes.POINTER(ul), i]
    xtst.XTestFakeKeyEvent.argtypes = [v, ctypes.c_uint, i, ul]
    xtst.XTestFakeButtonEvent.argtypes = [v, ctypes.c_uint, i, ul]
    x11.XGetWindowProperty.argtypes = [v, ul, ul, ctypes.c_long, ctypes.c_long, i, ul, ctypes.POINTER(ul),
                                       ctypes.POINTER(i), ctypes.POINTER(ul), ctypes.POINTER(ul),
                                       ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
    x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]
    x11.XSetErrorHandler.restype = ctypes.c_void_p
    x11.XSetErrorHandler(ignore_errors)
    return x11, xtst


CONSOLE_FONT = "/usr/share/consolefonts/default8x16.psf.gz"


def server_for_test(tools=(), console_font=False, width=1280, height=1024):
    """(XServer, None) for a test of the windows, or (None, why it cannot
    run here): Xvfb, libX11 and libXtst, the other tools named, and the
    console font the reader's window draws with when it is asked for."""
    libraries = load_libraries()
    missing = [tool for tool in ("Xvfb",) + tuple(tools) if not shutil.which(tool)]
    if missing or libraries[0] is None:
        return None, "%s or libX11/libXtst not available" % ", ".join(("Xvfb",) + tuple(tools))
    if console_font and not os.path.exists(CONSOLE_FONT):
        return None, "the console font is not installed (console-data)"
    server = XServer(*libraries, width=width, height=height)
    if not server.display:
        server.kill()
        return None, "could not start Xvfb"
    return server, None


def stop_program(program):
    """Kills a program under test that still runs and reaps it; nothing for
    one that was never started."""
    if program is None:
        return
    if program.poll() is None:
        program.kill()
    program.wait()


class XServer:
    """Xvfb on a display number it picks itself (so tests running side by
    side never share one), with a connection of the test's own."""

    def __init__(self, x11, xtst, width=1280, height=1024):
        self.x11, self.xtst = x11, xtst
        self.server, self.name, self.display = None, None, None
        read_end, write_end = os.pipe()
        try:
            self.server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError:
            os.close(read_end)
            os.close(write_end)
            return
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], 0.1)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.kill()
            return
        self.name = ":" + number.decode().strip()
        self.display = x11.XOpenDisplay(self.name.encode())

    def disconnect(self):
        """Closes this process's connection, as a test must before it kills
        the server under a program."""
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None

    def kill(self):
        if self.server and self.server.poll() is None:
            self.server.kill()
        if self.server:
            self.server.wait()
        # A killed server leaves its lock file and socket behind.
        if self.name:
            number = self.name.lstrip(":")
            for path in (f"/tmp/.X{number}-lock", f"/tmp/.X11-unix/X{number}"):
                if os.path.exists(path):
                    os.unlink(path)

    def close(self):
        self.disconnect()
        if self.server and self.server.poll() is None:
            self.server.terminate()
            self.server.wait()

    def top_windows(self):
        return self.children(self.x11.XDefaultRootWindow(self.display))

    def children(self, root):
        root_ret, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, root, ctypes.byref(root_ret), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return []
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x11.XFree(children)
        return windows

    def attributes(self, window):
        attributes = XWindowAttributes()
        if not self.x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        return attributes

    def window_class(self, window):
        hint = XClassHint()
        if not self.x11.XGetClassHint(self.display, window, ctypes.byref(hint)):
            return None
        return (hint.res_class or b"").decode()

    def window_icon(self, window):
        """The window's _NET_WM_ICON: (width, height, ARGB words) of its
        first icon, or None when it has none."""
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        atom = self.x11.XInternAtom(self.display, b"_NET_WM_ICON", 0)
        if self.x11.XGetWindowProperty(self.display, window, atom, 0, 1 << 20, 0, 0, ctypes.byref(actual_type),
                                       ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                                       ctypes.byref(data)) != 0 or not data:
            return None
        # Format 32 items come as C longs.
        words = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))
        values = [words[i] & 0xFFFFFFFF for i in range(count.value)]
        self.x11.XFree(data)
        if len(values) < 2 or len(values) < 2 + values[0] * values[1]:
            return None
        width, height = values[0], values[1]
        return width, height, values[2:2 + width * height]

    def window_title(self, window):
        name = ctypes.c_char_p()
        if not self.x11.XFetchName(self.display, window, ctypes.byref(name)) or not name.value:
            return None
        return name.value.decode()

    def wait_for_window(self, window_class, timeout_s, alive=lambda: True):
        """The viewable window of that class: a top-level one, or one that a
        window manager has put in a frame of its own."""
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline and alive():
            for window in [w for top in self.top_windows() for w in [top] + self.children(top)]:
                attributes = self.attributes(window)
                if (attributes and attributes.map_state == IS_VIEWABLE
                        and self.window_class(window) == window_class):
                    return window
            time.sleep(0.05)
        return None

    def shown_windows(self, min_width=1, min_height=1):
        """Top-level windows on view of at least that size."""
        found = []
        for window in self.top_windows():
            attributes = self.attributes(window)
            if (attributes and attributes.map_state == IS_VIEWABLE and attributes.width >= min_width
                    and attributes.height >= min_height):
                found.append(window)
        return found

    def size(self, window):
        attributes = self.attributes(window)
        return (attributes.width, attributes.height) if attributes else None

    def focus(self, window):
        self.x11.XWarpPointer(self.display, 0, window, 0, 0, 0, 0, 20, 20)
        self.x11.XSetInputFocus(self.display, window, 1, 0)  # RevertToPointerRoot, CurrentTime
        self.x11.XSync(self.display, 0)

    def keycode(self, keysym):
        """The key that types the keysym; a keysym the keyboard map lacks
        (é on a US map) is given a spare key first, as a user's layout would."""
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        if code:
            return code
        for candidate in range(255, 8, -1):
            if self.x11.XKeycodeToKeysym(self.display, candidate, 0) == 0:
                symbols = (ctypes.c_ulong * 1)(keysym)
                self.x11.XChangeKeyboardMapping(self.display, candidate, 1, symbols, 1)
                self.x11.XSync(self.display, 0)
                time.sleep(0.2)  # clients read the new map when told of it
                return candidate
        raise RuntimeError("no spare key for keysym 0x%x" % keysym)

    def key(self, name, held=()):
        """Presses and releases a key, with the modifiers held around it."""
        if len(name) == 1 and name.isupper():
            name, held = name.lower(), tuple(held) + ("Shift_L",)
        code = self.keycode
        for modifier in held:
            self.xtst.XTestFakeKeyEvent(self.display, code(KEYSYMS[modifier]), 1, 0)
        keysym = KEYSYMS.get(name, ord(name) if len(name) == 1 else None)
        self.xtst.XTestFakeKeyEvent(self.display, code(keysym), 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code(keysym), 0, 0)
        for modifier in reversed(held):
            self.xtst.XTestFakeKeyEvent(self.display, code(KEYSYMS[modifier]), 0, 0)
        self.x11.XSync(self.display, 0)

    def wheel(self, direction):
        """One notch of the mouse wheel, "up" or "down", where the pointer is."""
        button = WHEEL_BUTTONS[direction]
        self.xtst.XTestFakeButtonEvent(self.display, button, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, button, 0, 0)
        self.x11.XSync(self.display, 0)

    def type(self, text):
        for character in text:
            self.key(character)

    def resize(self, window, width, height):
        self.x11.XResizeWindow(self.display, window, width, height)
        self.x11.XSync(self.display, 0)

    def destroy_window(self, window):
        """Another client destroys the window, as a broken window manager might."""
        self.x11.XDestroyWindow(self.display, window)
        self.x11.XSync(self.display, 0)

    def kill_client(self, window):
        """What xkill does: the server closes the window's client's connection."""
        self.x11.XKillClient(self.display, window)
        self.x11.XSync(self.display, 0)

    def close_window(self, window):
        """What a window manager's close button sends: WM_DELETE_WINDOW."""
        event = XClientMessageEvent()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = self.x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x11.XSync(self.display, 0)

    def capture(self, window):
        """The window's pixels as a Capture, or None when it cannot be read."""
        size = self.size(window)
        if not size:
            return None
        image = self.x11.XGetImage(self.display, window, 0, 0, size[0], size[1], ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        img = image.contents
        shot = Capture(img.width, img.height, ctypes.string_at(img.data, img.bytes_per_line * img.height),
                       img.bytes_per_line, img.bits_per_pixel // 8)
        self.x11.XFree(img.data)
        self.x11.XFree(image)
        return shot

    def colours_at(self, window, points):
        """The RGB colours (0xRRGGBB) at points of a 640x480 picture as the
        window shows it, scaled to its size; None when it cannot be read."""
        shot = self.capture(window)
        if not shot:
            return None
        colour = lambda r, g, b: r << 16 | g << 8 | b
        return [colour(*shot.at(x * shot.width // 640, y * shot.height // 480)) for x, y in points]

    def pixels(self, window):
        """The window's pixels: (width, height, rows of (r, g, b))."""
        shot = self.capture(window)
        return shot and (shot.width, shot.height, shot.rows())


class Capture:
    def __init__(self, width, height, data, stride, step):
        self.width, self.height, self.data, self.stride, self.step = width, height, data, stride, step

    def at(self, x, y):
        i = y * self.stride + x * self.step
        return self.data[i + 2], self.data[i + 1], self.data[i]

    def rows(self):
        return [[self.at(x, y) for x in range(self.width)] for y in range(self.height)]
