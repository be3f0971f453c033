#!/usr/bin/env python3
"""Writes FOLDER into a zip archive under its own name, the same bytes for the
same files: entries sorted by path, one fixed time on all of them, fixed
permissions, no owner, no extra fields.

    zip_tree.py FOLDER ARCHIVE EPOCH
"""
import os
import sys
import time
import zipfile


def entries(folder):
    """Every file below folder, as paths relative to its parent, sorted."""
    parent = os.path.dirname(os.path.abspath(folder))
    found = []
    for here, dirs, files in os.walk(folder):
        for name in files:
            found.append(os.path.relpath(os.path.join(here, name), parent))
    return parent, sorted(path.replace(os.sep, "/") for path in found)


def main():
    folder, archive, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    # A zip holds local dates from 1980 on; the epoch is read as UTC.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    parent, paths = entries(folder)
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as out:
        for path in paths:
            info = zipfile.ZipInfo(path, stamp)
            info.create_system = 3  # Unix, so that the permissions below are read
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(parent, path), "rb") as source:
                out.writestr(info, source.read(), compresslevel=9)


if __name__ == "__main__":
    main()
