#!/usr/bin/env python3
"""Every relative link in the Markdown files of an unpacked release tree
leads to a file or folder of that tree, and every #fragment to a heading of
the Markdown file it names (by the usual rule: the heading's text in lower
case, punctuation dropped, blanks as hyphens). Links to web addresses are
not followed.

    markdown_links.py TREE
"""
import functools
import os
import re
import sys

INLINE = re.compile(r"\]\(([^()\s]*)\)")
DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(\S+)")
HEADING = re.compile(r"^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^ {0,3}(```|~~~)")


def prose_lines(path):
    """The lines of a Markdown file outside its code blocks."""
    fenced = False
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            if FENCE.match(line):
                fenced = not fenced
            elif not fenced and not line.startswith(("    ", "\t")):
                yield number, line.rstrip("\n")


def slug(heading):
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


@functools.lru_cache(maxsize=None)
def anchors(path):
    """The fragments that the headings of a Markdown file define; a repeated
    heading's get -1, -2, ..."""
    seen, found = {}, set()
    for _, line in prose_lines(path):
        heading = HEADING.match(line)
        if heading:
            base = slug(heading.group(1))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
    return found


def links(path):
    for number, line in prose_lines(path):
        definition = DEFINITION.match(line)
        targets = [definition.group(1)] if definition else INLINE.findall(line)
        for target in targets:
            yield number, target


def fault(tree, path, target):
    """What is wrong with a link from path to target, or None."""
    if re.match(r"[a-z][a-z0-9+.-]*:", target, re.IGNORECASE) or not target:
        return None
    file, _, fragment = target.partition("#")
    destination = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
    if not os.path.realpath(destination).startswith(os.path.realpath(tree) + os.sep):
        return "leads out of the tree"
    if not os.path.exists(destination):
        return "leads to nothing"
    if fragment and destination.endswith(".md") and fragment not in anchors(destination):
        return f"names no heading of {os.path.relpath(destination, tree)}"
    return None


def main():
    tree = os.path.abspath(sys.argv[1])
    checked = failures = 0
    for here, _, names in sorted(os.walk(tree)):
        for name in sorted(names):
            if not name.endswith(".md"):
                continue
            path = os.path.join(here, name)
            for number, target in links(path):
                checked += 1
                problem = fault(tree, path, target)
                if problem:
                    print(f"FAIL: {os.path.relpath(path, tree)}:{number}: {target} {problem}")
                    failures += 1
    print(f"{checked} links checked, {failures} broken")
    sys.exit(1 if failures or not checked else 0)


if __name__ == "__main__":
    main()
