#!/usr/bin/env python3
"""zela-batch's stack job done the numpy way, to compare their times by hand (not run by
CTest): the non-equivalent method with a linear background on every energy of a TIFF stack
of intensities with a flat and a dark, the Valence and Total-dMut maps out as 32-bit float
TIFF files (PREFIX_Valence.tif, PREFIX_Total-dMut.tif), the image's top row first as zela
writes them.

    python3 bench/numpy_stack.py FOLDER --tiff PREFIX [--threads N] [--blocks B]

FOLDER as bench/make_job.py writes it (stack kind): stack.tif, flat.tif, dark.tif and
columns.csv with the references' absorbances at the stack's energies. The stack is mapped
from the file where it is stored plainly (read whole otherwise) and worked through in blocks
of rows on all cores: each block turned into absorbance, -ln((I - D)/(F - D)), NaN where the
ratio is not positive, and fitted with the same normal equations for every pixel (unknowns:
the references' amounts, a constant and a slope in energy). numpy and tifffile are Debian's
python3-numpy and python3-tifffile.
"""
import argparse
import os
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import tifffile

VALENCES = [2.0, 3.0]
JUMPS = [1.0, 1.3]  # the edge jumps of make_job.py's references


def frames(path):
    try:
        return tifffile.memmap(path, mode="r")
    except ValueError:  # compressed or scattered: read it whole
        return tifffile.imread(path)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("folder")
    p.add_argument("--tiff", required=True)
    p.add_argument("--threads", type=int, default=os.cpu_count())
    p.add_argument("--blocks", type=int, default=0, help="row blocks (default 4 per thread)")
    a = p.parse_args()

    cols = np.loadtxt(os.path.join(a.folder, "columns.csv"), delimiter=",", skiprows=1)
    energies, refs = cols[:, 0], cols[:, 1:].T
    stack = frames(os.path.join(a.folder, "stack.tif"))
    flat = tifffile.imread(os.path.join(a.folder, "flat.tif")).astype(np.float64)
    dark = tifffile.imread(os.path.join(a.folder, "dark.tif")).astype(np.float64)
    n, h, w = stack.shape
    if n != len(energies):
        raise SystemExit("%d images, %d energies" % (n, len(energies)))

    # Basis per point: the references, 1, E. Same normal matrix for every pixel.
    f = np.vstack([refs, np.ones_like(energies), energies])  # unknowns x points
    solver = np.linalg.solve(f @ f.T, f)  # unknowns x points: the pixel's solution is solver @ t
    c = refs.shape[0]
    jumps = np.array(JUMPS[:c])
    shares = jumps / jumps.sum()
    valences = np.array(VALENCES[:c])
    valence = np.empty((h, w), np.float32)
    total = np.empty((h, w), np.float32)
    divisor = flat - dark

    def block(rows):
        r0, r1 = rows
        i = stack[:, r0:r1, :].astype(np.float64) - dark[r0:r1]
        with np.errstate(divide="ignore", invalid="ignore"):
            ratio = i / divisor[r0:r1]
            mu = np.where(ratio > 0, -np.log(ratio), np.nan)
        x = np.tensordot(solver[:c], mu, axes=1)  # amounts x rows x columns
        amounts = x * shares[:, None, None]
        scale = amounts.sum(axis=0)
        with np.errstate(divide="ignore", invalid="ignore"):
            valence[r0:r1] = (amounts * valences[:, None, None]).sum(axis=0) / scale
        total[r0:r1] = scale * jumps.sum()

    blocks = a.blocks or 4 * a.threads
    edges = np.linspace(0, h, min(blocks, h) + 1).astype(int)
    with ThreadPoolExecutor(a.threads) as pool:
        list(pool.map(block, zip(edges[:-1], edges[1:])))
    for name, m in (("Valence", valence), ("Total-dMut", total)):
        tifffile.imwrite("%s_%s.tif" % (a.tiff, name), m, photometric="minisblack")


if __name__ == "__main__":
    main()
