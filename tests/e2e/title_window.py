#!/usr/bin/env python3
"""The title program in a real window: an Xvfb server, the program drawing
into an SDL window on it, and an Esc typed into that window through the
XTEST extension while the scene is animating. The program is started as from
a desktop, with no QUOREL_ADAPTER: it finds the display by itself. The
window's class (WM_CLASS) is quorel-title, and with the desktop entry given
it must be the entry's StartupWMClass, by which desktops put the window
under the entry's name and icon; the window carries an icon of its own.

Usage: title_window.py <title binary> [<desktop entry>]
Exit status 0 on success, 1 on failure, 77 when Xvfb or libX11/libXtst is
missing.
"""
import os
import shutil
import subprocess
import sys
import time

import x11

SKIP = 77
TIMEOUT_S = 15.0


def startup_wm_class(entry):
    with open(entry) as f:
        for line in f:
            if line.startswith("StartupWMClass="):
                return line.split("=", 1)[1].strip()
    return None


def main():
    title = sys.argv[1]
    expected_class = startup_wm_class(sys.argv[2]) if len(sys.argv) > 2 else "quorel-title"
    libraries = x11.load_libraries()
    if not shutil.which("Xvfb") or libraries[0] is None:
        print("SKIP: Xvfb or libX11/libXtst not available")
        return SKIP
    server = x11.XServer(*libraries, width=1024, height=768)
    if not server.display:
        print("SKIP: could not start Xvfb")
        return SKIP
    program = None
    try:
        env = {k: v for k, v in os.environ.items() if not k.startswith("QUOREL_")}
        env.update(DISPLAY=server.name, SDL_AUDIODRIVER="dummy")
        program = subprocess.Popen([title], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)

        # Wait for the window, then type Esc into it while the scene animates.
        window = server.wait_for_window(expected_class, TIMEOUT_S, lambda: program.poll() is None)
        if window is None:
            out, err = program.communicate(timeout=TIMEOUT_S) if program.poll() is not None else (b"", b"")
            print("FAIL: no window of class %s appeared; status" % expected_class, program.poll(),
                  "output", out, err)
            return 1
        if server.size(window) != (640, 480):
            print("FAIL: the VGA picture at 1x on a 1024x768 screen:", server.size(window))
            return 1
        icon = server.window_icon(window)
        if not icon or icon[:2] != (64, 64) or len(set(icon[2])) <= 20:
            print("FAIL: no 64x64 picture as the window's icon (_NET_WM_ICON):", icon and icon[:2])
            return 1
        time.sleep(0.3)  # let the program reach its animation
        server.focus(window)
        server.key("Escape")

        try:
            out, err = program.communicate(timeout=TIMEOUT_S)
        except subprocess.TimeoutExpired:
            print("FAIL: Esc in the window did not end the program")
            return 1
        if program.returncode != 0:
            print("FAIL: status", program.returncode, "output", out, err)
            return 1
        if b"Graphics error" in out:
            print("FAIL: graphics did not start:", out)
            return 1
        return 0
    finally:
        x11.stop_program(program)
        server.close()


if __name__ == "__main__":
    sys.exit(main())
