#!/usr/bin/env python3
"""Every LMRManip.dll inside the bindings' packages of an unpacked release
tree must be one of the tree's own two, so that no package carries an
outdated build; and one whose path names a width must be that width's.

    bundled_dlls.py TREE
"""
import hashlib
import io
import os
import re
import sys
import tarfile
import zipfile

# Words in a package's paths that name a width, as the package formats use them.
WIDTH_WORDS = {
    "x86": re.compile(r"(^|[/_.-])(x86(?![_-]64)|win-x86|win32|i386|i686|386|ia32)([/_.-]|$)"),
    "x64": re.compile(r"(^|[/_.-])(x64|win-x64|amd64|x86_64|x86-64)([/_.-]|$)"),
}


def digest(data):
    return hashlib.sha256(data).hexdigest()


def members(path):
    """(name, bytes) of each file in a zip or tar package."""
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as archive:
            for name in archive.namelist():
                if not name.endswith("/"):
                    yield name, archive.read(name)
    elif tarfile.is_tarfile(path):
        with tarfile.open(path) as archive:
            for entry in archive.getmembers():
                if entry.isfile():
                    yield entry.name, archive.extractfile(entry).read()
    else:
        raise SystemExit(f"FAIL: {path} is neither a zip nor a tar package")


def main():
    tree = sys.argv[1]
    ours = {}
    for width in ("x86", "x64"):
        with open(os.path.join(tree, width, "bin", "LMRManip.dll"), "rb") as dll:
            ours[digest(dll.read())] = width
    failures = 0
    folder = os.path.join(tree, "bindings")
    for package in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        for name, data in members(os.path.join(folder, package)):
            if os.path.basename(name).lower() != "lmrmanip.dll":
                continue
            width = ours.get(digest(data))
            named = [w for w, words in WIDTH_WORDS.items() if words.search(name.lower())]
            if width is None:
                print(f"FAIL: {package}: {name} is neither x86/bin/LMRManip.dll nor x64/bin/LMRManip.dll")
                failures += 1
            elif len(named) == 1 and named[0] != width:
                print(f"FAIL: {package}: {name} is the {width} DLL in a folder for {named[0]}")
                failures += 1
            else:
                print(f"ok: {package}: {name} is the {width} DLL")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
