#!/usr/bin/env python3
"""The title in a terminal, as a picture. Each scenario checks the final
screen the terminal was given against the off-screen picture (QUOREL_OUTPUT)
of the same adapter and the same sky (SOURCE_DATE_EPOCH), scaled to the
same size:

- sixel_vga, sixel_ega, sixel_herc: the title in a pseudo-terminal with
  sixel forced; the last image of every band decoded by an independent
  decoder (sixel2png, libsixel) and pasted where the cursor was put;
- kitty_vga: the kitty graphics protocol's commands parsed here, their
  zlib payload decoded;
- blocks_tmux_direct, blocks_tmux_256: half blocks in tmux, each cell's two
  colours from capture-pane -e; resize_in_tmux: the same, and again after
  the window is resized at the final screen;
- esc_during_stars: Esc while the stars appear ends the title with 0 and
  the terminal restored (modes, the shell's screen, the cursor);
  sigterm_during_beam: SIGTERM ends it with 143, the terminal given back;
- xterm_vt340: xterm as a VT340 under Xvfb, left to answer for itself:
  sixel chosen from its device attributes, and its window's pixels show the
  picture.

Usage: title_terminal.py <title binary> <scenario>
Exit status 0 on success, 1 on failure, 77 when a tool it needs is missing.
"""
import base64
import fcntl
import os
import pty
import re
import select
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import zlib

from scenario import Skipped, outcome
from tmux import Tmux

EPOCH = 1700000000
# The run's last drawing is followed by the final key wait: this long
# without output after the scene's last pause is the final screen.
FINAL_QUIET_S = 3.0
RUN_LIMIT_S = 60.0

