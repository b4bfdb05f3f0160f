"""What the release's Python tools and CI's Python checks share: the facts
of tools/targets, read from there (never worked out again), the SHA-256 of
a file, a tarball written the same way every time, the files of a release's
archive, and a folder served on 127.0.0.1.
    sys.path.insert(0, str(TREE / "tools")); import facts
"""
import functools
import gzip
import hashlib
import http.server
import io
import subprocess
import tarfile
import threading
import zipfile
from pathlib import Path

TREE = Path(__file__).resolve().parent.parent
DIST = TREE / "dist"


@functools.cache
def fact(name):
    """A variable of tools/targets: release_version, release_place,
    homepage, source_commit, source_epoch."""
    return subprocess.run(["bash", "-c", f'source "$0" && printf %s "${name}"', str(TREE / "tools/targets")],
                          check=True, capture_output=True, text=True).stdout


@functools.cache
def facts(name):
    """The words of a list of tools/targets: release_folders, linux_targets."""
    return tuple(subprocess.run(["bash", "-c", f'source "$0" && printf "%s\\n" "${{{name}[@]}}"', str(TREE / "tools/targets")],
                                check=True, capture_output=True, text=True).stdout.split())


def release_folder_files(dist=DIST):
    """The files of the release's folders (release_folders), sorted."""
    return sorted(path for folder in facts("release_folders") for path in (Path(dist) / folder).rglob("*")
                  if path.is_file())


def sha256(path):
    """The SHA-256 of a file's bytes, in hex."""
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def write_tarball(output, entries, epoch):
    """A .tar.gz of [(path, bytes, executable)], in that order, each entry
    with the time epoch, root's owner and a fixed mode, and a gzip header
    with no time or name: the same entries give the same bytes."""
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        for name, body, executable in entries:
            entry = tarfile.TarInfo(name)
            entry.size, entry.mtime, entry.mode = len(body), epoch, 0o755 if executable else 0o644
            archive.addfile(entry, io.BytesIO(body))
    with open(output, "wb") as file, gzip.GzipFile(fileobj=file, mode="wb", mtime=0, filename="") as packed:
        packed.write(data.getvalue())


def archive_files(path):
    """{path under the archive's top folder: bytes} of each file of one of
    the release's archives, a .tar.gz or a .zip."""
    files = {}
    if Path(path).suffix == ".zip":
        with zipfile.ZipFile(path) as archive:
            for entry in archive.infolist():
                if not entry.is_dir():
                    files[entry.filename.split("/", 1)[1]] = archive.read(entry)
    else:
        with tarfile.open(path) as archive:
            for entry in archive.getmembers():
                if entry.isfile():
                    files[entry.name.split("/", 1)[1]] = archive.extractfile(entry).read()
    return files


def release_archive(name, dist=DIST):
    """The files of the release's archive main-<version>-NAME, its .tar.gz
    or its .zip, whichever dist holds, as archive_files gives them; exits,
    saying so, where it holds neither."""
    for suffix in (".tar.gz", ".zip"):
        path = Path(dist) / f"main-{fact('release_version')}-{name}{suffix}"
        if path.exists():
            return archive_files(path)
    raise SystemExit(f"no main-{fact('release_version')}-{name}.tar.gz or .zip in {dist}")


class _Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(directory):
    """A server of the folder on 127.0.0.1, on a port of its own
    (server_port), in a thread, logging nothing; shutdown() ends it."""
    handler = functools.partial(_Quiet, directory=str(directory))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server
