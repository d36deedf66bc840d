"""Whether a Windows executable carries every picture of an .ico file among its resources.

Usage: python3 carries_icon.py EXE ICO; exit status 0 when it does, 1 (naming the pictures
missing) when not. A resource compiler or makensis copies each picture of the icon file into the
executable as it is, so each one's bytes are found whole in the executable.
"""
import struct
import sys


def pictures(ico):
    count = struct.unpack_from("<H", ico, 4)[0]
    for index in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * index)
        yield f"{width or 256}x{height or 256}x{bits}", ico[offset:offset + size]


def main():
    exe = open(sys.argv[1], "rb").read()
    ico = open(sys.argv[2], "rb").read()
    missing = [name for name, data in pictures(ico) if data not in exe]
    if missing:
        print("missing: " + " ".join(missing))
        return 1
    print("all of " + " ".join(name for name, _ in pictures(ico)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
