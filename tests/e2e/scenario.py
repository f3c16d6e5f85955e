"""What the end-to-end scenario scripts share: a failed check, and how a
scenario ends, as the status the script exits with."""
import subprocess

SKIP = 77  # the tests' SKIP_RETURN_CODE


def check(condition, message, rows):
    """Fails with the message and the screen (rows of text) the check saw."""
    if not condition:
        raise AssertionError(message + "; screen:\n" + "\n".join(rows))


class Skipped(Exception):
    """The scenario cannot run here: a tool is missing or a right is lacking."""


def outcome(label, name, run):
    """Runs the scenario `name` through `run()`: 0 when it passed, 1 when a
    check failed or a wait ran out, SKIP when it cannot run here; says which."""
    try:
        run()
    except Skipped as reason:
        print("skipped:", reason)
        return SKIP
    except (AssertionError, subprocess.TimeoutExpired) as failure:
        print("FAIL: %s: %s" % (name, failure))
        return 1
    print(label, name, "passed")
    return 0
