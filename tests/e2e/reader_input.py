#!/usr/bin/env python3
"""The reader's keys under hostile input, in a real terminal (tmux): bytes
the locale cannot read (a C locale, a Latin-1 byte in a UTF-8 one), Esc
pressed twice, Esc and a digit typed apart, Alt keys, terminal replies and
reports nobody asked for, a resize inside a key's escape sequence, a flood
of keys, reads that a signal cuts short inside an escape sequence (strace
fault injection), Ctrl with the function keys that desktop terminals keep,
and ending signals while a start-up read of a file that is a terminal
waits.

Usage: reader_input.py <reader binary> <book file> <scenario>
Exit status 0 on success, 1 on failure, 77 when tmux (or, for the injected
faults, strace) is missing or cannot run here.
"""
import os
import shutil
import signal
import subprocess
import sys
import time

from reader_run import HANG_TIMEOUT_S, process_ended, run_from_command_line
from scenario import Skipped, check

PANEL_TITLE = "O P T I O N S"
BANNER = "B   O   O   K   M   A   R   K   E   R"
# What the F3 prompt shows when the search stops at a page.
SEARCH_STOP = "- Text Search -"
# PgDn, the key a flood is made of: the first is acted on at once, 15 wait
# in the type-ahead, the rest are dropped.
FLOOD = 100
TYPE_AHEAD = 15


def start(run, prefix=""):
    """The reader started by the shell in tmux, `prefix` in front of it."""
    run.open_shell()
    run.tmux.send("clear; %s '%s'; echo \"reader ended: $?\"" % (prefix, run.reader), "Enter")
    run.wait_for_page()


def send_bytes(run, data):
    """Bytes to the terminal as one write, as a fast typist or a terminal
    sends them."""
    run.tmux.run("send-keys", "-H", *("%02x" % b for b in data))


def search_for(run, text):
    run.tmux.send("F3")
    run.tmux.wait_for("the search prompt", lambda rows: "Enter text to search for:" in rows[24])
    run.tmux.send("-l", text)
    run.tmux.send("Enter")
    return run.tmux.wait_for("a search stop", lambda rows: SEARCH_STOP in rows[24])


def go_to_page_with(run, page, *writes, pause=0.0):
    """F2, the entry's bytes (each of `writes` one write, `pause` seconds
    apart), Enter: the reader shows `page`."""
    run.tmux.send("F2")
    run.tmux.wait_for("the page prompt", lambda rows: rows[24].startswith(" Page?"))
    for entry in writes:
        send_bytes(run, entry)
        time.sleep(pause)
    run.tmux.send("Enter")
    run.wait_for_page(page)


def unreadable_bytes(prefix, e_acute):
    """A key whose bytes the locale cannot read: in the key loop, at the
    page prompt and at the search prompt. It is never the end of the
    keyboard, and the keys behind it come through."""
    def scenario(run):
        start(run, prefix)
        send_bytes(run, e_acute)
        run.tmux.send("NPage")
        run.wait_for_page(2)
        go_to_page_with(run, 5, e_acute + b"5")
        run.tmux.send("F3")
        run.tmux.wait_for("the search prompt", lambda rows: "Enter text to search for:" in rows[24])
        send_bytes(run, e_acute)
        run.tmux.send("BSpace")
        run.tmux.send("-l", "lake")
        run.tmux.send("Enter")
        run.tmux.wait_for("a search stop", lambda rows: SEARCH_STOP in rows[24])
        run.tmux.send("Escape")
        run.tmux.wait_for("the search ended", lambda rows: "Keys: PgUp PgDn" in rows[24])
        run.leave()
        run.check_terminal_restored()
    return scenario


def esc_twice_at_a_search_stop(run):
    """Esc Esc in one write at a search stop: the first ends the search,
    the second the reader."""
    start(run)
    search_for(run, "lake")
    send_bytes(run, b"\x1b\x1b")
    status, rows = run.ended()
    check(status == 0, "status 0 after Esc Esc", rows)


def esc_twice_in_the_key_loop(run):
    start(run)
    send_bytes(run, b"\x1b\x1b")
    status, rows = run.ended()
    check(status == 0, "status 0 after Esc Esc", rows)


def esc_and_a_digit_at_the_page_prompt(run):
    """Esc, then 5 typed apart (beyond the escape delay), then Enter at the
    page prompt goes to page 5: the prompt takes Esc as a character. Esc and
    7 at once is Alt-7, which the prompt ignores."""
    start(run)
    go_to_page_with(run, 5, b"\x1b", b"5", b"\x1b7", pause=0.3)
    run.leave()


# What terminals send for Alt with every key of the main rows but the
# letters: Esc and the character.
ALT_KEYS = " !\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~"


