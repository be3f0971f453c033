#!/usr/bin/env python3
"""Checks the built .nupkg: its entries, its nuspec, the machine type of
each native DLL and of the managed assembly, and that packing the same
inputs again gives the same bytes.
With a NuGet client given, also installs the package with it from the
package's folder, as a client project would get it.
Usage: check_nupkg.py PACKAGE VERSION LIST [NUGET] (LIST as for pack_nupkg.py)."""
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pack_nupkg  # noqa: E402

EXPECTED = {
    "LICENSE",
    "LMRManip.nuspec",
    "README.md",
    "[Content_Types].xml",
    "_rels/.rels",
    "build/LMRManip.targets",
    "lib/netstandard2.0/LMRManip.Net.dll",
    "lib/netstandard2.0/LMRManip.Net.xml",
    "lib/netstandard2.0/LMRManip.Testing.dll",
    "lib/netstandard2.0/LMRManip.Testing.xml",
    "runtimes/win-x64/native/LMRManip.dll",
    "runtimes/win-x86/native/LMRManip.dll",
}
MACHINES = {
    "runtimes/win-x86/native/LMRManip.dll": 0x014C,
    "runtimes/win-x64/native/LMRManip.dll": 0x8664,
}
# Carried when the build has the ARM64 tree (the list then names it).
ARM64 = "runtimes/win-arm64/native/LMRManip.dll"
NS = "{http://schemas.microsoft.com/packaging/2013/05/nuspec.xsd}"
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def pe_header(data):
    if data[:2] != b"MZ":
        return None
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return pe if data[pe:pe + 4] == b"PE\0\0" else None


def machine(data):
    pe = pe_header(data)
    return struct.unpack_from("<H", data, pe + 4)[0] if pe is not None else None


def file_offset(data, rva):
    """Where in the file an address of the loaded image lies; None outside every section."""
    pe = pe_header(data)
    optional = pe + 24
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    table = optional + struct.unpack_from("<H", data, pe + 20)[0]
    for i in range(sections):
        size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + i * 40 + 8)
        if address <= rva < address + max(size, raw_size):
            return rva - address + raw
    return None


def cli_header(data):
    """The file offset of a managed assembly's CLI header, None for a native file."""
    pe = pe_header(data)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rva = struct.unpack_from("<I", data, directories + 14 * 8)[0]
    return file_offset(data, rva) if rva else None


def cli_flags(data):
    """The CLI header's flags of a managed assembly, None for a native file."""
    header = cli_header(data)
    return None if header is None else struct.unpack_from("<I", data, header + 16)[0]


def metadata_strings(data):
    """The names in a managed assembly's #Strings heap: its types, members
    and the assemblies it references."""
    root = file_offset(data, struct.unpack_from("<I", data, cli_header(data) + 8)[0])
    version_length = struct.unpack_from("<I", data, root + 12)[0]
    streams = struct.unpack_from("<H", data, root + 16 + version_length + 2)[0]
    at = root + 16 + version_length + 4
    for _ in range(streams):
        offset, size = struct.unpack_from("<II", data, at)
        name = data[at + 8:data.index(b"\0", at + 8)]
        at += 8 + (len(name) + 4) // 4 * 4
        if name == b"#Strings":
            return set(data[root + offset:root + offset + size].decode("utf-8", "replace").split("\0"))
    return set()


def install_with(nuget, package, version, expected):
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([nuget, "install", "LMRManip", "-Version", version, "-Source",
                              os.path.dirname(os.path.abspath(package)), "-OutputDirectory", folder,
                              "-NonInteractive", "-NoCache"], stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        check(run.returncode == 0, "nuget install: " + run.stdout.decode(errors="replace").strip().splitlines()[-1])
        installed = os.path.join(folder, "LMRManip." + version)
        for name in sorted(expected - {"[Content_Types].xml", "_rels/.rels", "LMRManip.nuspec"}):
            check(os.path.isfile(os.path.join(installed, name)), "installed " + name)


def main(package, version, listing, nuget=None):
    expected, machines = set(EXPECTED), dict(MACHINES)
    if ARM64 in pack_nupkg.read_list(listing):
        expected.add(ARM64)
        machines[ARM64] = 0xAA64
    check(os.path.basename(package) == "LMRManip.%s.nupkg" % version, "file name carries the version")
    with zipfile.ZipFile(package) as archive:
        names = archive.namelist()
        check(set(names) == expected, "entries: " + ", ".join(sorted(set(names) ^ expected) or ["as expected"]))
        check(names == sorted(names), "entries sorted")
        check(all(info.date_time == (1980, 1, 1, 0, 0, 0) for info in archive.infolist()), "fixed timestamps")
        nuspec = ElementTree.fromstring(archive.read("LMRManip.nuspec"))
        meta = nuspec.find(NS + "metadata")
        field = lambda name: (meta.findtext(NS + name) or "").strip()
        check(field("id") == "LMRManip", "nuspec id")
        check(field("version") == version, "nuspec version %s" % field("version"))
        check(field("license") == "MIT" and meta.find(NS + "license").get("type") == "expression", "licence")
        check(field("readme") == "README.md", "readme named")
        check(len(field("description")) > 20, "description")
        for name, code in sorted(machines.items()):
            data = archive.read(name)
            check(machine(data) == code, "%s machine 0x%04x" % (name, machine(data) or 0))
            check(cli_flags(data) is None, name + " is native")
        # IL only (bit 0) and not 32-bit required (bit 1): each assembly serves both widths.
        for name in ("LMRManip.Net.dll", "LMRManip.Testing.dll"):
            managed = archive.read("lib/netstandard2.0/" + name)
            flags = cli_flags(managed)
            check(machine(managed) == 0x014C and flags is not None and flags & 1 and not flags & 2,
                  name + " is AnyCPU IL")
            # A netstandard2.0 assembly binds to netstandard alone; one built
            # against a .NET Framework profile names mscorlib and System.Core
            # ("System" is also a namespace, so it tells nothing here).
            names = metadata_strings(managed) & {"netstandard", "mscorlib", "System.Core"}
            check(names == {"netstandard"}, name + " references netstandard only: " + ", ".join(sorted(names)))
        targets = archive.read("build/LMRManip.targets").decode()
        check("win-x86" in targets and "win-x64" in targets, ".targets copies both widths")
    with tempfile.TemporaryDirectory() as folder:
        again = os.path.join(folder, os.path.basename(package))
        pack_nupkg.pack(again, pack_nupkg.read_list(listing))
        check(open(again, "rb").read() == open(package, "rb").read(), "packing again gives the same bytes")
    if nuget:
        install_with(nuget, package, version, expected)
    print("package check: %d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
