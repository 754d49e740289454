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
        with self.assertRaisesRegex(bundle_check.Fault, fault):
            bundle_check.CHECKS[check](self.app, *arguments)

    def edit_plist(self, edit):
        path = self.app / "Contents" / "Info.plist"
        plist = plistlib.loads(path.read_bytes())
        edit(plist)
        path.write_bytes(plistlib.dumps(plist))

    def executable(self):
        return self.app / "Contents" / "MacOS" / "Plovix"

    def test_the_bundle_passes_every_check(self):
        identifier = plistlib.loads((APP / "Contents" / "Info.plist").read_bytes())[
            "CFBundleIdentifier"]
        for check, arguments in (("info-plist", [identifier]), ("executable", ["arm64", "x86_64"]),
                                 ("signature", []), ("frameworks", []), ("icns", []),
                                 ("zip", [ZIP])):
            with self.subTest(check):
                bundle_check.CHECKS[check](APP, *arguments)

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

    def test_a_zip_that_follows_the_links_is_refused(self):
        archive = pathlib.Path(self.folder.name) / "followed.zip"
        with zipfile.ZipFile(archive, "w") as zipped:
            zipped.write(self.app, self.app.name)
            for folder, folders, files in os.walk(self.app):
                for name in folders + files:
                    path = pathlib.Path(folder) / name
                    zipped.write(path, os.path.relpath(path, self.app.parent))
        self.refused("Current", "zip", archive)


if __name__ == "__main__":
    unittest.main(verbosity=2)
