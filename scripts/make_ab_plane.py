#!/usr/bin/env python3
"""Draws data/ab256x256.jpg, the a*b* plane behind the gamut plots.

A 256 x 256 picture: a* runs from -128 at the left edge to +128 at the
right, b* from +128 at the top to -128 at the bottom, one unit per pixel
(the pixel centre of column x is a* = x - 127.5). Inside the circle of
chroma 128 each pixel shows the colour of L* = 70 with its a*, b* (D65,
sRGB, channels clipped into range); outside it the picture is white.
Written as a binary PPM and turned into a JPEG by ImageMagick's convert.

Run from the repository's root: python3 scripts/make_ab_plane.py
"""
import os
import subprocess
import sys
import tempfile

SIZE = 256
LIGHTNESS = 70.0
WHITE_D65 = (0.95047, 1.0, 1.08883)


def lab_to_xyz(l, a, b):
    fy = (l + 16.0) / 116.0
    fx = fy + a / 500.0
    fz = fy - b / 200.0

    def inverse(t):
        return t ** 3 if t > 6.0 / 29.0 else 3 * (6.0 / 29.0) ** 2 * (t - 4.0 / 29.0)

    return tuple(w * inverse(f) for w, f in zip(WHITE_D65, (fx, fy, fz)))


def xyz_to_srgb(x, y, z):
    linear = (
        3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
        -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
        0.0556434 * x - 0.2040259 * y + 1.0572252 * z,
    )

    def encode(c):
        c = min(1.0, max(0.0, c))
        c = 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
        return int(round(255 * c))

    return tuple(encode(c) for c in linear)


def pixels():
    data = bytearray()
    for row in range(SIZE):
        b = 127.5 - row
        for column in range(SIZE):
            a = column - 127.5
            if a * a + b * b > 128.0 * 128.0:
                data += bytes((255, 255, 255))
            else:
                data += bytes(xyz_to_srgb(*lab_to_xyz(LIGHTNESS, a, b)))
    return bytes(data)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "ab256x256.jpg")
    with tempfile.TemporaryDirectory() as folder:
        ppm = os.path.join(folder, "ab.ppm")
        with open(ppm, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (SIZE, SIZE))
            out.write(pixels())
        subprocess.run(["convert", ppm, "-strip", "-quality", "92", target], check=True, timeout=60)


if __name__ == "__main__":
    main()
