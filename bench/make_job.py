#!/usr/bin/env python3
"""Writes a map job for timing zela-batch against bench/numpy_neq.py: two reference spectra
(valence 2 and 3), eight maps of SIDE x SIDE pixels (2dData files or text maps) and the
references' absorbances at the eight energies (columns.csv, for the numpy program).

    python3 bench/make_job.py FOLDER SIDE [2ddata|text]
    python3 bench/make_job.py FOLDER SIDE stack ENERGIES [uint16|float32]

The stack kind writes an image stack of intensities instead: stack.tif (ENERGIES pages),
flat.tif, dark.tif, the energy list stack.txt and columns.csv at those energies:

    build/zela-batch --ref 2=FOLDER/ref2.dat --ref 3=FOLDER/ref3.dat --stack FOLDER/stack.tif \
        --flat FOLDER/flat.tif --dark FOLDER/dark.tif --tiff zela
    python3 bench/numpy_stack.py FOLDER --tiff numpy

Then, for example:

    build/zela-batch --ref 2=FOLDER/ref2.dat --ref 3=FOLDER/ref3.dat \\
        --point 8313=FOLDER/map1.2dp ... --point 8560=FOLDER/map8.2dp --out zela.dat
    python3 bench/numpy_neq.py FOLDER/columns.csv FOLDER/map*.2dp \\
        --refs FOLDER/ref2.dat FOLDER/ref3.dat --out numpy.dat
"""
import math
import os
import struct
import sys

import numpy as np

ENERGIES = [8313, 8381, 8390, 8404.5, 8460, 8475, 8520, 8560]
GRID = np.arange(8200.0, 8602.5, 2.5)  # every map energy lies on it


def reference(e, jump, shift):
    # Zero below the edge, so that the pre-edge curve zela fits there is zero too.
    rise = 1.0 / (1.0 + np.exp(-(e - 8350 - shift) / 6.0))
    white = 0.3 * np.exp(-((e - 8365 - shift) / 10.0) ** 2)
    return np.where(e < 8300, 0.0, jump * (rise + white))


def write_spectrum(path, jump, shift, grid=GRID):
    with open(path, "w") as f:
        for e in grid:
            f.write("%.10g %.17g\n" % (e, reference(e, jump, shift)))


def write_2ddata(path, values, energy):
    side = values.shape[0]
    header = ("2dData-V0.0 HeaderSize: 512\nWIDTH: %d\nHEIGHT: %d\n" % (side, side) +
              "DATA_ID: job map at %g eV\nSIZE_OF_DOUBLE: 8\nSIZE_OF_BOOL: 1\n" % energy +
              "MIN_VAL: %.17g\nMAX_VAL: %.17g\nEND_OF_HEADER:\n" %
              (values.min(), values.max())).encode("latin-1")
    with open(path, "wb") as f:
        f.write(header.ljust(512, b"\0"))
        f.write(values.astype("<f8").tobytes())
        f.write(b"\1" * values.size)


def write_text(path, values, energy):
    side = values.shape[0]
    y, x = np.mgrid[0:side, 0:side]
    i0 = 4000.0 + ((x * 31 + y * 17) % 1000) / 3.0
    it = i0 * np.exp(-values)
    with open(path, "w") as f:
        f.write("# X-NUM %d\n# Y-NUM %d\n# ENERGY = %g\n" % (side, side, energy))
        np.savetxt(f, np.column_stack([x.ravel(), y.ravel(), it.ravel(), i0.ravel()]),
                   fmt=["%d", "%d", "%.10g", "%.10g"])


def write_columns(path, e):
    r2, r3 = reference(e, 1.0, 0.0), reference(e, 1.3, 4.0)
    with open(path, "w") as f:
        f.write("energy,ref2,ref3\n")
        for k in range(len(e)):
            f.write("%.17g,%.17g,%.17g\n" % (e[k], r2[k], r3[k]))
    return r2, r3


def write_stack(folder, side, count, dtype):
    import tifffile

    # A finer grid, so that every stack energy (on 0.5 eV) lies on the spectra's.
    grid = np.arange(8200.0, 8600.25, 0.5)
    write_spectrum(os.path.join(folder, "ref2.dat"), 1.0, 0.0, grid)
    write_spectrum(os.path.join(folder, "ref3.dat"), 1.3, 4.0, grid)
    e = np.round(np.linspace(8300.0, 8560.0, count) * 2) / 2
    r2, r3 = write_columns(os.path.join(folder, "columns.csv"), e)
    with open(os.path.join(folder, "stack.txt"), "w") as f:
        f.write("# energy (eV)\n")
        f.writelines("%.1f\n" % v for v in e)
    y, x = np.mgrid[0:side, 0:side]
    dark = (100 + (x + 3 * y) % 11).astype(dtype)
    flat = (30000 + ((x * 7 + y * 13) % 2000)).astype(dtype)
    a2 = 0.3 + 0.4 * x / side
    a3 = 0.7 - 0.3 * y / side
    strips = {"rowsperstrip": 64, "photometric": "minisblack"}
    tifffile.imwrite(os.path.join(folder, "dark.tif"), dark, **strips)
    tifffile.imwrite(os.path.join(folder, "flat.tif"), flat, **strips)

    def pages():
        for k in range(count):
            noise = 0.001 * ((((x * 7919 + y * 104729) + k * 31) % 1000) / 1000.0 - 0.5)
            mu = a2 * r2[k] + a3 * r3[k] + 0.05 + 2e-5 * (e[k] - 8300) + noise
            i = dark + (flat.astype(float) - dark) * np.exp(-mu)
            yield (np.round(i) if dtype == "uint16" else i).astype(dtype)

    tifffile.imwrite(os.path.join(folder, "stack.tif"), pages(), shape=(count, side, side),
                     dtype=dtype, bigtiff=count * side * side * 4 > 3 << 30, **strips)


def main():
    folder, side = sys.argv[1], int(sys.argv[2])
    kind = sys.argv[3] if len(sys.argv) > 3 else "2ddata"
    os.makedirs(folder, exist_ok=True)
    if kind == "stack":
        count = int(sys.argv[4]) if len(sys.argv) > 4 else 60
        write_stack(folder, side, count, sys.argv[5] if len(sys.argv) > 5 else "uint16")
        return
    write_spectrum(os.path.join(folder, "ref2.dat"), 1.0, 0.0)
    write_spectrum(os.path.join(folder, "ref3.dat"), 1.3, 4.0)
    r2, r3 = write_columns(os.path.join(folder, "columns.csv"), np.array(ENERGIES))
    y, x = np.mgrid[0:side, 0:side] / float(side)
    a2 = 0.3 + 0.4 * x
    a3 = 0.7 - 0.3 * y
    for k, energy in enumerate(ENERGIES):
        noise = 0.001 * (((np.arange(side * side) * 7919 + k * 31) % 1000) / 1000.0 - 0.5)
        mu = a2 * r2[k] + a3 * r3[k] + 0.05 + 2e-5 * (energy - 8300) + noise.reshape(side, side)
        name = os.path.join(folder, "map%d" % (k + 1))
        if kind == "text":
            write_text(name + ".dat", mu, energy)
        else:
            write_2ddata(name + ".2dp", mu, energy)


if __name__ == "__main__":
    main()