PC16 = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
        (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
        (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
        (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
MONO = [(0, 0, 0), (0xFF, 0xFF, 0xFF)]
PALETTES = {"vga": PC16, "ega": PC16, "herc": MONO}
# Sixel gives its colours in percent: 0xAA is 67 %, which a decoder may
# turn into 170 or 171; no two colours of the palettes are that close.
SIXEL_TOLERANCE = 3


def environment(settings):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("QUOREL_") and k not in ("TMUX", "COLORTERM", "DISPLAY", "WAYLAND_DISPLAY")}
    env.update({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": "xterm-256color",
                "SOURCE_DATE_EPOCH": str(EPOCH)})
    env.update(settings)
    return env


def need(tool):
    if shutil.which(tool) is None:
        raise Skipped(tool + " is not installed")


def rgb_of_png(path):
    """(width, height, RGB bytes) of a PNG, read by ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True,
                          text=True).stdout.split()
    pixels = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"], check=True,
                            capture_output=True).stdout
    return int(size[0]), int(size[1]), pixels


def offscreen_screens(title, adapter, workdir):
    """The off-screen final screen of the adapter, for the sky of each second
    the terminal run may have seeded its stars with (it seeds them after the
    horizon, on the real clock, so about a second in)."""
    screens = []
    for offset in (0, -1, 1):
        path = os.path.join(workdir, "%s%d.png" % (adapter, offset))
        subprocess.run([title], env=environment({"QUOREL_ADAPTER": adapter, "QUOREL_OUTPUT": path,
                                                 "SOURCE_DATE_EPOCH": str(EPOCH + offset)}),
                       stdin=subprocess.DEVNULL, check=True, capture_output=True, timeout=30)
        screens.append(rgb_of_png(path))
    return screens


def scaled(screen, width, height):
    """The screen at width x height, nearest neighbour, as the terminal
    backend scales it: pixel (x, y) shows (x * w / width, y * h / height)."""
    w, h, pixels = screen
    out = bytearray(width * height * 3)
    columns = [x * w // width * 3 for x in range(width)]
    for y in range(height):
        row = y * h // height * w * 3
        for x in range(width):
            at = (y * width + x) * 3
            out[at:at + 3] = pixels[row + columns[x]:row + columns[x] + 3]
    return bytes(out)


def layout(kind, columns, rows, cell_w, cell_h):
    """(width, height, column, row) of the largest 4:3 picture in the text
    area, centred on whole cells; sixel keeps off the last row."""
    if kind == "blocks":
        cell_w, cell_h, area_w, area_h = 1, 2, columns, 2 * rows
    else:
        area_w, area_h = columns * cell_w, rows * cell_h - (cell_h if kind == "sixel" else 0)
    width = min(area_w, area_h * 4 // 3)
    height = width * 3 // 4
    return width, height, (area_w - width) // 2 // cell_w + 1, (area_h - height) // 2 // cell_h + 1


def read_some(fd, wait_s):
    """What the program wrote within wait_s: b"" for nothing yet, None once
    it has let go of the terminal."""
    ready, _, _ = select.select([fd], [], [], wait_s)
    if not ready:
        return b""
    try:
        return os.read(fd, 1 << 16) or None
    except OSError:
        return None


def run_in_pty(argv, env, columns, rows, cell_w, cell_h, key=b"x", signal_at_s=None):
    """Runs the program on a pseudo-terminal of the size given (in cells and
    pixels). The key is typed once the final screen is in, or SIGTERM sent
    at signal_at_s; returns (everything written, exit status)."""
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, columns * cell_w, rows * cell_h))
        os.execve(argv[0], argv, env)
    output, started, last, typed = b"", time.monotonic(), time.monotonic(), False
    while time.monotonic() - started < RUN_LIMIT_S:
        chunk = read_some(fd, 0.05)
        now = time.monotonic()
        if chunk is None:
            break
        if chunk:
            output += chunk
            last = now
        elif not typed and signal_at_s is not None and now - started >= signal_at_s:
            os.kill(pid, signal.SIGTERM)
            typed = True
        elif not typed and signal_at_s is None and now - started > 8.0 and now - last >= FINAL_QUIET_S:
            os.write(fd, key)
            typed = True
    else:
        os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return output, os.waitstatus_to_exitcode(status)


def final_bands(output, introducer):
    """The last image sent for each text position: {(row, column): bytes}."""
    pattern = re.compile(rb"\x1b\[(\d+);(\d+)H(" + re.escape(introducer) + rb".*?\x1b\\)(?!\x1b_Gm)", re.S)
    if introducer == b"\x1b_G":
        # A kitty image runs on over chunks: up to the next cursor move.
        pattern = re.compile(rb"\x1b\[(\d+);(\d+)H(\x1b_G.*?)(?=\x1b\[\d+;\d+H|\x1b\[\?1049l|\Z)", re.S)
    bands = {}
    for match in pattern.finditer(output):
        bands[int(match.group(1)), int(match.group(2))] = match.group(3)
    return bands


def paste(canvas, canvas_w, image, x0, y0):
    w, h, pixels = image
    for y in range(h):
        at = ((y0 + y) * canvas_w + x0) * 3
        canvas[at:at + w * 3] = pixels[y * w * 3:(y + 1) * w * 3]


def decode_sixel(data, workdir):
    source, target = os.path.join(workdir, "band.six"), os.path.join(workdir, "band.png")
    with open(source, "wb") as f:
        f.write(data)
    subprocess.run(["sixel2png", "-i", source, "-o", target], check=True, capture_output=True)
    return rgb_of_png(target)


def decode_kitty(data):
    """The image of one kitty command and its chunks, checked key by key."""
    commands = re.findall(rb"\x1b_G([^;]*);([^\x1b]*)\x1b\\", data)
    assert commands, "no kitty command in %r" % data[:80]
    keys = dict(item.split(b"=") for item in commands[0][0].split(b","))
    for name, value in ((b"a", b"T"), (b"f", b"24"), (b"o", b"z"), (b"q", b"2"), (b"C", b"1")):
        assert keys.get(name) == value, "kitty key %s=%s in %r" % (name, keys.get(name), commands[0][0])
    for index, (control, _) in enumerate(commands):
        more = dict(item.split(b"=") for item in control.split(b",")).get(b"m")
        assert more == (b"0" if index == len(commands) - 1 else b"1"), "chunk %d's m=%s" % (index, more)
    payload = zlib.decompress(base64.b64decode(b"".join(chunk for _, chunk in commands)))
    width, height = int(keys[b"s"]), int(keys[b"v"])
    assert len(payload) == width * height * 3, "payload of %d bytes for %dx%d" % (len(payload), width, height)
    return width, height, payload


def differences(got, want, tolerance):
    return sum(1 for i in range(0, len(want), 3)
               if max(abs(got[i + c] - want[i + c]) for c in range(3)) > tolerance)


def region(canvas, canvas_w, x0, y0, width, height):
    return b"".join(bytes(canvas[((y0 + y) * canvas_w + x0) * 3:((y0 + y) * canvas_w + x0 + width) * 3])
                    for y in range(height))


def matches_one(picture, screens, width, height, tolerance):
    """The number of pixels off on the closest of the screens."""
    return min(differences(picture, scaled(screen, width, height), tolerance) for screen in screens)


def picture_protocol(kind, adapter):
    """The title with the protocol forced, in a pseudo-terminal of 100x31
    cells of 8x16 pixels: the final picture, decoded, equals the off-screen
    screen scaled to the same size."""
    def scenario(title, workdir):
        if kind == "sixel":
            need("sixel2png")
        need("convert")
        columns, rows, cell_w, cell_h = 100, 31, 8, 16
        screens = offscreen_screens(title, adapter, workdir)
        output, status = run_in_pty([title], environment({"QUOREL_ADAPTER": adapter, "QUOREL_GRAPHICS": "terminal",
                                                          "QUOREL_TERMINAL_PICTURE": kind}),
                                    columns, rows, cell_w, cell_h)
        assert status == 0, "status %d; output ends %r" % (status, output[-300:])
        width, height, column, row = layout(kind, columns, rows, cell_w, cell_h)
        canvas_w, canvas_h = columns * cell_w, rows * cell_h
        canvas = bytearray(canvas_w * canvas_h * 3)
        bands = final_bands(output, b"\x1bP" if kind == "sixel" else b"\x1b_G")
        assert bands, "no images in the output"
        for (band_row, band_column), data in bands.items():
            assert band_column == column, "a band at column %d, the picture at %d" % (band_column, column)
            image = decode_sixel(data, workdir) if kind == "sixel" else decode_kitty(data)
            assert image[0] == width, "a band %d wide, the picture %d" % (image[0], width)
            paste(canvas, canvas_w, image, (band_column - 1) * cell_w, (band_row - 1) * cell_h)
        picture = region(canvas, canvas_w, (column - 1) * cell_w, (row - 1) * cell_h, width, height)
        off = matches_one(picture, screens, width, height, SIXEL_TOLERANCE if kind == "sixel" else 0)
        assert off == 0, "%d of %dx%d pixels differ from the off-screen picture" % (off, width, height)
        ending = output[output.rindex(b"\x1b\\") + 2:]
        assert b"\x1b[?25h" in ending and b"\x1b[?1049l" in ending, \
            "the cursor and the normal screen back at the end: %r" % ending
    return scenario


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells_of(line):
    """Each cell of a capture-pane -e row as (character, foreground, background),
    the colours as tmux gives them ("38;2;r;g;b", "38;5;n" and the like)."""
    cells, fg, bg, at = [], None, None, 0
    while at < len(line):
        match = SGR.match(line, at)
        if match:
            numbers = [int(n) if n else 0 for n in match.group(1).split(";")]
            i = 0
            while i < len(numbers):
                n = numbers[i]
                if n == 0:
                    fg = bg = None
                elif n in (38, 48):
                    value = tuple(numbers[i + 2:i + 5]) if numbers[i + 1] == 2 else ("256", numbers[i + 2])
                    i += 4 if numbers[i + 1] == 2 else 2
                    if n == 38:
                        fg = value
                    else:
                        bg = value
                elif n == 39:
                    fg = None
                elif n == 49:
                    bg = None
                i += 1
            at = match.end()
            continue
        cells.append((line[at], fg, bg))
        at += 1
    return cells


def nearest_256(color):
    levels = [0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF]
    candidates = [(16 + i, (levels[i // 36], levels[i // 6 % 6], levels[i % 6])) for i in range(216)]
    candidates += [(232 + i, (8 + 10 * i,) * 3) for i in range(24)]
    return min(candidates, key=lambda c: sum((a - b) ** 2 for a, b in zip(c[1], color)))[0]


def cells_wrong(final, screens, columns, rows, colors):
    """The cells of the half-block picture on the screen rows `final` that
    differ from the closest of the screens: every cell shows the two pixels
    of the expected picture, the upper as its foreground under U+2580 and
    the lower as its background (a blank where both are one colour)."""
    width, height, column, row = layout("blocks", columns, rows, 1, 2)
    best = None
    for screen in screens:
        picture = scaled(screen, width, height)
        pixel = lambda x, y: tuple(picture[(y * width + x) * 3:(y * width + x) * 3 + 3]) if y < height else (0, 0, 0)
        wrong = []
        for r in range((height + 1) // 2):
            cells = cells_of(final[row - 1 + r])
            for x in range(width):
                top, bottom = pixel(x, 2 * r), pixel(x, 2 * r + 1)
                if colors == "256":
                    top, bottom = ("256", nearest_256(top)), ("256", nearest_256(bottom))
                char, fg, bg = cells[column - 1 + x] if column - 1 + x < len(cells) else (" ", None, None)
                shown = (bg, bg) if char == " " else (fg, bg)
                if char not in (" ", "\u2580") or shown != (top, bottom):
                    wrong.append((r, x, char, shown, (top, bottom)))
        if best is None or len(wrong) < len(best):
            best = wrong
    return best


def settled_screen(tmux):
    """The pane with its colours once it has stopped changing."""
    final, same_since = None, time.monotonic()
    deadline = time.monotonic() + RUN_LIMIT_S
    while time.monotonic() < deadline and time.monotonic() - same_since < FINAL_QUIET_S + 1:
        rows_now = tmux.screen(escapes=True)
        if rows_now != final:
            final, same_since = rows_now, time.monotonic()
        time.sleep(0.25)
    return final


def blocks_in_tmux(colors, resized_to=None):
    """Half blocks in tmux at 80x25: each cell's two colours are the expected
    picture's two pixels. With `resized_to`, the window is then resized and
    the picture must be drawn again at the new size."""
    def scenario(title, workdir):
        need("convert")
        columns, rows = 80, 25
        screens = offscreen_screens(title, "vga", workdir)
        settings = {"QUOREL_ADAPTER": "vga", "QUOREL_GRAPHICS": "terminal"}
        if colors == "direct":
            settings["COLORTERM"] = "truecolor"
        need("tmux")
        tmux = Tmux(workdir, environment(settings))
        try:
            tmux.start_shell(workdir, columns, rows)
            tmux.send("clear; %s; echo \"title ended: $?\"" % shlex.quote(title), "Enter")
            time.sleep(2.0)
            wrong = cells_wrong(settled_screen(tmux), screens, columns, rows, colors)
            assert not wrong, "%d cells differ, the first: %s" % (len(wrong), wrong[:3])
            if resized_to:
                columns, rows = resized_to
                tmux.run("resize-window", "-x", str(columns), "-y", str(rows))
                wrong = cells_wrong(settled_screen(tmux), screens, columns, rows, colors)
                assert not wrong, "after the resize to %dx%d, %d cells differ, the first: %s" % (
                    columns, rows, len(wrong), wrong[:3])
            tmux.send("x")
            tmux.wait_for("the shell again", lambda rows: any("title ended: 0" in r for r in rows), 30.0)
        finally:
            tmux.kill()
    return scenario


def esc_during_stars(title, workdir):
    """Esc typed while the stars appear (after the 1.26 s horizon) ends the
    title at once with status 0: the shell's screen back, the picture gone,
    the cursor shown, echo and line mode on."""
    need("tmux")
    tmux = Tmux(workdir, environment({"QUOREL_ADAPTER": "vga", "QUOREL_GRAPHICS": "terminal",
                                      "COLORTERM": "truecolor"}))
    try:
        tmux.start_shell(workdir, 80, 25)
        tmux.send("clear; echo before; %s; echo \"title ended: $?\"" % shlex.quote(title), "Enter")
        time.sleep(2.0)
        screen = tmux.run("capture-pane", "-p", "-e").stdout
        assert "\u2580" in screen, "the picture is not shown: %r" % screen[:200]
        tmux.send("Escape")
        rows = tmux.wait_for("the shell again", lambda rows: any("title ended:" in r for r in rows), 5.0)
        assert any("title ended: 0" in r for r in rows), "status: %s" % rows
        assert rows[0] == "before", "the shell's screen back: %s" % rows[:3]
        assert "\u2580" not in "".join(rows), "the picture left behind"
        cursor = [tmux.pane("cursor_flag"), tmux.pane("alternate_on")]
        assert cursor == ["1", "0"], "cursor shown, normal screen: %s" % cursor
        tmux.send("clear; stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e icanon | sort | tr '\\n' ' ';"
                 " echo '<modes'", "Enter")
        rows = tmux.wait_for("stty", lambda rows: any(r.endswith("<modes") for r in rows), 30.0)
        modes = next(r for r in rows if r.endswith("<modes"))
        assert modes.split() == ["echo", "icanon", "<modes"], "echo and line mode back: " + modes
    finally:
        tmux.kill()


def sigterm_during_beam(title, workdir):
    """SIGTERM while the beam pulses (about 6 s in) ends the title with 143,
    the terminal given back after the last image: kitty's images deleted,
    the cursor shown, the normal screen."""
    output, status = run_in_pty([title], environment({"QUOREL_ADAPTER": "vga", "QUOREL_GRAPHICS": "terminal",
                                                      "QUOREL_TERMINAL_PICTURE": "kitty"}),
                                80, 25, 8, 16, signal_at_s=6.0)
    assert status == 128 + signal.SIGTERM, "status %d" % status
    ending = output[output.rindex(b"m=0;"):]
    for what, sequence in (("images deleted", b"\x1b_Ga=d,d=A,q=2\x1b\\"), ("cursor shown", b"\x1b[?25h"),
                           ("normal screen", b"\x1b[?1049l")):
        assert sequence in ending, "%s at the end: %r" % (what, ending[-120:])


def xterm_vt340(title, workdir):
    """xterm started as a VT340 answers for itself: the title chooses sixel
    from its device attributes and the window shows the picture, every
    pixel of it, in the colours sixel's percent registers give (within
    SIXEL_TOLERANCE of the palette, as for sixel2png)."""
    for tool in ("xterm", "Xvfb", "convert", "import"):
        need(tool)
    screens = offscreen_screens(title, "vga", workdir)
    # A display number the server picks itself, so that tests running side
    # by side never share one.
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    xterm = None
    try:
        number = b""
        while not number.endswith(b"\n"):
            chunk = read_some(read_end, 10.0)
            if not chunk:
                raise Skipped("Xvfb did not start")
            number += chunk
        os.close(read_end)
        display = ":" + number.decode().strip()
        status_file = os.path.join(workdir, "status")
        env = environment({"DISPLAY": display, "QUOREL_ADAPTER": "vga", "QUOREL_GRAPHICS": "terminal"})
        env.pop("TERM")
        command = "%s; echo $? > %s; sleep 60" % (shlex.quote(title), shlex.quote(status_file))
        xterm = subprocess.Popen(["xterm", "-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340",
                                  "-xrm", "XTerm*numColorRegisters: 256", "-xrm", "XTerm*sixelScrolling: true",
                                  "-fa", "", "-fn", "fixed", "-geometry", "100x40+0+0", "-bw", "0",
                                  "-b", "0", "-e", "sh", "-c", command],
                                 env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(15.0)
        shot = os.path.join(workdir, "xterm.png")
        subprocess.run(["import", "-display", display, "-window", "root", shot], check=True, capture_output=True)
        keep = os.environ.get("QUOREL_SCREENSHOT_DIR")
        if keep:
            shutil.copy(shot, os.path.join(keep, "title-xterm-vt340.png"))
        shot_w, _, pixels = rgb_of_png(shot)
        # fixed is 6x13: 100x40 cells, sixel keeps off the last row.
        width, height, column, row = layout("sixel", 100, 40, 6, 13)
        picture = region(pixels, shot_w, (column - 1) * 6, (row - 1) * 13, width, height)
        off = matches_one(picture, screens, width, height, SIXEL_TOLERANCE)
        assert off == 0, "%d of %dx%d pixels differ" % (off, width, height)
    finally:
        if xterm:
            xterm.kill()
            xterm.wait()
        server.kill()
        server.wait()


SCENARIOS = {
    "sixel_vga": picture_protocol("sixel", "vga"),
    "sixel_ega": picture_protocol("sixel", "ega"),
    "sixel_herc": picture_protocol("sixel", "herc"),
    "kitty_vga": picture_protocol("kitty", "vga"),
    "blocks_tmux_direct": blocks_in_tmux("direct"),
    "blocks_tmux_256": blocks_in_tmux("256"),
    "resize_in_tmux": blocks_in_tmux("direct", resized_to=(120, 40)),
    "esc_during_stars": esc_during_stars,
    "sigterm_during_beam": sigterm_during_beam,
    "xterm_vt340": xterm_vt340,
}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    title, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="title_terminal.") as workdir:
        return outcome("title in a terminal:", name, lambda: SCENARIOS[name](title, workdir))


if __name__ == "__main__":
    sys.exit(main())
