#pragma once
// Small image stacks and manifests for the tests of zela-batch's jobs, tiles and Slurm scripts:
// stack k is a 20 × 13 multi-page TIFF of 64-bit absorbances at eight energies with its energy
// list, a mix of the references of fixtures/batch that differs from stack to stack.

#include "tests/app/batchprocess.h"
#include "tests/stack/stackfixtures.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cmath>

namespace jobs {

constexpr int W = 20;
constexpr int H = 13;
const QList<double> Energies{8320, 8334, 8340, 8344, 8348, 8352, 8380, 8400};

inline QString batchFixture(const char* name)
{
    return QStringLiteral(ZELV_TEST_DIR "/fixtures/batch/") + QString::fromLatin1(name);
}

// A smooth step at edge with a white line: close to the fixtures' normalised references.
inline double step(double e, double edge, double white)
{
    const double rise = 0.5 * (1 + std::tanh((e - edge) / 3));
    return rise + white * std::exp(-std::pow((e - edge - 4) / 5, 2));
}

// stack<k>.tif and stack<k>.txt in dir; the path of the TIFF, empty when it could not be made.
inline QString writeStack(const QString& dir, int k)
{
    QDir().mkpath(dir);
    const QString tif = QDir(dir).filePath(QStringLiteral("stack%1.tif").arg(k));
    fixture::TiffLayout layout;
    layout.sample = fixture::Sample::F64;
    layout.width = W;
    layout.height = H;
    const auto value = [k](int page, int c, int row) {
        const double e = Energies.at(page);
        const double s = std::fmod(0.1 * k + (c + 2.0 * row) / (W + 2.0 * H), 1.0);
        const double amount = 0.4 + 0.05 * k + 0.01 * c + 0.02 * row;
        // A little structure that no fit explains, so the quality maps are not zero.
        const double wiggle = 1e-3 * std::sin(0.7 * c + 1.3 * row + page);
        return amount * ((1 - s) * step(e, 8340, 0.4) + s * step(e, 8346, 0.8)) + 0.6 - 2e-5 * e +
               wiggle;
    };
    QByteArray list("# energies\n");
    for (double e : Energies)
        list += QByteArray::number(e) + '\n';
    const bool written =
        fixture::writeTiff(tif, int(Energies.size()), value, layout) &&
        fixture::writeText(QDir(dir).filePath(QStringLiteral("stack%1.txt").arg(k)), list);
    return written ? tif : QString();
}

// The options of a job on stack k (a path as the job is to name it).
inline QStringList stackOptions(const QString& stack)
{
    return {"-e",
            "--ref",
            "2=" + batchFixture("ref-v2.dat"),
            "--ref",
            "3=" + batchFixture("ref-v3.dat"),
            "--edge",
            "8345",
            "--stack",
            stack,
            "--record",
            "Valence,Total-dMut,R-factor,E50"};
}

// A manifest line: the prefix, a tab, the options quoted for the manifest's words.
inline QByteArray manifestLine(const QString& prefix, const QStringList& options)
{
    QByteArray line = QFile::encodeName(prefix) + '\t';
    for (const QString& o : options)
        line += '\'' + QFile::encodeName(o) + "' ";
    return line + '\n';
}

// Every file under dir by its path relative to dir, with its bytes, leaving out those whose
// name ends in one of skip.
inline QMap<QString, QByteArray> filesUnder(const QString& dir, const QStringList& skip = {})
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        bool left = false;
        for (const QString& s : skip)
            left = left || path.endsWith(s);
        QFile f(path);
        if (!left && f.open(QIODevice::ReadOnly))
            files.insert(QDir(dir).relativeFilePath(path), f.readAll());
    }
    return files;
}

// zela-batch started in folder dir.
inline Run runIn(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral(ZELV_BATCH_PATH), args);
    return finishRun(p);
}

inline QByteArray sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

} // namespace jobs
