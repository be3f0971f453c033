#!/usr/bin/env python3
"""Packs a .nupkg reproducibly: the entries sorted, fixed timestamps and
permissions, so that the same inputs give the same bytes.
Usage: pack_nupkg.py OUT LIST, where each line of LIST is
"path in the package<TAB>file to put there"."""
import sys
import zipfile

STAMP = (1980, 1, 1, 0, 0, 0)

# A part without an extension (LICENSE) needs a content type of its own, or
# NuGet leaves it out when it installs the package.
CONTENT_TYPES = """<?xml version="1.0" encoding="utf-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml" />
  <Default Extension="nuspec" ContentType="application/octet" />
  <Default Extension="dll" ContentType="application/octet" />
  <Default Extension="xml" ContentType="application/octet" />
  <Default Extension="targets" ContentType="application/octet" />
  <Default Extension="md" ContentType="application/octet" />
  <Override PartName="/LICENSE" ContentType="application/octet" />
</Types>
"""

RELS = """<?xml version="1.0" encoding="utf-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Type="http://schemas.microsoft.com/packaging/2010/07/manifest" Target="/{nuspec}" Id="R0" />
</Relationships>
"""


def read_list(path):
    entries = {}
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line:
            name, source = line.split("\t")
            entries[name] = open(source, "rb").read()
    return entries


def pack(out, entries):
    nuspec = [name for name in entries if name.endswith(".nuspec") and "/" not in name]
    if len(nuspec) != 1:
        raise SystemExit("a package needs exactly one .nuspec at its root")
    entries = dict(entries)
    entries["[Content_Types].xml"] = CONTENT_TYPES.encode()
    entries["_rels/.rels"] = RELS.format(nuspec=nuspec[0]).encode()
    with zipfile.ZipFile(out, "w") as archive:
        for name in sorted(entries):
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            info.create_system = 3
            archive.writestr(info, entries[name], compresslevel=9)


if __name__ == "__main__":
    pack(sys.argv[1], read_list(sys.argv[2]))
