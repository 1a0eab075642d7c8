#!/usr/bin/env python3
"""The map job of zela-batch's non-equivalent method with a linear background, done the numpy
way, to compare their times by hand (not run by CTest):

    python3 bench/numpy_neq.py COLUMNS.csv MAP ... --out RESULT

COLUMNS.csv holds the energy and the references' absorbances at each map (bench/make_job.py
writes one); the maps are 2dData files or text maps, in the order of the energies. It reads the
maps, solves the same normal equations for every pixel (unknowns: the references' amounts, a
constant and a slope in energy) and writes the Valence and Total-dMut columns as zela's result
file does (x y, then each value right-aligned in 10 characters, 6 significant digits).
"""
import argparse
import re

import numpy as np

VALENCES = [2.0, 3.0]


def read_2ddata(path):
    with open(path, "rb") as f:
        head = f.read(256)
        m = re.search(rb"HeaderSize:\s*(\d+)", head)
        size = int(m.group(1)) if m else 256
        f.seek(0)
        header = f.read(size).decode("latin-1")
        w = int(re.search(r"WIDTH:\s*(\d+)", header).group(1))
        h = int(re.search(r"HEIGHT:\s*(\d+)", header).group(1))
        values = np.frombuffer(f.read(8 * w * h), dtype="<f8")
    return values, w, h


def read_text(path):
    w = h = 0
    with open(path) as f:
        for line in f:
            if not line.startswith("#"):
                break
            items = line.split()
            if len(items) > 2 and items[1] == "X-NUM":
                w = int(items[2])
            if len(items) > 2 and items[1] == "Y-NUM":
                h = int(items[2])
    data = np.loadtxt(path, comments="#")
    it, i0 = data[:, 2], data[:, 3]
    return np.log(i0 / it), w, h


def main():
    p = argparse.ArgumentParser()
    p.add_argument("columns")
    p.add_argument("maps", nargs="+")
    p.add_argument("--out", required=True)
    a = p.parse_args()

    cols = np.loadtxt(a.columns, delimiter=",", skiprows=1)
    energies, refs = cols[:, 0], cols[:, 1:].T
    maps = []
    for path in a.maps:
        values, w, h = read_2ddata(path) if path.endswith(".2dp") else read_text(path)
        maps.append(values)
    t = np.vstack(maps)  # points x pixels

    # Basis per point: the references, 1, E. Same normal matrix for every pixel.
    f = np.vstack([refs, np.ones_like(energies), energies])  # unknowns x points
    normal = f @ f.T
    solution = np.linalg.solve(normal, f @ t)  # unknowns x pixels
    jumps = np.ones(refs.shape[0])  # the job's references share the edge jump equally
    shares = jumps / jumps.sum()
    amounts = solution[: refs.shape[0]] * shares[:, None]
    scale = amounts.sum(axis=0)
    fractions = amounts / scale
    valence = (fractions * np.array(VALENCES)[:, None]).sum(axis=0)
    total = scale * jumps.sum()

    y, x = np.divmod(np.arange(w * h), w)
    # One formatting operation per row of pixels: the fastest text numpy and Python give.
    line = " %10.6g %10.6g %10.6g %10.6g\n"
    row_format = line * w + "\n"
    block = np.column_stack([x, y, valence, total]).reshape(h, w * 4)
    with open(a.out, "w") as out:
        out.write("# zelv result map V1.0\n\n# x y Valence Total-dMut\n")
        for row in block:
            out.write(row_format % tuple(row.tolist()))


if __name__ == "__main__":
    main()
