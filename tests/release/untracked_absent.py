#!/usr/bin/env python3
"""No trace of a marker in an unpacked release tree: not in any file's name
or bytes, nor in those of any member of the bindings' packages (zip, nupkg,
tgz, tar.gz), as text or as UTF-16 (how .NET stores its strings). The
release test plants untracked files carrying the marker in its name and its
text, which must never ship.

    untracked_absent.py TREE MARKER
"""
import io
import os
import sys
import tarfile
import zipfile


def members(name, data):
    """(name, bytes) of each member of a package, or none for other files."""
    if name.endswith((".zip", ".nupkg")):
        with zipfile.ZipFile(io.BytesIO(data)) as package:
            for info in package.infolist():
                yield info.filename, package.read(info)
    elif name.endswith((".tgz", ".tar.gz")):
        with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as package:
            for info in package.getmembers():
                content = package.extractfile(info) if info.isfile() else None
                yield info.name, content.read() if content else b""


def traces(tree, marker):
    words = [marker.encode(), marker.encode("utf-16-le")]
    for folder, _, files in os.walk(tree):
        for file in files:
            path = os.path.join(folder, file)
            name = os.path.relpath(path, tree)
            with open(path, "rb") as f:
                data = f.read()
            for where, content in [(name, data)] + [(f"{name}: {m}", d) for m, d in members(name, data)]:
                if marker in where or any(w in content for w in words):
                    yield where


def main():
    tree, marker = sys.argv[1:3]
    found = list(traces(tree, marker))
    for where in found:
        print(f"FAIL: {where} carries an untracked file's {marker}", file=sys.stderr)
    if found:
        return 1
    print(f"no trace of {marker} in {tree}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
