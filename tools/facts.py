"""What the release's Python tools and CI's Python checks share: the facts
of tools/targets, read from there (never worked out again), and the SHA-256
of a file.
    sys.path.insert(0, str(TREE / "tools")); import facts
"""
import functools
import hashlib
import subprocess
from pathlib import Path

TREE = Path(__file__).resolve().parent.parent
DIST = TREE / "dist"


@functools.cache
def fact(name):
    """A variable of tools/targets: release_version, release_place,
    homepage, source_commit, source_epoch."""
    return subprocess.run(["bash", "-c", f'source "$0" && printf %s "${name}"', str(TREE / "tools/targets")],
                          check=True, capture_output=True, text=True).stdout


def sha256(path):
    """The SHA-256 of a file's bytes, in hex."""
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()
