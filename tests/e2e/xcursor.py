#!/usr/bin/env python3
"""Prints a fingerprint of the X cursor shown now (size, hotspot and pixels), so a test can
tell whether the cursor changed. Wine turns each Windows cursor into an X cursor."""
import ctypes
import hashlib
import sys


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong))]


def main():
    x11 = ctypes.CDLL("libX11.so.6")
    xfixes = ctypes.CDLL("libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit(1)
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        sys.exit(1)
    c = image.contents
    digest = hashlib.sha1()
    digest.update(bytes(f"{c.width}x{c.height}@{c.xhot},{c.yhot}", "ascii"))
    for i in range(c.width * c.height):
        digest.update((c.pixels[i] & 0xFFFFFFFF).to_bytes(4, "little"))
    print(digest.hexdigest()[:16])


main()