def still_on_page_one_then_page_two(run, what):
    """The reader acted on none of the keys sent: it still shows page 1, and
    PgDn, with nothing of those keys left over, goes to page 2."""
    time.sleep(0.3)
    rows = run.tmux.rows()
    check(rows[24].startswith(" Page   1"), "still on page 1 after %s" % what, rows)
    run.tmux.send("NPage")
    run.wait_for_page(2)
    run.leave()


def alt_keys_are_ignored(run):
    """Alt with punctuation, space, a digit or a letter, each sent as a
    terminal sends it (Esc and the character in one write), is ignored."""
    start(run)
    for character in ALT_KEYS + "xqP":
        send_bytes(run, b"\x1b" + character.encode())
        time.sleep(0.05)
    still_on_page_one_then_page_two(run, "the Alt keys")


# Replies and reports a terminal may send unasked, each in one write.
TERMINAL_REPLIES = [
    b"\x1b]11;rgb:0000/0000/0000\x1b\\",  # OSC background colour, ST
    b"\x1b]10;rgb:ffff/ffff/ffff\x07",     # OSC foreground colour, BEL
    b"\x1bP1$r0m\x1b\\",                   # DCS status string
    b"\x1b_Gi=1;OK\x1b\\",                 # APC
    b"\x1b^note\x1b\\",                    # PM
    b"\x1b[M !!",                           # X10 mouse report
    b"\x1b[M#\x7f\x7f",                     # X10 release far out
    b"\x1b[<0;10;5M\x1b[<0;10;5m",          # SGR mouse press and release
    b"\x1b[32;10;5M",                       # urxvt mouse report
    b"\x1b[I\x1b[O",                         # focus in, focus out
    b"\x1b[200~\x1b[201~",                   # bracketed paste markers
    b"\x1b[?64;1;2c",                       # device attributes
]


def terminal_replies_are_ignored(run):
    """Terminal replies and reports are taken whole and ignored: none ends
    the reader, and none leaves bytes behind that are read as keys."""
    start(run)
    for reply in TERMINAL_REPLIES:
        send_bytes(run, reply)
        time.sleep(0.05)
    still_on_page_one_then_page_two(run, "the replies")


def x10_mouse_report_at_the_page_prompt(run):
    """An X10 mouse report's three bytes (button, column, row: here " 23")
    are part of the report, never digits typed at the page prompt."""
    start(run)
    go_to_page_with(run, 4, b"\x1b[M 23", b"4", pause=0.1)
    run.leave()


def resize_inside_a_key(run):
    """Esc, 5 ms later a resize, 5 ms later [6~: PgDn, however the resize
    cuts the sequence, never Esc. The escape delay is 1 s, so that the
    tmux commands in between never outlast it on a busy machine."""
    start(run, "ESCDELAY=1000")
    for page in (2, 3, 4, 5, 6):
        send_bytes(run, b"\x1b")
        time.sleep(0.005)
        # 81, 80, 81, ... columns: a resize every time.
        run.tmux.run("resize-window", "-x", str(80 + (page + 1) % 2), "-y", "25")
        time.sleep(0.005)
        send_bytes(run, b"[6~")
        run.wait_for_page(page)
    run.tmux.run("resize-window", "-x", "80", "-y", "25")
    run.leave()


def flood_of_keys(run):
    """A hundred PgDn at once: the first is acted on, fifteen wait in the
    type-ahead and the rest are dropped. F1 after them shows the options
    panel over the page the reader stopped at."""
    start(run)
    run.tmux.send(*["NPage"] * FLOOD)
    last = 1 + 1 + TYPE_AHEAD
    run.wait_for_page(last)
    run.tmux.send("F1")
    rows = run.tmux.wait_for("the options panel", lambda rows: any(PANEL_TITLE in r for r in rows))
    check(rows[24].startswith(" Page %3d" % last), "still on page %d after the flood" % last, rows)
    run.leave()


def interrupted_reads(run):
    """Every second read of the terminal fails with EINTR (strace fault
    injection), inside escape sequences too: PgDn is still PgDn, never Esc
    and never the end of input."""
    if shutil.which("strace") is None:
        raise Skipped("strace is not installed")
    probe = subprocess.run(["strace", "-o", "/dev/null", "true"], capture_output=True)
    if probe.returncode != 0:
        raise Skipped("strace cannot trace here: " + probe.stderr.decode(errors="replace").strip())
    # A sanitizer build's leak check stops the program with ptrace at its
    # end, which it cannot do under strace: it is left out here.
    start(run, 'ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" '
               "strace -o /dev/null -P /dev/tty -e trace=read -e inject=read:error=EINTR:when=2+2")
    for page in (2, 3, 4):
        run.tmux.send("NPage")
        run.wait_for_page(page)
    run.tmux.send("PPage")
    run.wait_for_page(3)
    go_to_page_with(run, 7, b"7")
    run.leave()
    run.check_terminal_restored()


