#!/usr/bin/env python3
"""The title program in a real window: an Xvfb server, the program drawing
into an SDL window on it, and an Esc typed into that window through the
XTEST extension while the scene is animating. With the desktop entry given,
the window's class (WM_CLASS) must be the entry's StartupWMClass, by which
desktops put the window under the entry's name and icon.

Usage: title_window.py <title binary> [<desktop entry>]
Exit status 0 on success, 1 on failure, 77 when Xvfb or libX11/libXtst is
missing.
"""
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import time

SKIP = 77
TIMEOUT_S = 15.0
XK_ESCAPE = 0xFF1B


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


class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


IS_VIEWABLE = 2


def load_x11():
    names = [ctypes.util.find_library("X11"), ctypes.util.find_library("Xtst")]
    if not all(names):
        return None, None
    x11, xtst = ctypes.CDLL(names[0]), ctypes.CDLL(names[1])
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                         ctypes.POINTER(XWindowAttributes)]
    x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XClassHint)]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return x11, xtst


def window_class(x11, display, window):
    """The window's WM_CLASS as (instance, class), or None when it has none."""
    hint = XClassHint()
    if not x11.XGetClassHint(display, window, ctypes.byref(hint)):
        return None
    names = tuple(ctypes.string_at(p).decode() if p else "" for p in (hint.res_name, hint.res_class))
    for p in (hint.res_name, hint.res_class):
        if p:
            x11.XFree(p)
    return names


def startup_wm_class(entry):
    with open(entry) as f:
        for line in f:
            if line.startswith("StartupWMClass="):
                return line.split("=", 1)[1].strip()
    return None


def top_windows(x11, display):
    root = x11.XDefaultRootWindow(display)
    root_ret, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    if not x11.XQueryTree(display, root, ctypes.byref(root_ret), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
        return []
    windows = [children[i] for i in range(count.value)]
    if children:
        x11.XFree(children)
    return windows


def shown_screen_windows(x11, display):
    """Top-level windows on view that are at least as large as the 640x480 screen."""
    found = []
    for window in top_windows(x11, display):
        attributes = XWindowAttributes()
        if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
            continue
        if attributes.map_state == IS_VIEWABLE and attributes.width >= 640 and attributes.height >= 480:
            found.append(window)
    return found


def start_xvfb():
    for number in range(90, 110):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, f":{number}"
            if server.poll() is not None:
                break
            time.sleep(0.05)
        server.kill()
        server.wait()
    return None, None


def main():
    title = sys.argv[1]
    expected_class = startup_wm_class(sys.argv[2]) if len(sys.argv) > 2 else None
    x11, xtst = load_x11()
    if not shutil.which("Xvfb") or x11 is None:
        print("SKIP: Xvfb or libX11/libXtst not available")
        return SKIP
    server, display_name = start_xvfb()
    if server is None:
        print("SKIP: could not start Xvfb")
        return SKIP
    program = None
    try:
        display = x11.XOpenDisplay(display_name.encode())
        if not display:
            print("FAIL: cannot connect to", display_name)
            return 1
        env = {k: v for k, v in os.environ.items() if not k.startswith("QUOREL_")}
        env.update(DISPLAY=display_name, QUOREL_ADAPTER="vga", SDL_AUDIODRIVER="dummy")
        program = subprocess.Popen([title], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)

        # Wait for the window, then type Esc into it while the scene animates.
        deadline = time.monotonic() + TIMEOUT_S
        window = None
        while window is None and time.monotonic() < deadline and program.poll() is None:
            shown = shown_screen_windows(x11, display)
            window = shown[0] if shown else None
            time.sleep(0.05)
        if window is None:
            out, err = program.communicate(timeout=TIMEOUT_S) if program.poll() is not None else (b"", b"")
            print("FAIL: no window appeared; status", program.poll(), "output", out, err)
            return 1
        if expected_class is not None:
            names = window_class(x11, display, window)
            if names is None or names[1] != expected_class:
                print("FAIL: the window's class is", names, "where the desktop entry names",
                      expected_class)
                return 1
        time.sleep(0.3)  # let the program reach its animation
        x11.XWarpPointer(display, 0, window, 0, 0, 0, 0, 20, 20)
        x11.XSetInputFocus(display, window, 1, 0)  # RevertToPointerRoot, CurrentTime
        code = x11.XKeysymToKeycode(display, XK_ESCAPE)
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x11.XSync(display, 0)

        try:
            out, err = program.communicate(timeout=TIMEOUT_S)
        except subprocess.TimeoutExpired:
            print("FAIL: Esc in the window did not end the program")
            return 1
        x11.XCloseDisplay(display)
        if program.returncode != 0:
            print("FAIL: status", program.returncode, "output", out, err)
            return 1
        if b"Graphics error" in out:
            print("FAIL: graphics did not start:", out)
            return 1
        return 0
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
