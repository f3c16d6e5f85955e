#!/usr/bin/env python3
"""The reader against hostile input and a hostile terminal, in a real
terminal (tmux): a book full of terminal control sequences, signals while a
page rolls and while a prompt waits, a terminal resized under it or too small
from the start, standard input closed, redirected or missing a terminal
altogether, keys piped in, preference files that cannot be written, books
that never end (a 1 GB sparse file, /dev/zero), read errors injected with
strace, FIFOs whose writer never writes, preference files that another
user replaced with links in a shared directory, a file-size limit of 0 and
a descriptor limit of 4, standard descriptors closed, every signal whose
default ends a program, SIGHUP ignored under nohup, a terminal type whose
restore strings are long, and terminals without an alternate screen grown
under the reader.

Keys reach the reader only from its terminal (/dev/tty), by design: here
they are typed with tmux send-keys, and bytes piped into its standard input
are never taken for keys.

Usage: reader_faults.py <reader binary> <book file> <scenario>
Exit status 0 on success, 1 on failure, 77 when tmux is missing or the
scenario cannot run here (a read-only directory does not bind root, links
of another user need root, read errors need strace).
"""
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time

from reader_run import ENDED, HANG_TIMEOUT_S, process_ended, run_from_command_line, write
from scenario import Skipped, check
from tmux import WAIT_S

# Start-up reads at most 3800 entries of 77 bytes; with the terminal's own
# files a run reads well under this.
MOST_BYTES_READ = 4 * 1024 * 1024


# --- scenarios -------------------------------------------------------------

CONTROL_BOOK = (b"Clear: \x1b[2J here\r\n"
                b"Title: \x1b]0;HACKED\x07 here\r\n"
                b"Reset: \x1bc here\r\n"
                b"Alternate: \x1b[?1049l and cursor \x1b[?25h here\r\n")


def control_sequences(run):
    """Escape sequences in the book show as glyphs and reach the terminal
    as nothing else: its title, screen and modes stay as they were."""
    run.open_shell()
    title_before = run.tmux.pane("pane_title")
    run.launch()
    rows = run.tmux.wait_for("the book's lines", lambda rows: rows[4][2:12] == "Alternate:")
    # Byte 27 is the left arrow of code page 437; byte 7 rings the bell and
    # shows nothing.
    check(rows[1].startswith("\u2591 Clear: \u2190[2J here"), "ESC [ 2 J as glyphs", rows)
    check(rows[2].startswith("\u2591 Title: \u2190]0;HACKED here"), "OSC title as glyphs", rows)
    check(rows[3].startswith("\u2591 Reset: \u2190c here"), "ESC c as glyphs", rows)
    check(rows[4].startswith("\u2591 Alternate: \u2190[?1049l and cursor \u2190[?25h here"),
          "mode changes as glyphs", rows)
    check(rows[0].startswith(" QUOREL:"), "the title bar still stands", rows)
    check(run.tmux.pane("pane_title") == title_before, "terminal title unchanged", rows)
    check(run.tmux.pane("alternate_on") == "1", "still on the reader's screen", rows)
    check(run.tmux.pane("cursor_flag") == "0", "cursor still hidden", rows)
    rows = run.leave()
    check(run.tmux.pane("pane_title") == title_before, "terminal title unchanged after the run", rows)
    run.check_terminal_restored()


def signal_scenario(signo, during):
    def scenario(run):
        run.start()
        run.wait_for_page()
        pid = run.reader_pid()
        if during == "roll":
            run.tmux.send("NPage")
            run.tmux.wait_for("page 2 rolling", lambda rows: rows[24].startswith(" Page   2"))
        else:
            run.tmux.send("F2")
            run.tmux.wait_for("the page prompt", lambda rows: rows[24].startswith(" Page?"))
        os.kill(pid, signo)
        status, rows = run.ended()
        check(status == 128 + signo, "ended by the signal's status, not a crash: %d" % status, rows)
        run.check_terminal_restored()
        run.check_no_core()
    scenario.__name__ = "%s_during_%s" % (signal.Signals(signo).name, during)
    return scenario


