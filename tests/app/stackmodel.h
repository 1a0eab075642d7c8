#pragma once

// Image stacks for zela-batch made of the references of fixtures/batch (make_fixtures.py):
// at energies on their 2 eV grid their tables give the model's absorbances exactly.

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>

namespace stackmodel {

const QList<double> Energies{8320, 8330, 8336, 8340, 8342, 8344, 8348, 8352, 8354, 8400};

// The normalised references: valence 2 (edge 8340, edge jump 1.0) and valence 3 (8346, 0.8).
inline double normalised(double e, double edge, double white)
{
    const double from = edge - 6;
    const double to = edge + 6;
    const double step = e <= from ? 0.0
                        : e >= to ? 1.0
                                  : 0.5 * (1 - std::cos(M_PI * (e - from) / (to - from)));
    const double centre = edge + 4;
    const double c = std::cos(M_PI * (e - centre) / 20);
    return step + white * (std::abs(e - centre) < 10 ? c * c : 0.0);
}

// mu*t at energy e of a pixel with share s of valence 3, the amount a and background b: the
// mix of the normalised references over a linear background, as the maps of fixtures/batch
// are made.
inline double muT(double e, double s, double a, double b)
{
    return a * ((1 - s) * normalised(e, 8340, 0.4) + s * normalised(e, 8346, 0.8)) + b - 2e-5 * e;
}

inline QString batchFixture(const char* name)
{
    return QStringLiteral(ZELV_TEST_DIR "/fixtures/batch/") + QString::fromLatin1(name);
}

// The references and target options, messages in English.
inline QStringList references()
{
    return {"-e",
            "--ref",
            "2=" + batchFixture("ref-v2.dat"),
            "--ref",
            "3=" + batchFixture("ref-v3.dat"),
            "--target",
            batchFixture("target.dat")};
}

} // namespace stackmodel
