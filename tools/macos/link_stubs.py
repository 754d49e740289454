#!/usr/bin/env python3
"""Writes text-based stubs (.tbd) of macOS frameworks, for linking a macOS executable on another
system: what a framework exports and the install name the executable loads it by, which Zig's
linker reads as Apple's does.

  link_stubs.py qt <folder> <arch> <module> <ELF library> <version>
      <folder>/Qt<module>.framework/Qt<module>.tbd, exporting what this system's Qt library
      exports, by the install name of macOS's Qt framework: @rpath/Qt<module>.framework/...
  link_stubs.py system <folder> <arch> <framework> <C function>...
      <folder>/<framework>.framework/<framework>.tbd, a framework of macOS exporting the functions.
"""

import pathlib
import re
import subprocess
import sys

# The ELF symbol kinds a link can take: code, data, read-only data, BSS, weak and unique symbols.
# Not the absolute symbols that only name the ELF versions.
LISTED = re.compile(r"^[0-9a-f]+ [BDRTVWiu] ([^@\s]+)(@+(\S+))?$")


def exported_names(library):
    """The C and C++ names a shared library exports, in Qt's public API.

    Qt's private API (ELF version Qt_6_PRIVATE_API) is left out: Plovix must not call it. So are
    the names that mention the C++ standard library's types: they are mangled differently for
    libstdc++ and for macOS's libc++ (std::__1), and such a call fails the link here. The one
    exception is a name tagged [abi:cxx11] only for returning a std::string, whose libc++ form is
    the same name untagged.
    """
    listing = subprocess.run(["nm", "--dynamic", "--defined-only", "--no-sort", library],
                             check=True, capture_output=True, text=True).stdout
    names = []
    for line in listing.splitlines():
        match = LISTED.match(line)
        if match and not (match.group(3) or "").endswith("_PRIVATE_API"):
            names.append(match.group(1))
    demangled = subprocess.run(["c++filt"], input="\n".join(names), check=True,
                               capture_output=True, text=True).stdout.splitlines()
    if len(demangled) != len(names):
        sys.exit(f"c++filt gave {len(demangled)} names for {len(names)}")
    kept = set()
    for name, readable in zip(names, demangled):
        if "std::" in readable:
            continue
        kept.add(name.replace("B5cxx11", "") if "[abi:cxx11]" in readable else name)
    return sorted(kept)


def write_tbd(path, arch, install_name, versions, names):
    # A Mach-O symbol is the C name with a leading underscore.
    symbols = ",\n                 ".join(f"'_{name}'" for name in names)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("--- !tapi-tbd\n"
                    "tbd-version:     4\n"
                    f"targets:         [ {arch}-macos ]\n"
                    f"install-name:    '{install_name}'\n"
                    f"{versions}"
                    "exports:\n"
                    f"  - targets:     [ {arch}-macos ]\n"
                    f"    symbols:     [ {symbols} ]\n"
                    "...\n")


def main(kind, folder, arch, name, *rest):
    folder = pathlib.Path(folder)
    if kind == "qt":
        library, version = rest
        framework = f"Qt{name}"
        # Every framework of a Qt major version is compatible with its .0.0, as Qt's build sets it.
        versions = (f"current-version: {version}\n"
                    f"compatibility-version: {version.split('.')[0]}.0.0\n")
        write_tbd(folder / f"{framework}.framework" / f"{framework}.tbd", arch,
                  f"@rpath/{framework}.framework/Versions/A/{framework}", versions,
                  exported_names(library))
    elif kind == "system":
        # No version: the executable then admits the framework of every macOS.
        write_tbd(folder / f"{name}.framework" / f"{name}.tbd", arch,
                  f"/System/Library/Frameworks/{name}.framework/Versions/A/{name}", "",
                  sorted(rest))
    else:
        sys.exit(f"link_stubs.py: unknown kind {kind}")


if __name__ == "__main__":
    main(*sys.argv[1:])
