#!/usr/bin/env python3
"""icns.py <folder.iconset> <file.icns>: what `iconutil --convert icns` does on a Mac, for a system
without it. An .icns file is the type 'icns' and its length, then one element per image: its
type, its length and a PNG of its size."""

import pathlib
import struct
import sys

# The images of an iconset and their types in an .icns, each size at 1x and at 2x.
TYPES = {
    "icon_16x16.png": b"icp4",
    "icon_16x16@2x.png": b"ic11",
    "icon_32x32.png": b"icp5",
    "icon_32x32@2x.png": b"ic12",
    "icon_128x128.png": b"ic07",
    "icon_128x128@2x.png": b"ic13",
    "icon_256x256.png": b"ic08",
    "icon_256x256@2x.png": b"ic14",
    "icon_512x512.png": b"ic09",
    "icon_512x512@2x.png": b"ic10",
}


def main(iconset, output):
    iconset = pathlib.Path(iconset)
    elements = b""
    for name, kind in TYPES.items():
        png = (iconset / name).read_bytes()
        elements += kind + struct.pack(">I", 8 + len(png)) + png
    pathlib.Path(output).write_bytes(b"icns" + struct.pack(">I", 8 + len(elements)) + elements)


if __name__ == "__main__":
    main(*sys.argv[1:])
