#!/usr/bin/env python3
"""bundle_check.py <check> <Plovix.app> [argument...]: checks a macOS application bundle as a Mac
reads it, with nothing of Apple's. Each check prints what it found, or exits non-zero naming the
first fault it finds.

  info-plist <app> <identifier>   Info.plist parses; its keys have the types and values macOS needs
  executable <app> <arch>...      the executable holds exactly these architectures, each loading
                                  Qt's frameworks through @rpath, with the rpath of the bundle's
                                  Frameworks and Info.plist's minimum macOS
  signature <app>                 each architecture carries a valid ad-hoc code signature: its
                                  CodeDirectory's page hashes are those of the code
  frameworks <app>                every @rpath library the executable loads is in the bundle through
                                  its rpaths, as is the cocoa platform plugin
  icns <app>                      the icon file Info.plist names holds the sizes macOS asks for
  zip <app> <zip>                 the zip holds the bundle, its symbolic links as links
"""

import hashlib
import os
import pathlib
import plistlib
import re
import stat
import struct
import sys
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "macos"))
import macho  # noqa: E402

QT_FRAMEWORKS = ("QtCore", "QtGui", "QtWidgets")
FRAMEWORKS_RPATH = "@executable_path/../Frameworks"


class Fault(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Fault(message)


class Keys(dict):
    """A dictionary of Info.plist that refuses a key twice: which of the two macOS would read is
    not what the checks may guess."""

    def __setitem__(self, key, value):
        expect(key not in self, f"Info.plist has {key} twice")
        super().__setitem__(key, value)


def info(app):
    with open(app / "Contents" / "Info.plist", "rb") as file:
        return plistlib.load(file, dict_type=Keys)


def executable_path(app):
    name = info(app)["CFBundleExecutable"]
    # macOS looks for it in Contents/MacOS by that name alone.
    expect(re.fullmatch(r"[^/]+", name) and name not in (".", ".."),
           f"CFBundleExecutable {name} is no file name")
    return app / "Contents" / "MacOS" / name


def check_info_plist(app, identifier):
    plist = info(app)
    kinds = {
        "CFBundleDevelopmentRegion": str, "CFBundleDisplayName": str, "CFBundleExecutable": str,
        "CFBundleIconFile": str, "CFBundleIdentifier": str, "CFBundleInfoDictionaryVersion": str,
        "CFBundleName": str, "CFBundlePackageType": str, "CFBundleShortVersionString": str,
        "CFBundleURLTypes": list, "CFBundleVersion": str, "LSMinimumSystemVersion": str,
        "LSUIElement": bool, "NSAppleEventsUsageDescription": str, "NSHighResolutionCapable": bool,
    }
    for key, kind in kinds.items():
        expect(key in plist, f"Info.plist has no {key}")
        expect(type(plist[key]) is kind,
               f"{key} is a {type(plist[key]).__name__}, not a {kind.__name__}")
    expect(plist["CFBundleIdentifier"] == identifier, f"identifier {plist['CFBundleIdentifier']}")
    expect(re.fullmatch(r"[A-Za-z0-9.-]+", identifier), f"identifier {identifier} has other signs")
    expect(plist["CFBundlePackageType"] == "APPL", "not an application's bundle")
    expect(plist["CFBundleInfoDictionaryVersion"] == "6.0", "Info.plist's version is not 6.0")
    expect(re.fullmatch(r"\d+(\.\d+){0,2}", plist["CFBundleShortVersionString"]),
           "CFBundleShortVersionString is not a version")
    expect(re.fullmatch(r"\d+(\.\d+){0,2}", plist["CFBundleVersion"]),
           "CFBundleVersion is not a build number")
    expect(re.fullmatch(r"\d+\.\d+(\.\d+)?", plist["LSMinimumSystemVersion"]),
           "LSMinimumSystemVersion is not a version")
    expect(plist["LSUIElement"] is True, "LSUIElement is not true: Plovix would be in the Dock")
    expect(plist["NSHighResolutionCapable"] is True, "NSHighResolutionCapable is not true")
    expect(plist["NSAppleEventsUsageDescription"].strip(), "no words for the Apple events prompt")
    schemes = []
    for entry in plist["CFBundleURLTypes"]:
        expect(isinstance(entry, dict), "a CFBundleURLTypes entry is not a dictionary")
        expect(type(entry.get("CFBundleURLName")) is str, "a URL type has no CFBundleURLName")
        expect(type(entry.get("CFBundleURLSchemes")) is list, "a URL type has no schemes")
        schemes += entry["CFBundleURLSchemes"]
    expect(schemes == ["plovix"], f"URL schemes {schemes}")
    runnable = executable_path(app)
    expect(runnable.is_file() and os.access(runnable, os.X_OK), f"{runnable} is not executable")
    expect(icon_path(app).is_file(), f"no icon file {icon_path(app)}")
    print(f"Info.plist: {plist['CFBundleIdentifier']} {plist['CFBundleShortVersionString']} "
          f"({plist['CFBundleVersion']}), macOS {plist['LSMinimumSystemVersion']}, "
          f"URL scheme plovix, icon {plist['CFBundleIconFile']}, LSUIElement")


def slices(app):
    found = macho.slices(executable_path(app).read_bytes())
    expect(found, "the executable holds no architecture")
    return found


def check_executable(app, *architectures):
    found = slices(app)
    names = [architecture for architecture, _ in found]
    expect(sorted(names) == sorted(architectures), f"architectures {names}")
    minimum = info(app)["LSMinimumSystemVersion"]
    for architecture, data in found:
        thin = macho.Thin(data)
        expect(thin.filetype == macho.MH_EXECUTE, f"{architecture}: not an executable")
        dylibs = thin.dylibs()
        for name in QT_FRAMEWORKS:
            expected = f"@rpath/{name}.framework/Versions/A/{name}"
            expect(expected in dylibs, f"{architecture}: loads no {expected}")
        for dylib in dylibs:
            # Only the bundle's frameworks and macOS's own: nothing of the system that built it.
            expect(dylib.startswith(("@rpath/", "/usr/lib/", "/System/Library/")),
                   f"{architecture}: loads {dylib}")
            if dylib.startswith("@rpath/"):
                expect(re.fullmatch(r"@rpath/(\w+)\.framework/Versions/A/\1", dylib),
                       f"{architecture}: {dylib} is no framework")
        expect(FRAMEWORKS_RPATH in thin.rpaths(), f"{architecture}: rpaths {thin.rpaths()}")
        builds = thin.build_versions()
        expect(len(builds) == 1 and builds[0][0] == macho.PLATFORM_MACOS,
               f"{architecture}: build versions {builds}")
        expect(builds[0][1] == version_text(minimum),
               f"{architecture}: for macOS {builds[0][1]}, Info.plist says {minimum}")
        print(f"{architecture}: macOS {builds[0][1]} or later, rpath {FRAMEWORKS_RPATH}, loads "
              + ", ".join(dylibs))


def version_text(version):
    parts = (version.split(".") + ["0", "0"])[:3]
    return ".".join(str(int(part)) for part in parts)


def check_code_directory(architecture, data, blob, code_limit, special):
    directory = macho.CodeDirectory(blob)
    label = f"{architecture} ({directory.identifier})"
    expect(directory.hash_type == macho.CS_HASHTYPE_SHA256 and directory.hash_size == 32,
           f"{label}: hash type {directory.hash_type}, not SHA-256")
    expect(directory.flags & macho.CS_ADHOC, f"{label}: not signed ad hoc")
    expect(directory.code_limit == code_limit,
           f"{label}: the hashes end at {directory.code_limit}, the signature at {code_limit}")
    pages = -(-code_limit // directory.page_size)
    expect(directory.code_slots == pages,
           f"{label}: {directory.code_slots} hashes for {pages} pages")
    hashes = macho.page_hashes(data, code_limit, directory.page_size)
    for index, page_hash in enumerate(hashes):
        expect(directory.slot(index) == page_hash, f"{label}: page {index} differs from its hash")
    # The hashes of what the signature binds besides the code, where it binds them. A slot the
    # CodeDirectory claims for what the bundle does not have is not bound only if it is zero.
    for slot in range(1, directory.special_slots + 1):
        recorded = directory.slot(-slot)
        if recorded == bytes(32):
            continue
        expect(slot in special, f"{label}: special slot {slot} binds what the bundle does not have")
        expect(recorded == hashlib.sha256(special[slot]).digest(),
               f"{label}: special slot {slot} differs from its hash")
    if directory.exec_segment:
        text = macho.Thin(data).segments()["__TEXT"]
        expect(directory.exec_segment[:2] == (text[3], text[4]),
               f"{label}: the executable segment is not __TEXT")
    return directory, pages


def check_signature(app):
    plist_bytes = (app / "Contents" / "Info.plist").read_bytes()
    for architecture, data in slices(app):
        thin = macho.Thin(data)
        signature = thin.code_signature()
        expect(signature, f"{architecture}: not signed")
        _, offset, size = signature
        linkedit = thin.segments()["__LINKEDIT"]
        expect(linkedit[3] <= offset and offset + size <= linkedit[3] + linkedit[4] <= len(data),
               f"{architecture}: the signature is not in __LINKEDIT")
        blobs = macho.blobs(data[offset:offset + size])
        expect(macho.CSSLOT_CODEDIRECTORY in blobs, f"{architecture}: no CodeDirectory")
        # Info.plist (slot 1), the resource seal (3), the requirements (2) and the entitlements
        # (5, and 7 in DER) where bound.
        special = {1: plist_bytes}
        resources = app / "Contents" / "_CodeSignature" / "CodeResources"
        if resources.is_file():
            special[3] = resources.read_bytes()
        special.update({slot: blobs[slot] for slot in (2, 5, 7) if slot in blobs})
        directories = [blobs[kind] for kind in sorted(blobs)
                       if kind == macho.CSSLOT_CODEDIRECTORY
                       or macho.CSSLOT_ALTERNATE_CODEDIRECTORIES <= kind < 0x1005]
        for blob in directories:
            directory, pages = check_code_directory(architecture, data, blob, offset, special)
            print(f"{architecture}: ad-hoc signature of {directory.identifier}, flags "
                  f"{directory.flags:#x}, {pages} pages of {directory.page_size} bytes, every "
                  "hash matching")


def inside(app, path):
    return os.path.realpath(path).startswith(os.path.realpath(app) + os.sep)


def check_frameworks(app):
    runnable = executable_path(app)
    for architecture, data in slices(app):
        thin = macho.Thin(data)
        folders = [rpath.replace("@executable_path", str(runnable.parent))
                   for rpath in thin.rpaths() if rpath.startswith("@executable_path/")]
        for dylib in thin.dylibs():
            if not dylib.startswith("@rpath/"):
                continue
            found = [os.path.join(folder, dylib[len("@rpath/"):]) for folder in folders]
            found = [path for path in found if os.path.isfile(path) and inside(app, path)]
            expect(found, f"{architecture}: {dylib} is not in the bundle")
            print(f"{architecture}: {dylib} -> {os.path.relpath(found[0], app)}")
    for framework in (app / "Contents" / "Frameworks").glob("*.framework"):
        name = framework.stem
        for link, target in ((f"Versions/Current", "A"), (name, f"Versions/Current/{name}"),
                             ("Resources", "Versions/Current/Resources")):
            path = framework / link
            expect(path.is_symlink() and os.readlink(path) == target,
                   f"{path} is not a link to {target}")
            expect(path.exists() and inside(app, path), f"{path} leads nowhere in the bundle")
    plugin = app / "Contents" / "PlugIns" / "platforms" / "libqcocoa.dylib"
    expect(plugin.is_file(), f"no {plugin}")
    print(f"{os.path.relpath(plugin, app)}: the cocoa platform plugin")


# The images macOS takes from an .icns for an application's icon: type, pixels on a side.
ICNS_IMAGES = {b"icp4": 16, b"icp5": 32, b"ic07": 128, b"ic08": 256, b"ic09": 512, b"ic10": 1024,
               b"ic11": 32, b"ic12": 64, b"ic13": 256, b"ic14": 512}
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def icon_path(app):
    name = info(app)["CFBundleIconFile"]
    return app / "Contents" / "Resources" / (name if name.endswith(".icns") else name + ".icns")


def check_icns(app):
    data = icon_path(app).read_bytes()
    expect(data[:4] == b"icns", "the icon file is no icns")
    expect(struct.unpack_from(">I", data, 4)[0] == len(data), "the icns's length is not its size")
    images = {}
    offset = 8
    while offset < len(data):
        expect(offset + 8 <= len(data), "an icns element is cut short")
        kind, length = struct.unpack_from(">4sI", data, offset)
        expect(length >= 8 and offset + length <= len(data), f"icns element {kind} is cut short")
        # Which of two images of one type macOS would show is not what the check may guess.
        expect(kind not in images, f"icns element {kind} is twice")
        images[kind] = data[offset + 8:offset + length]
        offset += length
    for kind, side in ICNS_IMAGES.items():
        expect(kind in images, f"the icns has no {kind.decode()} ({side} pixels)")
        png = images[kind]
        expect(png[:8] == PNG_SIGNATURE and png[12:16] == b"IHDR", f"{kind.decode()} is no PNG")
        width, height = struct.unpack_from(">II", png, 16)
        expect((width, height) == (side, side),
               f"{kind.decode()} is {width}x{height}, not {side}x{side}")
    print("icns: " + ", ".join(f"{kind.decode()} {side}x{side}"
                               for kind, side in ICNS_IMAGES.items()))


def check_zip(app, archive):
    # Every entry of the bundle by its name in a zip: a folder's ends in "/", a link's does not.
    tree = {app.name + "/": app}
    for folder, folders, files in os.walk(app):
        for entry in folders + files:
            path = pathlib.Path(folder) / entry
            name = os.path.relpath(path, app.parent)
            tree[name + "/" if path.is_dir() and not path.is_symlink() else name] = path
    with zipfile.ZipFile(archive) as zipped:
        entries = {entry.filename: entry for entry in zipped.infolist()}
        expect(sorted(entries) == sorted(tree),
               f"the zip holds {sorted(set(entries) ^ set(tree))} where the bundle differs")
        links = 0
        for name, path in tree.items():
            mode = entries[name].external_attr >> 16
            if path.is_symlink():
                expect(stat.S_ISLNK(mode), f"{name} is not a link in the zip")
                target = zipped.read(name).decode()
                expect(target == os.readlink(path), f"{name} leads elsewhere in the zip")
                # Unzipped anywhere, a link must stay in the bundle: macOS refuses a signed bundle
                # with a link out of it.
                reached = os.path.normpath(os.path.join(os.path.dirname(name), target))
                expect(not os.path.isabs(target) and reached.startswith(app.name + "/"),
                       f"{name} leads out of the bundle, to {target}")
                links += 1
            elif path.is_file():
                expect(stat.S_ISREG(mode), f"{name} is not a file in the zip")
                expect(zipped.read(name) == path.read_bytes(), f"{name} differs in the zip")
                expect(stat.S_IMODE(mode) == stat.S_IMODE(path.stat().st_mode),
                       f"{name} has other permissions in the zip")
            else:
                expect(stat.S_ISDIR(mode), f"{name} is not a folder in the zip")
        expect(links, "the bundle has no link to keep")
    print(f"{archive.name}: {len(tree)} entries of {app.name}, {links} symbolic links kept")


CHECKS = {"info-plist": check_info_plist, "executable": check_executable,
          "signature": check_signature, "frameworks": check_frameworks, "icns": check_icns,
          "zip": lambda app, archive: check_zip(app, pathlib.Path(archive))}

if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] not in CHECKS:
        sys.exit(__doc__)
    try:
        CHECKS[sys.argv[1]](pathlib.Path(sys.argv[2]), *sys.argv[3:])
    except (Fault, macho.FormatError, OSError, KeyError, plistlib.InvalidFileException) as fault:
        sys.exit(f"{sys.argv[1]}: {fault}")
