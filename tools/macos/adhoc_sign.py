#!/usr/bin/env python3
"""adhoc_sign.py <Mach-O executable>: signs a thin 64-bit macOS executable ad hoc, in place, as
`codesign --sign -` does: an embedded signature holding one CodeDirectory of SHA-256 page hashes,
with no certificate. Zig's linker signs what it links for arm64 this way itself, as Apple's does;
its x86_64 output is signed here.

The signature is appended at the end of __LINKEDIT, which is the last segment, and named by an
LC_CODE_SIGNATURE command in the space the linker leaves after the load commands."""

import pathlib
import struct
import sys

import macho

PAGE_SIZE = 4096
# The CodeDirectory version with the executable segment's fields, and its header's size.
CODEDIRECTORY_VERSION = 0x20400
CODEDIRECTORY_HEADER_SIZE = 88
SEGMENT_ALIGNMENT = {"arm64": 0x4000, "x86_64": 0x1000}


def round_up(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def code_directory(identifier, data, code_limit, text_segment):
    ident = identifier.encode() + b"\0"
    hash_offset = CODEDIRECTORY_HEADER_SIZE + len(ident)
    hashes = macho.page_hashes(data, code_limit, PAGE_SIZE)
    length = hash_offset + 32 * len(hashes)
    _, _, _, text_fileoff, text_filesize, _ = text_segment
    header = struct.pack(">9I4BIIIIQQQQ", macho.CSMAGIC_CODEDIRECTORY, length,
                         CODEDIRECTORY_VERSION, macho.CS_ADHOC, hash_offset,
                         CODEDIRECTORY_HEADER_SIZE, 0, len(hashes), code_limit, 32,
                         macho.CS_HASHTYPE_SHA256, 0, PAGE_SIZE.bit_length() - 1, 0, 0, 0, 0, 0,
                         text_fileoff, text_filesize, macho.CS_EXECSEG_MAIN_BINARY)
    assert len(header) == CODEDIRECTORY_HEADER_SIZE
    return header + ident + b"".join(hashes)


def sign(path):
    data = bytearray(path.read_bytes())
    thin = macho.Thin(bytes(data))
    if thin.filetype != macho.MH_EXECUTE:
        sys.exit(f"{path}: not an executable")
    segments = thin.segments()
    linkedit = segments["__LINKEDIT"]
    if linkedit[3] + linkedit[4] != len(data):
        sys.exit(f"{path}: __LINKEDIT does not end the file")

    existing = thin.code_signature()
    if existing:
        command_offset, signature_offset, _ = existing
        del data[signature_offset:]
    else:
        # The new command takes room between the load commands and the first section.
        command_offset = macho.MACH_HEADER_64_SIZE + thin.sizeofcmds
        if command_offset + 16 > segments["__TEXT"][5]:
            sys.exit(f"{path}: no room for LC_CODE_SIGNATURE; "
                     "link with -headerpad_max_install_names")
        struct.pack_into("<II", data, 16, thin.ncmds + 1, thin.sizeofcmds + 16)
        signature_offset = round_up(len(data), 16)
        data.extend(b"\0" * (signature_offset - len(data)))

    identifier = path.name
    pages = (signature_offset + PAGE_SIZE - 1) // PAGE_SIZE
    signature_size = 20 + CODEDIRECTORY_HEADER_SIZE + len(identifier) + 1 + 32 * pages
    # Every field the page hashes cover is final before they are taken: the command, and
    # __LINKEDIT's sizes, which now take in the signature.
    struct.pack_into("<IIII", data, command_offset, macho.LC_CODE_SIGNATURE, 16, signature_offset,
                     signature_size)
    linkedit_filesize = signature_offset + signature_size - linkedit[3]
    struct.pack_into("<QQQ", data, linkedit[0] + 32,
                     round_up(linkedit_filesize, SEGMENT_ALIGNMENT[thin.architecture]),
                     linkedit[3], linkedit_filesize)

    directory = code_directory(identifier, data, signature_offset, segments["__TEXT"])
    superblob = struct.pack(">IIIII", macho.CSMAGIC_EMBEDDED_SIGNATURE, signature_size, 1,
                            macho.CSSLOT_CODEDIRECTORY, 20) + directory
    assert len(superblob) == signature_size
    data.extend(superblob)
    path.write_bytes(data)


if __name__ == "__main__":
    sign(pathlib.Path(sys.argv[1]))
