#!/usr/bin/env python3
"""Writes the README's per-pixel spectroscopy example: a 64 x 48 stack of 185 energies
(stack.tif, 64-bit float absorbances, top row first, and stack.txt) mixing two references of
valence 2 and 3 (ref2.dat, ref3.dat, which lie 0.7 eV above the stack), thickness 0.1 ... 2,
random pre-edge slopes and noise of 1 % of the edge step.  Python 3 only, no packages."""
import math
import os
import random
import struct
import sys

W, H = 64, 48
HC = 12398.424360387684


def energies():
    e = [7000 + 5 * k for k in range(20)]
    e += [7100 + 0.25 * k for k in range(141)]
    e += [7140 + 15 * k for k in range(1, 25)]
    return e


def shape(e, valence, shift=0.0):
    edge = (7118 if valence == 2 else 7123) + shift
    height = 0.3 if valence == 2 else 0.55
    return (0.5 * (1 + math.erf((e - edge) / (2 * math.sqrt(2)))) +
            height * math.exp(-(e - edge - 5) ** 2 / (2 * 1.5 ** 2)))


def main(folder):
    rng = random.Random(27)
    es = energies()
    pixels = []
    for y in range(H):  # y = 0 the top row
        for x in range(W):
            share = x / (W - 1)
            t = 0.1 + 1.9 * y / (H - 1)
            slope = rng.uniform(-2e-3, 2e-3)
            pixels.append((share, t, 0.2 + rng.uniform(0, 0.5), slope))
    with open(os.path.join(folder, "truth.txt"), "w") as f:
        f.write("# column row share_of_valence_3 thickness\n")
        for i, (s, t, _, _) in enumerate(pixels):
            f.write(f"{i % W} {i // W} {s:.6f} {t:.6f}\n")
    pages = []
    l0 = (HC / 7000) ** 3
    for e in es:
        l3 = (HC / e) ** 3
        values = []
        for s, t, a, b in pixels:
            pre = a + b * (l3 - l0) / (-3 * l0 / 7000)
            mu = pre + t * ((1 - s) * shape(e, 2) + s * shape(e, 3))
            values.append(mu + 0.01 * t * rng.gauss(0, 1))
        pages.append(struct.pack("<%dd" % len(values), *values))
    # A little-endian baseline TIFF, one uncompressed strip per page.
    tags = 9
    ifd_size = 2 + 12 * tags + 4
    out = bytearray(b"II*\0" + struct.pack("<I", 8))
    offset = 8
    for k, data in enumerate(pages):
        data_at = offset + ifd_size
        nxt = data_at + len(data) if k + 1 < len(pages) else 0
        entries = [(256, 4, W), (257, 4, H), (258, 3, 64), (259, 3, 1), (262, 3, 1),
                   (273, 4, data_at), (278, 4, H), (279, 4, len(data)), (339, 3, 3)]
        out += struct.pack("<H", tags)
        for tag, kind, value in entries:
            out += struct.pack("<HHI", tag, kind, 1)
            out += struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value)
        out += struct.pack("<I", nxt)
        out += data
        offset = len(out)
    with open(os.path.join(folder, "stack.tif"), "wb") as f:
        f.write(out)
    with open(os.path.join(folder, "stack.txt"), "w") as f:
        f.write("".join(f"{e:.2f}\n" for e in es))
    for v in (2, 3):
        with open(os.path.join(folder, f"ref{v}.dat"), "w") as f:
            for k in range(2401):
                e = 6950 + 0.25 * k
                f.write(f"{e:.2f} {0.1 + (1.0 if v == 2 else 0.8) * shape(e, v, 0.7):.10f}\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
