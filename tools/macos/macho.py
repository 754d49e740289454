"""Reads what the checks of a macOS executable need from a Mach-O file, universal or thin: its
architectures, load commands and code signature (Apple's <mach-o/loader.h>, <mach-o/fat.h> and the
code signing blobs of <kern/cs_blobs.h>, by their documented layouts)."""

import hashlib
import struct

FAT_MAGIC = 0xCAFEBABE
# A slice's offset is a multiple of 2^align: a page of 4096 bytes at least.
FAT_MINIMUM_ALIGN = 12
MH_MAGIC_64 = 0xFEEDFACF
MH_EXECUTE = 0x2
ARCHITECTURES = {0x0100000C: "arm64", 0x01000007: "x86_64"}

LC_SEGMENT_64 = 0x19
LC_LOAD_DYLIB = 0xC
LC_RPATH = 0x8000001C
LC_CODE_SIGNATURE = 0x1D
LC_BUILD_VERSION = 0x32
PLATFORM_MACOS = 1

CSMAGIC_EMBEDDED_SIGNATURE = 0xFADE0CC0
CSMAGIC_CODEDIRECTORY = 0xFADE0C02
CSSLOT_CODEDIRECTORY = 0
CSSLOT_ALTERNATE_CODEDIRECTORIES = 0x1000
CS_ADHOC = 0x2
CS_HASHTYPE_SHA256 = 2
CS_EXECSEG_MAIN_BINARY = 0x1
MACH_HEADER_64_SIZE = 32


class FormatError(Exception):
    pass


def version_text(packed):
    """A version packed as xxxx.yy.zz, as the load commands hold it."""
    return f"{packed >> 16}.{(packed >> 8) & 0xFF}.{packed & 0xFF}"


def slices(data):
    """(architecture, bytes) of each architecture of a universal file, or of the thin file."""
    if struct.unpack_from(">I", data)[0] == FAT_MAGIC:
        count = struct.unpack_from(">I", data, 4)[0]
        found = []
        # Each slice whole in the file, aligned as its table entry says and at least to a page, for
        # macOS maps it from there, and apart from the table and from every other slice.
        taken = [(0, 8 + 20 * count)]
        for index in range(count):
            cputype, _, offset, size, align = struct.unpack_from(">iiIII", data, 8 + 20 * index)
            architecture = ARCHITECTURES.get(cputype & 0xFFFFFFFF, hex(cputype))
            if offset + size > len(data):
                raise FormatError(f"{architecture}'s slice ends past the file")
            if align < FAT_MINIMUM_ALIGN or offset % (1 << align):
                raise FormatError(f"{architecture}'s slice at {offset} is not aligned to 2^{align}")
            if any(offset < end and start < offset + size for start, end in taken):
                raise FormatError(f"{architecture}'s slice overlaps another part of the file")
            taken.append((offset, offset + size))
            found.append((architecture, data[offset:offset + size]))
        return found
    return [(Thin(data).architecture, data)]


