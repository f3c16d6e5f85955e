"""A private tmux server for the end-to-end tests: start a program or a
shell in a detached pane of a given size, type keys into it, and read its
screen and state back.
"""
import os
import subprocess
import time

WAIT_S = 10.0
# A server still on its way out refuses a new session for a moment.
START_S = 20.0
# The shell the tests type their command lines into, with a bare prompt.
SHELL = ("sh", "-i")


class Tmux:
    def __init__(self, workdir, env=None):
        """The server's socket lives in workdir. The pane runs in `env` where
        given, else in a UTF-8 locale with none of the settings of the test's
        own surroundings that change what a program draws or reads."""
        self.socket = os.path.join(workdir, "tmux.sock")
        if env is None:
            env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm-256color")
            for name in ("TMUX", "ESCDELAY", "NO_COLOR"):
                env.pop(name, None)
        self.env = env

    def run(self, *args, check=True):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                              env=self.env, check=check, capture_output=True, encoding="utf-8")

    def start(self, workdir, command, width=80, height=25):
        """A fresh server whose one pane runs `command` in workdir."""
        self.kill()
        deadline = time.monotonic() + START_S
        while self.run("new-session", "-d", "-x", str(width), "-y", str(height), "-c", workdir,
                       *command, check=False).returncode != 0:
            if time.monotonic() > deadline:
                raise AssertionError("tmux does not start a new session")
            time.sleep(0.05)
        self.run("set-option", "-g", "status", "off")
        self.run("resize-window", "-x", str(width), "-y", str(height), check=False)

    def start_shell(self, workdir, width=80, height=25, shell=SHELL):
        """A shell with the prompt "$ " in a fresh server, once it prompts."""
        self.start(workdir, ("env", "PS1=$ ", *shell), width, height)
        self.wait_for("the shell prompt", lambda rows: rows[0].startswith("$"))

    def send(self, *keys):
        self.run("send-keys", *keys)

    def rows(self):
        """The pane's first 25 rows of text, padded to 25."""
        rows = self.run("capture-pane", "-p").stdout.split("\n")[:25]
        return rows + [""] * (25 - len(rows))

    def screen(self, escapes=False):
        """Every row of the pane, with its colours and attributes as escape
        sequences (capture-pane -e -N) when `escapes` is set."""
        return self.run("capture-pane", "-p", *(["-e", "-N"] if escapes else [])).stdout.split("\n")

    def pane(self, name):
        """A value tmux keeps for the pane, such as pane_pid or alternate_on."""
        return self.run("display-message", "-p", "#{%s}" % name).stdout.strip()

    def wait_for(self, what, predicate, timeout_s=WAIT_S):
        """The rows once predicate(rows) holds; fails after timeout_s."""
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            rows = self.rows()
            if predicate(rows):
                return rows
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, "\n".join(self.rows())))

    def kill(self):
        self.run("kill-server", check=False)
