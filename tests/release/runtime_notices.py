#!/usr/bin/env python3
"""The licences of the compiler's runtime code inside the PE files of an
unpacked release tree, and the notices they ask for.

The MinGW-w64 runtime's objects name their sources in the debug lines that
the static libraries carry, so each PE file shows which of them it holds.
Each source is matched against the Debian copyright file of those libraries
(machine-readable: the last Files pattern that matches wins). lmrhost.exe
and lmrclient.exe, built with no runtime, must hold none, and LMRManip.dll only public-domain
ones, so that an application bundling it keeps our notice alone; every
other licence met in the tools must have its text, and its copyright lines,
in the tree's THIRD-PARTY-NOTICES.txt.

    runtime_notices.py TREE COPYRIGHT
"""
import fnmatch
import os
import posixpath
import re
import sys

# Sources whose own header places them in the public domain, where the
# Debian file's patterns leave them under the package's general licence.
PUBLIC_DOMAIN_BY_HEADER = {"mingw-w64-crt/stdio/acrt_iob_func.c"}
SOURCE = re.compile(rb"\./(mingw-w64-(?:crt|libraries)/[\w./+-]+\.(?:c|S|cpp))\b")
PUBLIC = "public-domain"
# Programs built to link no C or C++ runtime at all: they must name none.
NO_RUNTIME = {"lmrhost.exe", "lmrclient.exe"}


def paragraphs(path):
    """The fields of each paragraph of a machine-readable copyright file."""
    with open(path, encoding="utf-8") as file:
        for block in re.split(r"\n\s*\n", file.read()):
            fields, name = {}, None
            for line in block.splitlines():
                if line[:1] in (" ", "\t") and name:
                    fields[name].append(line.strip())
                elif ":" in line:
                    name, value = line.split(":", 1)
                    fields[name] = [value.strip()]
            if fields:
                yield fields


def read_copyright(path):
    """([(patterns, copyright lines, licence)], {licence: its text})."""
    stanzas, texts = [], {}
    for fields in paragraphs(path):
        licence = fields.get("License")
        if not licence:
            continue
        if len(licence) > 1:
            texts[licence[0]] = [("" if line == "." else line) for line in licence[1:]]
        if "Files" in fields:
            patterns = " ".join(fields["Files"]).split()
            stanzas.append((patterns, fields.get("Copyright", []), licence[0]))
    return stanzas, texts


def licence_of(source, stanzas):
    if source in PUBLIC_DOMAIN_BY_HEADER:
        return PUBLIC, []
    found = (PUBLIC, [])
    for patterns, holders, licence in stanzas:
        if any(fnmatch.fnmatchcase(source, pattern) for pattern in patterns):
            found = (licence, holders)
    return found


def runtime_sources(path):
    with open(path, "rb") as file:
        data = file.read()
    return sorted({posixpath.normpath(m.decode()) for m in SOURCE.findall(data)})


def flat(text):
    return " ".join(text.split())


def main():
    tree, copyright_file = sys.argv[1], sys.argv[2]
    stanzas, texts = read_copyright(copyright_file)
    with open(os.path.join(tree, "THIRD-PARTY-NOTICES.txt"), encoding="utf-8") as file:
        notices = flat(file.read())
    failures = 0
    for width in ("x86", "x64"):
        for name in sorted(os.listdir(os.path.join(tree, width, "bin"))):
            shown = f"{width}/bin/{name}"
            sources = runtime_sources(os.path.join(tree, width, "bin", name))
            if name in NO_RUNTIME:
                if sources:
                    print(f"FAIL: {shown} links no runtime, yet carries {', '.join(sorted(sources))}")
                    failures += 1
                continue
            if not sources:
                print(f"FAIL: {shown} names no runtime source (stripped?): what it carries cannot be seen")
                failures += 1
                continue
            before = failures
            licences = {}
            for source in sources:
                licence, holders = licence_of(source, stanzas)
                licences.setdefault(licence, (set(), set()))
                licences[licence][0].add(source)
                licences[licence][1].update(holders)
            for licence, (held, holders) in sorted(licences.items()):
                if licence == PUBLIC:
                    continue
                if name == "LMRManip.dll":
                    print(f"FAIL: {shown} now holds {', '.join(sorted(held))} under {licence}")
                    failures += 1
                    continue
                missing = [line for line in [*holders, *texts.get(licence, [licence])]
                           if line and flat(line) not in notices]
                if missing:
                    print(f"FAIL: {shown}: THIRD-PARTY-NOTICES.txt lacks the {licence} notice of "
                          f"{', '.join(sorted(held))}: {missing[0]!r}...")
                    failures += 1
            if failures == before:
                print(f"ok: {shown}: {len(sources)} runtime sources, under {', '.join(sorted(licences))}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
