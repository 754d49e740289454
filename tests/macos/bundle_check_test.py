#!/usr/bin/env python3
"""bundle_check_test.py <Plovix.app> <Plovix.zip>: each check of bundle_check.py passes on the
assembled bundle and refuses a copy of it with one fault a Mac would refuse."""

import os
import pathlib
import plistlib
import shutil
import struct
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import bundle_check  # noqa: E402
import macho  # noqa: E402

APP, ZIP = map(pathlib.Path, sys.argv[1:3])
del sys.argv[1:3]


class BundleCheckTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.app = pathlib.Path(self.folder.name) / APP.name
        shutil.copytree(APP, self.app, symlinks=True)

    def tearDown(self):
        self.folder.cleanup()

    def refused(self, fault, check, *arguments):
        with self.assertRaisesRegex((bundle_check.Fault, macho.FormatError), fault):
            bundle_check.CHECKS[check](self.app, *arguments)

    def edit_plist(self, edit):
        path = self.app / "Contents" / "Info.plist"
        plist = plistlib.loads(path.read_bytes())
        edit(plist)
        path.write_bytes(plistlib.dumps(plist))

    def executable(self):
        return self.app / "Contents" / "MacOS" / "Plovix"

    def fat_entry(self, architecture):
        """The offset in the file of the fat header's entry of an architecture: cputype,
        cpusubtype, offset, size, align."""
        data = self.executable().read_bytes()
        for index in range(struct.unpack_from(">I", data, 4)[0]):
            entry = 8 + 20 * index
            if macho.ARCHITECTURES[struct.unpack_from(">I", data, entry)[0]] == architecture:
                return entry
        self.fail(f"no {architecture}")

    def edit_executable(self, offset, fmt, edit):
        data = bytearray(self.executable().read_bytes())
        struct.pack_into(fmt, data, offset, edit(*struct.unpack_from(fmt, data, offset)))
        self.executable().write_bytes(data)

    def test_the_bundle_passes_every_check(self):
        identifier = plistlib.loads((APP / "Contents" / "Info.plist").read_bytes())[
            "CFBundleIdentifier"]
        for check, arguments in (("info-plist", [identifier]), ("executable", ["arm64", "x86_64"]),
                                 ("signature", []), ("frameworks", []), ("icns", []),
                                 ("zip", [ZIP])):
            with self.subTest(check):
                bundle_check.CHECKS[check](APP, *arguments)

    def test_a_key_twice_is_refused(self):
        path = self.app / "Contents" / "Info.plist"
        path.write_bytes(path.read_bytes().replace(
            b"<dict>", b"<dict><key>CFBundleExecutable</key><string>Other</string>", 1))
        self.refused("CFBundleExecutable twice", "info-plist", "app.plovix.Plovix")

    def test_an_executable_that_is_no_file_name_is_refused(self):
        self.edit_plist(lambda plist: plist.update(CFBundleExecutable="../MacOS/Plovix"))
        self.refused("is no file name", "info-plist", "app.plovix.Plovix")

    def test_a_key_of_another_type_is_refused(self):
        self.edit_plist(lambda plist: plist.update(LSUIElement="1"))
        self.refused("LSUIElement is a str", "info-plist", "app.plovix.Plovix")

    def test_a_missing_icon_file_is_refused(self):
        (self.app / "Contents" / "Resources" / "Plovix.icns").unlink()
        self.refused("no icon file", "info-plist", "app.plovix.Plovix")

    def test_another_url_scheme_is_refused(self):
        self.edit_plist(lambda plist: plist["CFBundleURLTypes"][0].update(
            CFBundleURLSchemes=["plovix2"]))
        self.refused("URL schemes", "info-plist", "app.plovix.Plovix")

    def test_an_architecture_too_many_is_refused(self):
        self.refused("architectures", "executable", "arm64")

    def test_a_minimum_macos_other_than_the_plist_is_refused(self):
        self.edit_plist(lambda plist: plist.update(LSMinimumSystemVersion="12.0"))
        self.refused("Info.plist says 12.0", "executable", "arm64", "x86_64")

    def test_a_slice_off_its_alignment_is_refused(self):
        entry = self.fat_entry("x86_64")
        self.edit_executable(entry + 8, ">I", lambda offset: offset + 8)
        self.refused("not aligned", "executable", "arm64", "x86_64")

    def test_overlapping_slices_are_refused(self):
        entry = self.fat_entry("x86_64")
        self.edit_executable(entry + 12, ">I", lambda size: size + 0x10000)
        self.refused("overlaps", "executable", "arm64", "x86_64")

    def test_a_load_command_size_that_lies_is_refused(self):
        entry = self.fat_entry("arm64")
        offset = struct.unpack_from(">I", self.executable().read_bytes(), entry + 8)[0]
        thin = macho.Thin(self.executable().read_bytes()[offset:])
        last = thin.commands[-1][1]
        self.edit_executable(offset + last + 4, "<I", lambda size: size + 8)
        self.refused("has the size", "executable", "arm64", "x86_64")

    def test_a_special_slot_for_what_the_bundle_lacks_is_refused(self):
        # The x86_64 signature's CodeDirectory claims two special slots: Info.plist's, left zero
        # (not bound), and the requirements', which the signature does not hold.
        entry = self.fat_entry("x86_64")
        offset = struct.unpack_from(">I", self.executable().read_bytes(), entry + 8)[0]
        signature = macho.Thin(self.executable().read_bytes()[offset:]).code_signature()[1]
        directory = offset + signature + 20
        hash_offset = struct.unpack_from(">I", self.executable().read_bytes(), directory + 16)[0]
        self.edit_executable(directory + 24, ">I", lambda slots: 2)
        self.edit_executable(directory + hash_offset - 32, ">32s", lambda _: bytes(32))
        self.refused("special slot 2 binds", "signature")

    def test_a_changed_byte_of_code_is_refused_in_each_architecture(self):
        original = self.executable().read_bytes()
        # The fat header's table: cputype, cpusubtype, offset, size, align of each architecture.
        for index in range(struct.unpack_from(">I", original, 4)[0]):
            offset, size = struct.unpack_from(">II", original, 8 + 20 * index + 8)
            first_section = macho.Thin(original[offset:offset + size]).segments()["__TEXT"][5]
            with self.subTest(index):
                changed = bytearray(original)
                changed[offset + first_section] ^= 0xFF
                self.executable().write_bytes(changed)
                self.refused("differs from its hash", "signature")

    def test_a_missing_framework_is_refused(self):
        (self.app / "Contents" / "Frameworks" / "QtGui.framework" / "Versions" / "A" /
         "QtGui").unlink()
        self.refused("QtGui is not in the bundle", "frameworks")

    def test_a_framework_link_elsewhere_is_refused(self):
        current = self.app / "Contents" / "Frameworks" / "QtCore.framework" / "Versions" / "Current"
        current.unlink()
        os.symlink("B", current)
        self.refused("is not a link to A", "frameworks")

    def test_a_missing_platform_plugin_is_refused(self):
        (self.app / "Contents" / "PlugIns" / "platforms" / "libqcocoa.dylib").unlink()
        self.refused("no .*libqcocoa.dylib", "frameworks")

    def test_an_icns_without_a_size_is_refused(self):
        icns = self.app / "Contents" / "Resources" / "Plovix.icns"
        data = icns.read_bytes()
        elements = b""
        offset = 8
        while offset < len(data):
            kind, length = struct.unpack_from(">4sI", data, offset)
            if kind != b"ic10":
                elements += data[offset:offset + length]
            offset += length
        icns.write_bytes(b"icns" + struct.pack(">I", 8 + len(elements)) + elements)
        self.refused("no ic10", "icns")

    def test_an_icns_with_a_type_twice_is_refused(self):
        icns = self.app / "Contents" / "Resources" / "Plovix.icns"
        data = icns.read_bytes()
        first = struct.unpack_from(">I", data, 12)[0]
        elements = data[8:8 + first] + data[8:]
        icns.write_bytes(b"icns" + struct.pack(">I", 8 + len(elements)) + elements)
        self.refused("is twice", "icns")

    def test_a_zip_that_follows_the_links_is_refused(self):
        archive = pathlib.Path(self.folder.name) / "followed.zip"
        with zipfile.ZipFile(archive, "w") as zipped:
            zipped.write(self.app, self.app.name)
            for folder, folders, files in os.walk(self.app):
                for name in folders + files:
                    path = pathlib.Path(folder) / name
                    zipped.write(path, os.path.relpath(path, self.app.parent))
        self.refused("Current", "zip", archive)

    def test_a_link_out_of_the_bundle_is_refused(self):
        os.symlink("../../..", self.app / "Contents" / "Resources" / "outside")
        archive = pathlib.Path(self.folder.name) / "outside.zip"
        with zipfile.ZipFile(ZIP) as original, zipfile.ZipFile(archive, "w") as zipped:
            for entry in original.infolist():
                zipped.writestr(entry, original.read(entry))
            link = zipfile.ZipInfo(f"{self.app.name}/Contents/Resources/outside")
            link.external_attr = 0o120777 << 16
            zipped.writestr(link, "../../..")
        self.refused("leads out of the bundle", "zip", archive)


if __name__ == "__main__":
    unittest.main(verbosity=2)
