"""A pipe filled until a write would block, for a program to wait on, and
what its reader then drains: what ci/npm's checks of a caller's pipe read.
"""
import os
import time


def full_pipe(blocking):
    """(read, write, filled): a pipe whose write end is full, filled bytes
    in it, and blocking or not as asked."""
    read, write = os.pipe()
    os.set_blocking(write, False)
    filled = 0
    try:
        while True:
            filled += os.write(write, b"x" * 4096)
    except BlockingIOError:
        pass
    os.set_blocking(write, blocking)
    return read, write, filled


def drained(read, started, seconds=30):
    """All the pipe's reader gets until started ends, killed if it has not
    within seconds; the read end is left non-blocking."""
    os.set_blocking(read, False)
    got, deadline = b"", time.time() + seconds
    while started.poll() is None and time.time() < deadline:
        try:
            got += os.read(read, 65536)
        except BlockingIOError:
            time.sleep(0.05)
    if started.poll() is None:
        started.kill()
    started.wait()
    while True:
        try:
            chunk = os.read(read, 65536)
        except BlockingIOError:
            return got
        if not chunk:
            return got
        got += chunk
