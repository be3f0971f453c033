#!/usr/bin/env python3
"""Makes a .NET assembly's bytes depend only on its content: mcs writes a
random module version id (MVID), which is replaced here by one derived from
the rest of the file, so two builds of the same sources are identical."""
import hashlib
import struct
import sys


def section_offset(data, rva):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional
    for i in range(sections):
        size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + i * 40 + 8)
        if address <= rva < address + max(size, raw_size):
            return rva - address + raw
    raise ValueError("RVA 0x%x is in no section" % rva)


def cli_header(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rva, size = struct.unpack_from("<II", data, directories + 14 * 8)
    if not rva:
        raise ValueError("not a .NET assembly")
    return section_offset(data, rva)


def guid_heap(data):
    """File offset and size of the metadata's #GUID stream."""
    header = cli_header(data)
    metadata = section_offset(data, struct.unpack_from("<I", data, header + 8)[0])
    if struct.unpack_from("<I", data, metadata)[0] != 0x424A5342:
        raise ValueError("no metadata signature")
    version_length = struct.unpack_from("<I", data, metadata + 12)[0]
    at = metadata + 16 + version_length + 2
    streams = struct.unpack_from("<H", data, at)[0]
    at += 2
    for _ in range(streams):
        offset, size = struct.unpack_from("<II", data, at)
        end = data.index(b"\0", at + 8)
        name = data[at + 8:end].decode("ascii")
        at = (end + 4) & ~3
        if name == "#GUID":
            return metadata + offset, size
    raise ValueError("no #GUID stream")


def main(path):
    data = bytearray(open(path, "rb").read())
    offset, size = guid_heap(data)
    if size < 16:
        raise ValueError("empty #GUID stream")
    # The module's MVID is the first GUID of the heap.
    data[offset:offset + 16] = bytes(16)
    data[offset:offset + 16] = hashlib.md5(bytes(data)).digest()
    open(path, "wb").write(data)


if __name__ == "__main__":
    main(sys.argv[1])