def ctrl_with_function_keys(run):
    """Ctrl+F1 opens the options panel, Ctrl+F10 places the bookmark and
    Ctrl+F11 removes it: the keys where a desktop terminal keeps F1, F10
    and F11."""
    start(run)
    run.tmux.send("NPage")
    run.wait_for_page(2)
    run.tmux.send("C-F1")
    run.tmux.wait_for("the options panel", lambda rows: any(PANEL_TITLE in r for r in rows))
    run.tmux.send("C-F10")
    rows = run.tmux.wait_for("the bookmark on page 2", lambda rows: "Bookmarker=Pg 2" in rows[24])
    check(BANNER in rows[0], "the bookmark banner", rows)
    check(not any(PANEL_TITLE in r for r in rows), "the panel closed by the key", rows)
    with open(os.path.join(run.workdir, "BOOKMARK"), "rb") as f:
        stored = f.read()
    check(stored == b"\x02", "BOOKMARK holds the byte 2, not %r" % stored, rows)
    run.tmux.send("C-F11")
    run.tmux.wait_for("no bookmark", lambda rows: rows[24].rstrip().endswith("Bookmarker=Pg"))
    run.leave()


def reader_blocked_reading(run, pid):
    """The reader has opened the file that is its terminal a second time
    and sleeps in a read of it."""
    def blocked():
        try:
            ttys = sum(os.readlink("/proc/%d/fd/%s" % (pid, fd)) == "/dev/tty"
                       for fd in os.listdir("/proc/%d/fd" % pid))
            with open("/proc/%d/stat" % pid) as stat:
                state = stat.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return False
        return ttys >= 2 and state == "S"
    deadline = time.monotonic() + HANG_TIMEOUT_S
    while not blocked():
        check(time.monotonic() < deadline, "the reader waiting in its read of /dev/tty", run.tmux.rows())
        time.sleep(0.05)


def startup_read_of_a_terminal(name, signo):
    """QUOREL.TXT, COLOR.SET or BOOKMARK a link to /dev/tty: the start-up
    read waits for the terminal, and an ending signal ends the reader there
    with 128 plus its number and the terminal restored. The signal is sent
    until the reader ends, so that one comes while it sleeps in the read."""
    def scenario(run):
        path = os.path.join(run.workdir, name)
        if os.path.exists(path):
            os.remove(path)
        os.symlink("/dev/tty", path)
        run.open_shell()
        run.launch()
        pid = run.reader_pid()
        reader_blocked_reading(run, pid)
        deadline = time.monotonic() + HANG_TIMEOUT_S
        while not process_ended(pid) and time.monotonic() < deadline:
            if signo == signal.SIGINT:
                run.tmux.send("C-c")  # typed, as a user ends it
            else:
                os.kill(pid, signo)
            time.sleep(0.1)
        status, rows = run.ended()
        check(status == 128 + signo, "ended by the signal's status: %d" % status, rows)
        run.check_terminal_restored()
    scenario.__name__ = "%s_%s" % (name.replace(".", "_").lower(), signal.Signals(signo).name)
    return scenario


SCENARIOS = {s.__name__: s for s in [
    esc_twice_at_a_search_stop, esc_twice_in_the_key_loop, esc_and_a_digit_at_the_page_prompt,
    alt_keys_are_ignored, terminal_replies_are_ignored, x10_mouse_report_at_the_page_prompt, resize_inside_a_key,
    flood_of_keys, interrupted_reads, ctrl_with_function_keys,
    startup_read_of_a_terminal("QUOREL.TXT", signal.SIGINT),
    startup_read_of_a_terminal("QUOREL.TXT", signal.SIGTERM),
    startup_read_of_a_terminal("COLOR.SET", signal.SIGHUP),
    startup_read_of_a_terminal("BOOKMARK", signal.SIGQUIT),
]}
SCENARIOS["c_locale_utf8_key"] = unreadable_bytes("env LANG=C LC_ALL=C", "é".encode())
SCENARIOS["posix_locale_utf8_key"] = unreadable_bytes("env -u LANG -u LC_ALL -u LC_CTYPE", "é".encode())
SCENARIOS["utf8_locale_latin1_byte"] = unreadable_bytes("env LANG=C.UTF-8 LC_ALL=C.UTF-8", b"\xe9")


def main():
    return run_from_command_line(SCENARIOS, __doc__, "reader input:")


if __name__ == "__main__":
    sys.exit(main())
