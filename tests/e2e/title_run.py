"""The title program as the end-to-end tests run it: its surroundings, the
message of its failure path, and the size of the picture it writes.
"""
import os
import struct

FAILURE_TEXT = b"Graphics error: Graphics hardware not detected\n\n-- Press any key --\n"


def environment(settings):
    """The test's environment without the program's own settings or a
    display, then `settings`."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUOREL_")}
    env.pop("DISPLAY", None)
    env.update(settings)
    return env


def png_size(path):
    """(width, height) of the PNG at path, or None when it is none."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])
