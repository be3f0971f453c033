#!/usr/bin/env python3
"""What the bindings' packages in an unpacked release tree carry.

Every LMRManip.dll inside them must be one of the tree's own (x86, x64, and
arm64 where the tree has it), so that no package carries an outdated build,
and one whose path names a machine must be that machine's; a package made
for several must carry each, each in the folder of its machine (the NuGet
and npm packages ARM64's too, where the tree has it). Every package carries the tree's LICENSE, and its
manifest, where the format has a licence field, says MIT.

    package_contents.py TREE
"""
import hashlib
import json
import os
import re
import sys
import tarfile
import tomllib
import zipfile

# Words in a package's paths that name a width, as the package formats use
# them. "win32" is no such word: npm names the Windows platform so in both.
WIDTH_WORDS = {
    "x86": re.compile(r"(^|[/_.-])(x86(?![_-]64)|win-x86|i386|i686|386|ia32)([/_.-]|$)"),
    "x64": re.compile(r"(^|[/_.-])(x64|win-x64|amd64|x86_64|x86-64)([/_.-]|$)"),
    "arm64": re.compile(r"(^|[/_.-])(arm64|win-arm64|aarch64)([/_.-]|$)"),
}
BOTH = frozenset(("x86", "x64"))


def nuspec_licence(name, data):
    if not name.endswith(".nuspec"):
        return None
    found = re.search(rb'<license type="expression">([^<]*)</license>', data)
    return found.group(1).decode() if found else ""


def npm_licence(name, data):
    return json.loads(data).get("license", "") if name == "package/package.json" else None


def cargo_licence(name, data):
    if os.path.basename(name) != "Cargo.toml":
        return None
    manifest = tomllib.loads(data.decode())
    return manifest["package"].get("license", "") if "package" in manifest else None


# Each package by its name: the widths whose DLLs it must carry, whether it
# must carry the ARM64 one too where the tree has it, and the reader of the
# licence field of its manifests (giving None for a member that is no
# manifest), or None where the format has no such field.
PACKAGES = [
    (re.compile(r"LMRManip\.[0-9.]+\.nupkg"), BOTH, True, nuspec_licence),
    (re.compile(r"lmrmanip-[0-9.]+\.tgz"), BOTH, True, npm_licence),
    (re.compile(r"lmrmanip-rust-[0-9.]+\.tar\.gz"), frozenset(), False, cargo_licence),
    (re.compile(r"lmrmanip-go-[0-9.]+\.zip"), frozenset(), False, None),
]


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


def dll_faults(package, name, data, ours, found, by_width):
    """The faults of one LMRManip.dll in a package, which must sit in a
    folder of one width if the package is made for both; records its width
    in found."""
    width = ours.get(digest(data))
    named = [w for w, words in WIDTH_WORDS.items() if words.search(name.lower())]
    if width is None:
        return [f"{name} is none of the tree's {', '.join(f'{w}/bin/LMRManip.dll' for w in sorted(set(ours.values())))}"]
    found.add(width)
    if by_width and len(named) != 1:
        return [f"{name} sits in no folder of one width"]
    if len(named) == 1 and named[0] != width:
        return [f"{name} is the {width} DLL in a folder for {named[0]}"]
    print(f"ok: {package}: {name} is the {width} DLL")
    return []


def package_faults(folder, package, ours, licence):
    kind = [entry for entry in PACKAGES if entry[0].fullmatch(package)]
    if not kind:
        return ["a package of no known kind"]
    _, widths, with_arm64, manifest_licence = kind[0]
    if with_arm64 and "arm64" in ours.values():
        widths = widths | {"arm64"}
    faults, found, licences, manifests = [], set(), 0, 0
    for name, data in members(os.path.join(folder, package)):
        if os.path.basename(name).lower() == "lmrmanip.dll":
            faults += dll_faults(package, name, data, ours, found, bool(widths))
        if os.path.basename(name) == "LICENSE":
            licences += 1
            if data != licence:
                faults.append(f"{name} is not the release's LICENSE")
        said = manifest_licence(name, data) if manifest_licence else None
        if said is not None:
            manifests += 1
            if said != "MIT":
                faults.append(f"{name} gives the licence as {said or 'nothing'}, not MIT")
    if licences == 0:
        faults.append("no LICENSE")
    if manifest_licence and manifests == 0:
        faults.append("no manifest")
    for width in sorted(widths - found):
        faults.append(f"no {width} LMRManip.dll, though the package is made for {', '.join(sorted(widths))}")
    return faults


def main():
    tree = sys.argv[1]
    ours = {}
    for width in WIDTH_WORDS:
        path = os.path.join(tree, width, "bin", "LMRManip.dll")
        if width in BOTH or os.path.isfile(path):
            with open(path, "rb") as dll:
                ours[digest(dll.read())] = width
    with open(os.path.join(tree, "LICENSE"), "rb") as file:
        licence = file.read()
    failures = 0
    folder = os.path.join(tree, "bindings")
    for package in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not os.path.isfile(os.path.join(folder, package)):
            continue
        for fault in package_faults(folder, package, ours, licence):
            print(f"FAIL: {package}: {fault}")
            failures += 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
