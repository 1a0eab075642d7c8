#!/usr/bin/env python3
"""The map job of zela-batch's non-equivalent method with a linear background, done the numpy
way, to compare their times by hand (not run by CTest):

    python3 bench/numpy_neq.py COLUMNS.csv MAP ... --refs REF2 REF3 --out RESULT

COLUMNS.csv holds the energy of each map (and the references' exact absorbances there) (bench/make_job.py
writes one); the maps are 2dData files or text maps, in the order of the energies. REF2 and
REF3 are the reference spectra (energy, absorbance a line), normalised as zela does it: the
edge E0 is the middle of the pair of points where the last reference rises most steeply (or
--edge), the pre-edge curve A + B·λ³ + C·λ⁴ (λ = 12398.42 / E) is fitted to the points below
E0 − 50 eV, the post-edge curve to those above E0 + 100 eV, and the edge jump is their
difference at E0; the references enter the fit interpolated linearly between their points at
the maps' energies, less their pre-edge curves. It reads the maps, solves the same normal equations for every pixel
(unknowns: the references' amounts, a constant and a slope in energy) and writes the Valence
and Total-dMut columns as zela's result file does (x y, then each value right-aligned in 10
characters, 6 significant digits).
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


HC_EV = 12398.424360387684


def victoreen_fit(e, mu):
    """Least-squares A + B·λ³ + C·λ⁴ through the points, as a function of the energy."""
    lam = HC_EV / e
    basis = np.column_stack([np.ones_like(lam), lam ** 3, lam ** 4])
    a, b, c = np.linalg.lstsq(basis, mu, rcond=None)[0]
    return lambda energy: a + b * (HC_EV / energy) ** 3 + c * (HC_EV / energy) ** 4


def read_spectrum(path):
    data = np.loadtxt(path, comments="#")
    order = np.argsort(data[:, 0], kind="stable")
    return data[order, 0], data[order, 1]


def steepest_edge(e, mu):
    slope = np.diff(mu) / np.diff(e)
    k = int(np.argmax(slope))
    return 0.5 * (e[k] + e[k + 1])


def references(paths, energies, edge, pre_end, post_start):
    """Each reference at the energies (linear between its points) less its pre-edge curve, and
    its edge jump."""
    spectra = [read_spectrum(p) for p in paths]
    if edge is None:
        edge = steepest_edge(*spectra[-1])
    columns, jumps = [], []
    for e, mu in spectra:
        pre = victoreen_fit(e[e < edge + pre_end], mu[e < edge + pre_end])
        post = victoreen_fit(e[e > edge + post_start], mu[e > edge + post_start])
        columns.append(np.interp(energies, e, mu) - pre(energies))
        jumps.append(post(edge) - pre(edge))
    return np.vstack(columns), np.array(jumps)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("columns")
    p.add_argument("maps", nargs="+")
    p.add_argument("--refs", nargs="+", required=True)
    p.add_argument("--edge", type=float)
    p.add_argument("--out", required=True)
    a = p.parse_args()

    cols = np.loadtxt(a.columns, delimiter=",", skiprows=1)
    energies = cols[:, 0]
    # The references as zela takes them (the columns' own values are the exact curves).
    refs, jumps = references(a.refs, energies, a.edge, -50.0, 100.0)
    maps = []
    for path in a.maps:
        values, w, h = read_2ddata(path) if path.endswith(".2dp") else read_text(path)
        maps.append(values)
    t = np.vstack(maps)  # points x pixels

    # Basis per point: the references, 1, E. Same normal matrix for every pixel.
    f = np.vstack([refs, np.ones_like(energies), energies])  # unknowns x points
    normal = f @ f.T
    solution = np.linalg.solve(normal, f @ t)  # unknowns x pixels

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
