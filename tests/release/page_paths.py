#!/usr/bin/env python3
"""No page of an unpacked release tree sends its reader to something the
tree lacks: every path that its code (inline and in blocks) names below one
of the tree's own top folders exists there, and none names a folder that
only the sources have (their scripts, build tree, tests, ...). A section
whose heading ends in "(in the sources)" is about the sources, which the
page says, and is not checked; nor are CHANGELOG.md, the record of changes
to the sources, and BENCHMARKS.md, whose figures come from the sources'
benchmarks, which it says at its top.

    page_paths.py TREE
"""
import fnmatch
import os
import re
import sys

# Top folders that the sources have and the archive does not.
SOURCES_ONLY = ("scripts", "build", "src", "tests", "cmake", "bench", "host", "tools", "testhost", "kit", ".ci")
# Top folders of the archive whose paths are checked; lib/ only for the
# CMake package, as bindings' pages name the lib/ folders of their packages.
CHECKED = ("x86", "x64", "arm64", "include", "docs", "examples", "bindings", "toolchains", "lib/cmake")
# Paths inside the NuGet package, which has a build/ folder of its own.
PACKAGE_PATHS = ("build/LMRManip.targets", "build/netstandard2.0/")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^ {0,3}(```|~~~)")
CODE_SPAN = re.compile(r"`([^`]+)`")
SOURCES_SECTION = "(in the sources)"
ABOUT_THE_SOURCES = ("CHANGELOG.md", "BENCHMARKS.md")


def code_words(path):
    """(line number, word) for each blank-separated word of the page's code,
    outside the sections about the sources."""
    fenced = False
    skipped_level = 0
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            line = line.rstrip("\n")
            if FENCE.match(line):
                fenced = not fenced
                continue
            heading = None if fenced else HEADING.match(line)
            if heading:
                level = len(heading.group(1))
                if skipped_level and level <= skipped_level:
                    skipped_level = 0
                if not skipped_level and heading.group(2).endswith(SOURCES_SECTION):
                    skipped_level = level
            if skipped_level:
                continue
            if fenced or line.startswith(("    ", "\t")):
                code = [line]
            else:
                code = CODE_SPAN.findall(line)
            for span in code:
                for word in span.split():
                    yield number, word


def as_path(word):
    """The word as a relative path with forward slashes, or None."""
    word = word.strip("\"'()[],;:.")
    if "://" in word or word.startswith(("/", "-", "$", "%")) or re.match(r"^[A-Za-z]:", word):
        return None
    word = word.replace("\\", "/")
    while word.startswith("./"):
        word = word[2:]
    return word if "/" in word else None


def exists(tree, path):
    """Whether the path names a file or folder of the tree; a <placeholder>
    stands for any one name."""
    pattern = re.sub(r"<[^>/]*>", "*", path.rstrip("/"))
    if "*" not in pattern:
        return os.path.exists(os.path.join(tree, pattern))
    parts = pattern.split("/")
    found = [tree]
    for part in parts:
        found = [os.path.join(here, name) for here in found if os.path.isdir(here)
                 for name in os.listdir(here) if fnmatch.fnmatchcase(name, part)]
    return bool(found)


def fault(tree, path):
    if path.startswith(PACKAGE_PATHS):
        return None
    top = path.split("/", 1)[0]
    if top in SOURCES_ONLY:
        return "is a path of the sources, which the archive lacks"
    if any(path == folder or path.startswith(folder + "/") for folder in CHECKED) and not exists(tree, path):
        return "names nothing in the archive"
    return None


def main():
    tree = os.path.abspath(sys.argv[1])
    checked = failures = 0
    for here, _, names in sorted(os.walk(tree)):
        for name in sorted(names):
            page = os.path.join(here, name)
            if not name.endswith(".md") or os.path.relpath(page, tree) in ABOUT_THE_SOURCES:
                continue
            for number, word in code_words(page):
                path = as_path(word)
                if not path:
                    continue
                checked += 1
                problem = fault(tree, path)
                if problem:
                    print(f"FAIL: {os.path.relpath(page, tree)}:{number}: {path} {problem}")
                    failures += 1
    print(f"{checked} paths checked, {failures} pointing nowhere")
    sys.exit(1 if failures or not checked else 0)


if __name__ == "__main__":
    main()