class Thin:
    """A 64-bit Mach-O file of one architecture."""

    def __init__(self, data):
        self.data = data
        (magic, cputype, _, self.filetype, self.ncmds, self.sizeofcmds,
         _, _) = struct.unpack_from("<IiiIIIII", data)
        if magic != MH_MAGIC_64:
            raise FormatError("not a 64-bit Mach-O file")
        self.architecture = ARCHITECTURES.get(cputype & 0xFFFFFFFF, hex(cputype))
        # (cmd, offset in the file, cmdsize) of each load command, in order. As dyld reads them:
        # each a multiple of 8 bytes, together exactly sizeofcmds.
        self.commands = []
        offset = MACH_HEADER_64_SIZE
        end = MACH_HEADER_64_SIZE + self.sizeofcmds
        if end > len(data):
            raise FormatError("the load commands end past the file")
        for index in range(self.ncmds):
            if offset + 8 > end:
                raise FormatError(f"load command {index} starts past sizeofcmds")
            cmd, size = struct.unpack_from("<II", data, offset)
            if size < 8 or size % 8 or offset + size > end:
                raise FormatError(f"load command {index} ({cmd:#x}) has the size {size}")
            self.commands.append((cmd, offset, size))
            offset += size
        if offset != end:
            raise FormatError(f"the load commands take {offset - MACH_HEADER_64_SIZE} bytes, "
                              f"sizeofcmds says {self.sizeofcmds}")

    def _string(self, command_offset, string_offset):
        # A load command's string lies within the command, ended by a zero byte.
        size = next(size for _, offset, size in self.commands if offset == command_offset)
        field = self.data[command_offset + string_offset:command_offset + size]
        if string_offset >= size or b"\0" not in field:
            raise FormatError(f"a load command's string at {string_offset} is outside it")
        return field[:field.index(b"\0")].decode()

    def segments(self):
        """name: (offset of the command, vmaddr, vmsize, fileoff, filesize, first section's
        offset in the file or None)."""
        found = {}
        for cmd, offset, _ in self.commands:
            if cmd != LC_SEGMENT_64:
                continue
            name = self.data[offset + 8:offset + 24].rstrip(b"\0").decode()
            vmaddr, vmsize, fileoff, filesize = struct.unpack_from("<QQQQ", self.data, offset + 24)
            nsects = struct.unpack_from("<I", self.data, offset + 64)[0]
            section_offsets = [struct.unpack_from("<I", self.data, offset + 72 + 80 * i + 48)[0]
                               for i in range(nsects)]
            first = min((o for o in section_offsets if o), default=None)
            found[name] = (offset, vmaddr, vmsize, fileoff, filesize, first)
        return found

    def dylibs(self):
        return [self._string(offset, struct.unpack_from("<I", self.data, offset + 8)[0])
                for cmd, offset, _ in self.commands if cmd == LC_LOAD_DYLIB]

    def dylib_versions(self):
        """install name: (current version, compatibility version)."""
        found = {}
        for cmd, offset, _ in self.commands:
            if cmd == LC_LOAD_DYLIB:
                name, _, current, compatibility = struct.unpack_from("<IIII", self.data, offset + 8)
                found[self._string(offset, name)] = (version_text(current),
                                                      version_text(compatibility))
        return found

    def rpaths(self):
        return [self._string(offset, struct.unpack_from("<I", self.data, offset + 8)[0])
                for cmd, offset, _ in self.commands if cmd == LC_RPATH]

    def build_versions(self):
        """(platform, minimum OS, SDK) of each LC_BUILD_VERSION."""
        found = []
        for cmd, offset, _ in self.commands:
            if cmd == LC_BUILD_VERSION:
                platform, minos, sdk = struct.unpack_from("<III", self.data, offset + 8)
                found.append((platform, version_text(minos), version_text(sdk)))
        return found

    def code_signature(self):
        """(offset of the command, dataoff, datasize), or None."""
        for cmd, offset, _ in self.commands:
            if cmd == LC_CODE_SIGNATURE:
                return (offset,) + struct.unpack_from("<II", self.data, offset + 8)
        return None


def blobs(signature):
    """type: bytes of each blob of an embedded signature (a SuperBlob)."""
    magic, length, count = struct.unpack_from(">III", signature)
    if magic != CSMAGIC_EMBEDDED_SIGNATURE or length > len(signature):
        raise FormatError("no embedded signature")
    found = {}
    for index in range(count):
        kind, offset = struct.unpack_from(">II", signature, 12 + 8 * index)
        if kind in found or offset + 8 > length:
            raise FormatError(f"the signature's blob {kind:#x} is twice in it or outside it")
        blob_length = struct.unpack_from(">I", signature, offset + 4)[0]
        if offset + blob_length > length:
            raise FormatError(f"the signature's blob {kind:#x} ends past the signature")
        found[kind] = signature[offset:offset + blob_length]
    return found


class CodeDirectory:
    """The fields of a CodeDirectory blob that the checks read."""

    def __init__(self, blob):
        (magic, self.length, self.version, self.flags, self.hash_offset, ident_offset,
         self.special_slots, self.code_slots, self.code_limit, self.hash_size, self.hash_type,
         _, page_shift) = struct.unpack_from(">9I4B", blob)
        if magic != CSMAGIC_CODEDIRECTORY:
            raise FormatError("not a CodeDirectory")
        self.blob = blob
        self.page_size = 1 << page_shift
        self.identifier = blob[ident_offset:blob.index(b"\0", ident_offset)].decode()
        self.exec_segment = (struct.unpack_from(">QQQ", blob, 64) if self.version >= 0x20400
                             else None)

    def slot(self, index):
        """The hash of a code page (index >= 0) or of a special slot (index < 0)."""
        start = self.hash_offset + index * self.hash_size
        return self.blob[start:start + self.hash_size]


def page_hashes(data, code_limit, page_size):
    return [hashlib.sha256(data[start:min(start + page_size, code_limit)]).digest()
            for start in range(0, code_limit, page_size)]
