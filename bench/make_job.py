#!/usr/bin/env python3
"""Writes a map job for timing zela-batch against bench/numpy_neq.py: two reference spectra
(valence 2 and 3), eight maps of SIDE x SIDE pixels (2dData files or text maps) and the
references' absorbances at the eight energies (columns.csv, for the numpy program).

    python3 bench/make_job.py FOLDER SIDE [2ddata|text]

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


def write_spectrum(path, jump, shift):
    with open(path, "w") as f:
        for e in GRID:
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


def main():
    folder, side = sys.argv[1], int(sys.argv[2])
    kind = sys.argv[3] if len(sys.argv) > 3 else "2ddata"
    os.makedirs(folder, exist_ok=True)
    write_spectrum(os.path.join(folder, "ref2.dat"), 1.0, 0.0)
    write_spectrum(os.path.join(folder, "ref3.dat"), 1.3, 4.0)
    e = np.array(ENERGIES)
    r2, r3 = reference(e, 1.0, 0.0), reference(e, 1.3, 4.0)
    with open(os.path.join(folder, "columns.csv"), "w") as f:
        f.write("energy,ref2,ref3\n")
        for k in range(len(e)):
            f.write("%.17g,%.17g,%.17g\n" % (e[k], r2[k], r3[k]))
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