def ctrl_c_typed(run):
    """Ctrl-C typed at the terminal keeps its usual meaning: the reader ends
    as on SIGINT, with the terminal restored."""
    run.start()
    run.wait_for_page()
    run.tmux.send("C-c")
    status, rows = run.ended()
    check(status == 128 + signal.SIGINT, "ended as on SIGINT: %d" % status, rows)
    run.check_terminal_restored()


def resize(run):
    """Shrunk below 80x25 and grown back: no crash, the whole screen again."""
    run.start()
    before = run.wait_for_page()
    run.tmux.run("resize-window", "-x", "70", "-y", "20")
    run.tmux.wait_for("the smaller terminal", lambda rows: run.tmux.pane("window_width") == "70")
    time.sleep(0.3)  # let the reader take the resize in
    run.tmux.run("resize-window", "-x", "80", "-y", "25")
    run.tmux.wait_for("the whole page again", lambda rows: rows[:25] == before[:25])
    run.page_on_and_leave()


# PgDn presses in the resize storm: with the prompt's three keys fewer than
# the type-ahead's 15, so that none is dropped however slowly the reader runs.
STORM_PAGE_KEYS = 10


def resize_storm(run):
    """Sizes changing while pages roll and while the page prompt takes its
    digits: the reader keeps its keys and state and ends normally."""
    run.start()
    run.wait_for_page()
    for i in range(30):
        if i % (30 // STORM_PAGE_KEYS) == 0:
            run.tmux.send("NPage")
        run.tmux.run("resize-window", "-x", str(60 + i % 30), "-y", str(10 + i % 20))
    run.tmux.send("F2")
    run.tmux.run("resize-window", "-x", "50", "-y", "10")
    run.tmux.send("3")
    run.tmux.run("resize-window", "-x", "80", "-y", "25")
    run.tmux.send("Enter")
    run.wait_for_page(3)
    run.leave()
    run.check_terminal_restored()


def refused_size(width, height):
    def scenario(run):
        run.start(width=width, height=height)
        status, rows = run.ended()
        check(status == 0, "status 0 after the refusal", rows)
        check(any(r.startswith("Cannot display book in current text mode") for r in rows),
              "the refusal message", rows)
        check(any(r.startswith("Program terminated...") for r in rows), "its second line", rows)
        said = "reader: the terminal is %dx%d; at least 80x25 is needed" % (width, height)
        # A narrow terminal wraps the line: read the rows run together.
        check(said.replace(" ", "") in "".join(rows).replace(" ", ""),
              "the size on standard error, after the message", rows)
        run.check_terminal_restored()
    scenario.__name__ = "started_at_%dx%d" % (width, height)
    return scenario


def keys_from_terminal_only(redirect, pipe_from=""):
    """Standard input closed, empty or a pipe of Esc bytes: the reader reads
    its keys from the terminal, so it runs as usual until Esc is typed."""
    def scenario(run):
        run.start(redirect, pipe_from=pipe_from)
        run.wait_for_page()
        run.page_on_and_leave()
    return scenario


def no_terminal(run):
    """No controlling terminal at all (a new session, input and output not a
    terminal): the reader says why it cannot run and ends at once."""
    result = subprocess.run([run.reader], cwd=run.workdir, stdin=subprocess.DEVNULL,
                            capture_output=True, start_new_session=True, timeout=HANG_TIMEOUT_S)
    rows = [result.stdout.decode(errors="replace"), result.stderr.decode(errors="replace")]
    check(result.returncode == 1, "the console's refusal, status %d" % result.returncode, rows)
    check(b"/dev/tty" in result.stderr and b"run the program in a terminal" in result.stderr,
          "a message says why", rows)


def terminal_closed(run):
    """The terminal window closed under the reader while a page rolls: it
    ends (no spinning on a terminal that is gone) and leaves no core."""
    run.start()
    run.wait_for_page()
    pid = run.reader_pid()
    run.tmux.send("NPage")
    run.tmux.run("kill-server", check=False)
    deadline = time.monotonic() + HANG_TIMEOUT_S
    while not process_ended(pid) and time.monotonic() < deadline:
        time.sleep(0.05)
    check(process_ended(pid), "the reader ended after its terminal closed", [])
    run.check_no_core()


def save_colours_and_bookmark(run):
    """On page 1: F5 and F9 save a colour, PgDn and F10 mark page 2; each
    shows its usual bar text."""
    run.tmux.send("F5")
    run.tmux.send("F9")
    run.tmux.wait_for("the save text", lambda rows: rows[24].startswith(" Color settings saved..."))
    run.tmux.wait_for("the bar again", lambda rows: rows[24].startswith(" Page   1"))
    run.tmux.send("NPage")
    run.wait_for_page(2)
    run.tmux.send("F10")
    run.tmux.wait_for("the bookmark banner", lambda rows: "Bookmarker=Pg 2" in rows[24])


def unwritable_preferences(kind):
    """COLOR.SET and BOOKMARK that cannot be written: F9 and F10 change
    nothing on disk and report nothing beyond their usual bar text, and the
    reader keeps working."""
    def scenario(run):
        color, bookmark = (os.path.join(run.workdir, n) for n in ("COLOR.SET", "BOOKMARK"))
        if kind == "directory_read_only":
            if os.geteuid() == 0:
                raise Skipped("a read-only directory does not bind root")
        elif kind == "files_read_only":
            write(color, b"\x0f\x05\x0e\x01")
            write(bookmark, b"\x00")
            os.chmod(color, 0o444)
            os.chmod(bookmark, 0o444)
        else:
            os.mkdir(color)
            os.mkdir(bookmark)
        before = snapshot(run.workdir)
        if kind == "directory_read_only":
            os.chmod(run.workdir, 0o555)
        try:
            run.start()
            run.wait_for_page()
            save_colours_and_bookmark(run)
            run.tmux.send("F11")
            run.tmux.wait_for("no bookmark", lambda rows: rows[24].rstrip().endswith("Bookmarker=Pg"))
            run.tmux.send("PPage")
            run.tmux.wait_for("page 1", lambda rows: rows[24].startswith(" Page   1") and "LANTERNS" in rows[3])
            rows = run.leave()
            check(snapshot(run.workdir) == before, "nothing changed on disk", rows)
            check(not any("rror" in r or "denied" in r for r in rows), "no error reported", rows)
        finally:
            os.chmod(run.workdir, 0o755)
    scenario.__name__ = "preferences_" + kind
    return scenario


def snapshot(directory):
    """Names, kinds, modes, owners, link targets and contents of the
    reader's files."""
    state = {}
    for name in sorted(os.listdir(directory)):
        if name in ("tmux.sock", "QUOREL.TXT"):
            continue
        path = os.path.join(directory, name)
        st = os.lstat(path)
        target = os.readlink(path) if os.path.islink(path) else None
        content = open(path, "rb").read() if os.path.isfile(path) else None
        state[name] = (st.st_mode, st.st_uid, st.st_gid, target, content)
    return state


def endless_book(kind):
    """A 1 GB sparse book and /dev/zero: start-up reads what 3800 lines need
    and opens at once; the zero bytes are empty lines."""
    def scenario(run):
        book = os.path.join(run.workdir, "QUOREL.TXT")
        os.remove(book)
        if kind == "sparse_1GB":
            with open(book, "wb") as f:
                f.truncate(1 << 30)
        else:
            os.symlink("/dev/zero", book)
        run.start()
        rows = run.wait_for_page()
        check(all(r[1:79].strip() == "" for r in rows[1:23]), "empty lines", rows)
        pid = run.reader_pid()
        read = run.bytes_read(pid)
        check(read < MOST_BYTES_READ, "read %d bytes at start-up" % read, rows)
        run.tmux.send("End")
        run.wait_for_page(166, whole=False)  # 3800 lines: 166 pages
        run.leave()
    scenario.__name__ = "book_" + kind
    return scenario


def read_error_injected(path, nth):
    """A shell prefix that runs the reader under strace, which makes its
    nth read of `path` (absolute, so strace has nothing to say about it)
    fail with EIO and traces nothing else. A sanitizer build's leak check
    cannot run under ptrace: it is left out for this run."""
    return under_strace("-f -o /dev/null -P '%s' -e trace=read -e inject=read:error=EIO:when=%d" % (path, nth))


def under_strace(options):
    """A shell prefix that runs the reader under strace with `options`. A
    sanitizer build's leak check cannot run under ptrace: it is left out."""
    if shutil.which("strace") is None:
        raise Skipped("strace is not installed")
    if subprocess.run(["strace", "-o", "/dev/null", "true"], capture_output=True).returncode != 0:
        raise Skipped("strace cannot trace here (no ptrace)")
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" strace %s " % options


def book_read_error(run):
    """EIO on the book's third read (its third 4 KB): the reader ends as
    without a book, and says why on standard error once, below its message
    on the restored screen."""
    run.start(prefix=read_error_injected(os.path.join(run.workdir, "QUOREL.TXT"), 3))
    status, rows = run.ended()
    check(status == 0, "status 0 as without a book", rows)
    message = [i for i, r in enumerate(rows) if r.startswith("Unable to find file QUOREL.TXT")]
    terminated = [i for i, r in enumerate(rows) if r.startswith("Program terminated...")]
    error = [i for i, r in enumerate(rows) if r.rstrip() == "Cannot read QUOREL.TXT: Input/output error"]
    ended = [i for i, r in enumerate(rows) if ENDED.match(r)]
    check(len(message) == 1 and len(terminated) == 1, "the missing-book message", rows)
    check(len(error) == 1, "the read error on standard error, once", rows)
    check(terminated[0] < error[0] < ended[0], "the error line after the restored screen", rows)
    run.check_terminal_restored()


def bookmark_read_error(run):
    """EIO on reading BOOKMARK, which holds page 3: no bookmark, page 1."""
    write(os.path.join(run.workdir, "BOOKMARK"), b"\x03")
    run.start(prefix=read_error_injected(os.path.join(run.workdir, "BOOKMARK"), 1))
    rows = run.wait_for_page(1)
    check(rows[24].rstrip().endswith("Bookmarker=Pg"), "no bookmark", rows)
    run.page_on_and_leave()


def silent_fifos(label, names):
    """Files that are FIFOs whose writer never writes: a blocking open or
    read would hang start-up with a blank screen. They count as missing."""
    def scenario(run):
        writers = []
        for name in names:
            path = os.path.join(run.workdir, name)
            if name == "QUOREL.TXT":
                os.remove(path)
            os.mkfifo(path)
            writers.append(os.open(path, os.O_RDWR | os.O_NONBLOCK))
        try:
            run.start()
            if "QUOREL.TXT" in names:
                status, rows = run.ended()
                check(status == 0, "status 0 as without a book", rows)
                check(any(r.startswith("Unable to find file QUOREL.TXT") for r in rows), "missing-book message", rows)
                run.check_terminal_restored()
            else:
                rows = run.wait_for_page(1)
                check(rows[24].rstrip().endswith("Bookmarker=Pg"), "no bookmark", rows)
                run.page_on_and_leave()
        finally:
            for fd in writers:
                os.close(fd)
    scenario.__name__ = label + "_silent_fifo"
    return scenario


OTHER_USER = 65534  # nobody


def planted_links(run):
    """A shared sticky directory where another user planted BOOKMARK and
    COLOR.SET as links to a file of ours (as on a machine with
    fs.protected_symlinks=0): F9, F11 and F10 change neither the file nor
    the links, and leave nothing behind."""
    if os.geteuid() != 0:
        raise Skipped("needs root to plant links as another user (uid %d)" % OTHER_USER)
    victim = os.path.join(os.path.dirname(run.workdir), "profile")
    write(victim, b"\x02 of my own notes.")  # 18 bytes; its first byte reads as page 2
    os.chmod(victim, 0o600)
    for name in ("BOOKMARK", "COLOR.SET"):
        link = os.path.join(run.workdir, name)
        os.symlink(victim, link)
        os.lchown(link, OTHER_USER, OTHER_USER)
    os.chmod(run.workdir, 0o1777)
    before, victim_before = snapshot(run.workdir), (os.stat(victim).st_mode, open(victim, "rb").read())
    run.start()
    run.wait_for_page(2)
    run.tmux.send("F9")
    run.tmux.wait_for("the save text", lambda rows: rows[24].startswith(" Color settings saved..."))
    run.tmux.wait_for("the bar again", lambda rows: rows[24].startswith(" Page   2"))
    run.tmux.send("F11")
    run.tmux.wait_for("no bookmark", lambda rows: rows[24].rstrip().endswith("Bookmarker=Pg"))
    run.tmux.send("F10")
    run.tmux.wait_for("the bookmark again", lambda rows: rows[24].rstrip().endswith("Bookmarker=Pg 2"))
    rows = run.leave()
    check((os.stat(victim).st_mode, open(victim, "rb").read()) == victim_before, "the linked file unchanged", rows)
    check(snapshot(run.workdir) == before, "links unchanged, nothing left behind", rows)
def stopped_and_continued(run):
    """kill -STOP, then fg in bash, which meanwhile put its own terminal
    modes back: the reader takes its modes again and repaints, so PgDn pages
    on and Esc ends it."""
    run.open_shell(shell=("bash", "--norc", "--noprofile", "-i"))
    run.launch()
    before = run.wait_for_page()
    os.kill(run.reader_pid(), signal.SIGSTOP)
    run.tmux.wait_for("the shell's notice", lambda rows: any("Stopped" in r for r in rows))
    run.tmux.send("fg", "Enter")
    run.tmux.wait_for("the page repainted", lambda rows: rows[:25] == before[:25])
    run.tmux.send("NPage")
    run.wait_for_page(2)
    # A list of commands stopped halfway does not go on after fg: ask for
    # the status at the prompt.
    run.tmux.send("Escape")
    run.tmux.wait_for("the normal screen", lambda rows: run.tmux.pane("alternate_on") == "0")
    time.sleep(0.2)
    run.tmux.send('echo "reader ended: $?"', "Enter")
    status, rows = run.ended()
    check(status == 0, "status 0 after Esc", rows)
    run.check_terminal_restored()


def terminal_write_fails(fault):
    """A write to the terminal that fails (EIO) or is cut short, injected by
    strace into the thirtieth write, while the second page rolls in: the
    next update paints the whole screen, so the page ends up whole."""
    def second_page(run, prefix=""):
        run.launch(prefix=prefix)
        run.wait_for_page()
        run.tmux.send("NPage")
        return run.wait_for_page(2)

    def scenario(run):
        if shutil.which("strace") is None:
            raise Skipped("strace is not installed")
        run.open_shell()
        whole = second_page(run)
        run.leave()
        # LeakSanitizer cannot run under ptrace: a sanitizer tree's reader
        # checks everything else. Only the writes to the terminal count: a
        # sanitizer's own writes (it probes memory through a pipe) must not
        # be the one that fails.
        run.launch(prefix='ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" '
                          "strace -o /dev/null -P /dev/tty -e inject=write:%s:when=30 " % fault)
        run.wait_for_page()
        run.tmux.send("NPage")
        run.tmux.wait_for("page 2 whole", lambda rows: rows[:25] == whole[:25])
        run.leave()
        run.check_terminal_restored()
    scenario.__name__ = "terminal_write_" + fault.split("=")[0]
    return scenario


# A write as strace -y -xx shows it: the descriptor, its path and the
# bytes, both written out in hex.
TRACED_WRITE = re.compile(r'write\((\d+)<((?:\\x[0-9a-f]{2})*)>, "((?:\\x[0-9a-f]{2})*)"')


def unhex(text):
    return bytes.fromhex(text.replace("\\x", ""))


def one_writer(run):
    """Every byte the terminal gets comes from the output writer, through one
    descriptor: the switch to the full screen goes out once, at the start of
    the first write."""
    trace = os.path.join(os.path.dirname(run.workdir), "writes")
    run.open_shell()
    run.launch(prefix=under_strace("-o %s -y -xx -s 1000000 -e trace=write" % shlex.quote(trace)))
    run.wait_for_page()
    run.leave()
    with open(trace) as log:
        traced = [(m.group(1), unhex(m.group(2)), unhex(m.group(3))) for m in map(TRACED_WRITE.match, log) if m]
    writes = [(fd, data) for fd, path, data in traced if re.match(rb"/dev/(tty|pts/\d+)$", path)]
    term = run.tmux.run("show-options", "-gv", "default-terminal").stdout.strip()
    smcup = subprocess.run(["tput", "-T", term, "smcup"], capture_output=True, check=True).stdout
    check(writes != [], "writes to the terminal traced", [])
    check(len({fd for fd, _ in writes}) == 1, "one descriptor writes the terminal: %s" % {fd for fd, _ in writes}, [])
    everything = b"".join(data for _, data in writes)
    check(writes[0][1].startswith(smcup) and everything.count(smcup) == 1,
          "%r once, first: %r" % (smcup, everything[:80]), [])


def terminal_types_refused(run):
    """TERM=dumb cannot place the cursor and an unknown type cannot be
    driven: both are refused with the same message, and nothing is drawn."""
    run.open_shell()
    for term in ("dumb", "no-such-terminal"):
        run.tmux.send("clear", "Enter")
        run.launch(prefix="TERM=%s " % term)
        status, rows = run.ended()
        check(status == 1, "status 1 for TERM=%s" % term, rows)
        check(('TERM="%s" is not a full-screen terminal type known to this system.' % term) in "".join(rows),
              "the refusal for TERM=%s" % term, rows)
        check(not any("QUOREL" in r for r in rows), "nothing drawn", rows)


def no_color(run):
    """NO_COLOR set: a monochrome display, black on light grey bars in
    reverse video and no colour at all; set but empty, it changes nothing."""
    for setting, coloured in (("NO_COLOR=1 ", False), ("NO_COLOR= ", True)):
        run.start(prefix=setting)
        run.wait_for_page()
        screen = run.tmux.run("capture-pane", "-p", "-e").stdout
        colours = re.findall(r"\x1b\[([0-9;]*)m", screen)
        has_colour = any(int(p) // 10 in (3, 4, 9, 10) and int(p) not in (39, 49)
                         for group in colours for p in group.split(";") if p)
        check(has_colour == coloured, "%scolours: %s" % (setting, "shown" if has_colour else "none"),
              screen.split("\n"))
        if not coloured:
            check(any("7" in group.split(";") for group in colours), "bars in reverse video",
                  screen.split("\n"))
        run.leave()


def ends_as_esc_does(term):
    """Ctrl-C leaves the shell's screen and scrollback as Esc does: nothing
    of the page anywhere, whether the terminal has an alternate screen
    (xterm-256color) or the page was drawn on the normal one (linux)."""
    def whole_history(run):
        text = run.tmux.run("capture-pane", "-p", "-S", "-", "-E", "-").stdout
        return [line.rstrip() for line in text.split("\n") if not ENDED.match(line)]

    def after(run, key):
        run.open_shell()
        run.tmux.send("seq 1 40", "Enter")
        run.tmux.wait_for("the lines", lambda rows: any(r == "40" for r in rows))
        run.launch(prefix="TERM=%s " % term)
        run.wait_for_page()
        run.tmux.send(key)
        status, rows = run.ended()
        check(status == (0 if key == "Escape" else 130), "status after %s: %s" % (key, status), rows)
        ended = next(i for i, r in enumerate(rows) if ENDED.match(r))
        run.tmux.wait_for("a fresh prompt", lambda rows: rows[ended + 1].startswith("$"))
        return whole_history(run)

    def scenario(run):
        by_esc = after(run, "Escape")
        by_ctrl_c = after(run, "C-c")
        page = [line for line in by_ctrl_c if "LANTERNS" in line or "\u2591" in line or "QUOREL" in line]
        check(not page, "nothing of the page after Ctrl-C", by_ctrl_c)
        check(by_ctrl_c == by_esc, "the same screen and scrollback as after Esc", by_ctrl_c + ["-- Esc:"] + by_esc)
    scenario.__name__ = "ctrl_c_leaves_scrollback_" + term.replace("-", "_")
    return scenario


def launch_in_subshell(run, setup):
    """The reader started in a subshell after `setup` (ulimit, nohup ...),
    which the shell that reports its status does not take on."""
    run.tmux.send("clear; (%s; exec %s); echo \"reader ended: $?\"" % (setup, shlex.quote(run.reader)), "Enter")


def file_size_limit(run):
    """Under ulimit -f 0, F9 and F10 cannot write: the saves fail with
    EFBIG instead of the reader dying of SIGXFSZ, the files stay as they
    were with no temporary left, and Esc ends the reader as usual."""
    write(os.path.join(run.workdir, "COLOR.SET"), b"\x0f\x01\x0e\x04")
    write(os.path.join(run.workdir, "BOOKMARK"), b"\x01")
    before = snapshot(run.workdir)
    run.open_shell()
    launch_in_subshell(run, "ulimit -f 0")
    run.wait_for_page()
    save_colours_and_bookmark(run)
    rows = run.leave()
    check(snapshot(run.workdir) == before, "the files as they were, nothing left behind: %s"
          % sorted(snapshot(run.workdir)), rows)
    run.check_terminal_restored()


# Signals whose default ends a program, beside those the reader ends on by
# itself: each ends it by the signal, with the terminal given back first.
FATAL_SIGNALS = [signal.SIGXCPU, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM,
                 signal.SIGPROF, signal.SIGRTMIN]


def fatal_signals(run):
    for signo in FATAL_SIGNALS:
        run.start()
        run.wait_for_page()
        os.kill(run.reader_pid(), signo)
        status, rows = run.ended()
        check(status == 128 + signo, "%s: ended by the signal: %d" % (signal.Signals(signo).name, status), rows)
        run.check_terminal_restored()


def sighup_ignored_under_nohup(run):
    """Started under nohup, the reader keeps SIGHUP ignored: a hangup
    signal leaves it reading."""
    run.open_shell()
    launch_in_subshell(run, "exec 2>/dev/null; exec nohup %s" % shlex.quote(run.reader))
    run.wait_for_page()
    os.kill(run.reader_pid(), signal.SIGHUP)
    time.sleep(0.3)
    check(run.tmux.pane("alternate_on") == "1", "still reading after SIGHUP", run.tmux.rows())
    run.page_on_and_leave()


def too_many_open_files(run):
    """With no descriptor left for the terminal type's description (ulimit
    -n 4), the reader says so instead of calling the type unknown."""
    run.open_shell()
    launch_in_subshell(run, "ulimit -n 4")
    status, rows = run.ended()
    text = "".join(rows)
    check(status == 1, "status 1: %d" % status, rows)
    check("Too many open files" in text, "the reason named", rows)
    check("not a full-screen terminal type" not in text, "the terminal type not blamed", rows)
    run.check_terminal_restored()


def standard_descriptors_closed(run):
    """Started with descriptors 0, 1 and 2 closed, the reader holds
    /dev/null on each, so its terminal lands above them."""
    run.start("<&- >&- 2>&-")
    run.wait_for_page()
    pid = run.reader_pid()
    def held_on(fd):
        try:
            return os.readlink("/proc/%d/fd/%d" % (pid, fd))
        except FileNotFoundError:
            return "closed"
    held = [held_on(fd) for fd in range(3)]
    check(held == ["/dev/null"] * 3, "/dev/null on 0, 1 and 2: %s" % held, run.tmux.rows())
    run.page_on_and_leave()


def long_restore_strings(run):
    """A terminal type whose sgr0 is 606 bytes long: Ctrl-Z still gives the
    terminal back whole (the normal screen, the cursor shown), and fg takes
    it again."""
    terminfo = os.path.join(os.path.dirname(run.workdir), "terminfo")
    source = subprocess.run(["infocmp", "-x", "xterm-256color"], capture_output=True, text=True, check=True).stdout
    source = re.sub(r"^xterm-256color\|[^,]*,", "quorel-long-sgr0|xterm-256color with a sgr0 of 606 bytes,",
                    source, flags=re.M)
    source = re.sub(r"\bsgr0=[^,]*", lambda m: "sgr0=" + "\\E[m" * 202, source)
    entry = os.path.join(os.path.dirname(run.workdir), "long-sgr0.src")
    with open(entry, "w") as f:
        f.write(source)
    subprocess.run(["tic", "-x", "-o", terminfo, entry], capture_output=True, check=True)
    sgr0 = subprocess.run(["tput", "-T", "quorel-long-sgr0", "sgr0"], env=dict(os.environ, TERMINFO=terminfo),
                          capture_output=True, check=True).stdout
    check(len(sgr0) == 606, "the entry's sgr0 is %d bytes" % len(sgr0), [])
    run.open_shell(shell=("bash", "--norc", "--noprofile", "-i"))
    run.launch(prefix="TERMINFO=%s TERM=quorel-long-sgr0 " % shlex.quote(terminfo))
    before = run.wait_for_page()
    run.tmux.send("C-z")
    run.tmux.wait_for("the shell's notice", lambda rows: any("Stopped" in r for r in rows))
    check(run.tmux.pane("alternate_on") == "0", "the normal screen while stopped", run.tmux.rows())
    check(run.tmux.pane("cursor_flag") == "1", "the cursor shown while stopped", run.tmux.rows())
    run.tmux.send("fg", "Enter")
    run.tmux.wait_for("the page repainted", lambda rows: rows[:25] == before[:25])
    run.tmux.send("Escape")
    run.tmux.wait_for("the normal screen", lambda rows: run.tmux.pane("alternate_on") == "0")
    run.check_terminal_restored()


def resized_without_alternate_screen(term):
    """On a terminal type without an alternate screen, grown from 80x25 to
    100x35 under the reader: after the resize nothing but the 80x25 screen
    shows, beside it or below it."""
    def scenario(run):
        run.open_shell()
        run.tmux.send("clear; seq -f '%097g' 1 60", "Enter")
        run.tmux.wait_for("the lines", lambda rows: any(r.endswith("60") for r in rows))
        run.launch(prefix="TERM=%s " % term)
        run.wait_for_page()
        run.tmux.run("resize-window", "-x", "100", "-y", "35")
        def only_the_screen(rows):
            return (len(rows) == 35 and rows[24].startswith(" Page   1") and rows[23][1:2] == "_"
                    and all(r[80:].strip() == "" for r in rows[:25]) and all(r.strip() == "" for r in rows[25:]))
        deadline = time.monotonic() + WAIT_S
        rows = []
        while time.monotonic() < deadline:
            rows = run.tmux.run("capture-pane", "-p").stdout.split("\n")[:35]
            if only_the_screen(rows):
                break
            time.sleep(0.1)
        check(only_the_screen(rows), "only the 80x25 screen after the resize", rows)
        run.tmux.run("resize-window", "-x", "80", "-y", "25")
        run.leave()
    scenario.__name__ = "resized_without_alternate_screen_" + term
    return scenario


SCENARIOS = {s.__name__: s for s in [
    control_sequences,
    signal_scenario(signal.SIGTERM, "roll"), signal_scenario(signal.SIGINT, "roll"),
    signal_scenario(signal.SIGHUP, "roll"), signal_scenario(signal.SIGTERM, "prompt"),
    signal_scenario(signal.SIGINT, "prompt"), signal_scenario(signal.SIGHUP, "prompt"),
    resize, resize_storm, refused_size(80, 24), refused_size(79, 25), refused_size(40, 25),
    ctrl_c_typed, no_terminal, terminal_closed,
    unwritable_preferences("files_read_only"), unwritable_preferences("directories"),
    unwritable_preferences("directory_read_only"),
    endless_book("sparse_1GB"), endless_book("dev_zero"),
    book_read_error, bookmark_read_error, silent_fifos("book", ["QUOREL.TXT"]),
    silent_fifos("preferences", ["COLOR.SET", "BOOKMARK"]),
    planted_links,
    stopped_and_continued, terminal_write_fails("error=EIO"), terminal_write_fails("retval=5"),
    terminal_types_refused, one_writer, no_color, ends_as_esc_does("xterm-256color"), ends_as_esc_does("linux"),
    file_size_limit, fatal_signals, sighup_ignored_under_nohup, too_many_open_files, standard_descriptors_closed,
    long_restore_strings, resized_without_alternate_screen("linux"), resized_without_alternate_screen("vt100"),
    resized_without_alternate_screen("vt220"),
]}
SCENARIOS["stdin_closed"] = keys_from_terminal_only("<&-")
SCENARIOS["stdin_empty"] = keys_from_terminal_only("</dev/null")
SCENARIOS["stdin_pipe_of_esc"] = keys_from_terminal_only("", pipe_from="printf '\\033\\033\\033'")


def main():
    return run_from_command_line(SCENARIOS, __doc__, "reader fault:",
                                 lambda name, book: CONTROL_BOOK if name == "control_sequences" else None)


if __name__ == "__main__":
    sys.exit(main())
