#pragma once
// A sample that drifts between the energies of its scan, written as the files a user loads:
// two references (valence 2, edge jump 1.0; valence 3, edge jump 0.8) that are exactly 0 below
// 8334 eV and exactly their edge jump above 8360 eV, and one text map per energy. The sample
// holds grains of valence 3 in a film of valence 2 on a structured matrix; every map pixel
// (x, y) is
//     amount · ((1 − s) n2(E) + s n3(E)) + matrix − 2e-5 E
// at the sample point (x − tx, y − ty) for the map's drift (tx, ty), plus noise: the
// non-equivalent method with the linear background gives back the valence 2 + s exactly
// where the maps do not drift. Everything is a continuous function of the sample point, so a
// drifted map is known exactly, whatever the resampling of the program.

#include "tests/align/syntheticmaps.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cmath>
#include <random>
#include <vector>

namespace drifting {

// The energies of the points; the last is the highest, the reference of the alignment.
const std::vector<double> Energies = {8330, 8342, 8348, 8354, 8400};
constexpr int ReferenceMap = 4;

struct Drift
{
    double x = 0.0; // columns: the features lie this much further right
    double y = 0.0; // rows
};

// Whole and sub-pixel drifts up to 8 px; the reference does not drift.
const std::vector<Drift> Drifts = {{3, -2}, {-7.5, 4.25}, {8, 6.6}, {-2.3, -8}, {0, 0}};

constexpr double EdgeBlur = 0.8; // px, the edges of the grains

// The references' normalised shapes: a step of 12 eV and a white line.
inline double normalised(double e, double edge, double white)
{
    const double from = edge - 6;
    const double to = edge + 6;
    double step = 1.0;
    if (e <= from)
        step = 0.0;
    else if (e < to)
        step = 0.5 * (1 - std::cos(M_PI * (e - from) / (to - from)));
    const double centre = edge + 4;
    const double bump =
        std::abs(e - centre) < 10 ? std::pow(std::cos(M_PI * (e - centre) / 20), 2) : 0.0;
    return step + white * bump;
}

inline double n2(double e)
{
    return normalised(e, 8340, 0.4);
}

inline double n3(double e)
{
    return normalised(e, 8346, 0.8);
}

// Share of valence 3 at sample point (x, y) of a size x size field.
inline double phase3(double x, double y, int size)
{
    const double u = size / 128.0;
    struct Grain
    {
        double cx, cy, r;
    };
    const Grain grains[] = {{30, 40, 12}, {82, 30, 9}, {62, 88, 15}, {102, 96, 7}, {40, 100, 6}};
    double s = 0.0;
    for (const Grain& g : grains)
        s += synthetic::disc(x, y, g.cx * u, g.cy * u, g.r * u, EdgeBlur);
    s += synthetic::box(x, y, 90 * u, 55 * u, 112 * u, 70 * u, EdgeBlur);
    return std::min(s, 1.0);
}

inline double amount(double x, double y, int size)
{
    const double dx = x / size - 0.45;
    const double dy = y / size - 0.55;
    return 0.6 + 0.4 * std::exp(-4 * (dx * dx + dy * dy));
}

// What else absorbs: its structure is what the maps below the edge show. The grains are
// thicker than the film, so that they stand out at every energy; below the film's edge only
// their matrix shows, above it their absorber too.
inline double matrix(double x, double y, int size)
{
    return 0.6 + 0.3 * synthetic::pattern(x, y, size, size) + 1.2 * phase3(x, y, size);
}

inline double valence(double x, double y, int size)
{
    return 2.0 + phase3(x, y, size);
}

inline double absorbance(double e, double x, double y, int size)
{
    const double s = phase3(x, y, size);
    return amount(x, y, size) * ((1 - s) * n2(e) + s * n3(e)) + matrix(x, y, size) - 2e-5 * e;
}

inline bool writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The references, every 2 eV from 8200 to 8600 eV: {valence 2, valence 3}.
inline QStringList writeReferences(const QString& folder)
{
    const QString v2 = folder + QStringLiteral("/ref-v2.dat");
    const QString v3 = folder + QStringLiteral("/ref-v3.dat");
    QByteArray a = "# reference, valence 2\n";
    QByteArray b = "# reference, valence 3\n";
    for (int e = 8200; e <= 8600; e += 2) {
        a += QByteArray::number(e) + ' ' + QByteArray::number(1.0 * n2(e), 'g', 17) + '\n';
        b += QByteArray::number(e) + ' ' + QByteArray::number(0.8 * n3(e), 'g', 17) + '\n';
    }
    if (!writeFile(v2, a) || !writeFile(v3, b))
        return {};
    return {v2, v3};
}

// The text map of energy e drifted by d, size x size pixels, with Gaussian noise; the matrix
// of flat is uniform (a map without structure).
inline QString writeMap(const QString& path, double e, const Drift& d, int size, double noise,
                        std::mt19937_64& rng, bool flat = false)
{
    std::normal_distribution<double> gauss(0.0, noise > 0 ? noise : 1.0);
    QByteArray text = "# ENERGY = " + QByteArray::number(e, 'g', 10) + "\n# X-NUM " +
                      QByteArray::number(size) + "\n# Y-NUM " + QByteArray::number(size) + "\n";
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double mu = flat ? 1.0 : absorbance(e, x - d.x, y - d.y, size);
            if (noise > 0)
                mu += gauss(rng);
            text += QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' +
                    QByteArray::number(mu, 'g', 17) + " 0\n";
        }
    }
    return writeFile(path, text) ? path : QString();
}

// The stack: map k at Energies[k] with drift drifts[k]; the file names.
inline QStringList writeStack(const QString& folder, const QString& name,
                              const std::vector<Drift>& drifts, int size, double noise,
                              unsigned seed)
{
    std::mt19937_64 rng(seed);
    QStringList paths;
    for (std::size_t k = 0; k < Energies.size(); ++k) {
        const QString path =
            writeMap(folder + QStringLiteral("/%1-%2eV.dat").arg(name).arg(Energies[k]),
                     Energies[k], drifts.at(k), size, noise, rng);
        if (path.isEmpty())
            return {};
        paths << path;
    }
    return paths;
}

// The drifts scaled by f.
inline std::vector<Drift> scaled(const std::vector<Drift>& drifts, double f)
{
    std::vector<Drift> out;
    for (const Drift& d : drifts)
        out.push_back({f * d.x, f * d.y});
    return out;
}

} // namespace drifting
