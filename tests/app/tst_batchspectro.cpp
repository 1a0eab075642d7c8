// zela-batch's per-pixel spectroscopy on a TIFF stack written with libtiff: the LCF map under
// constraints, the fitted energy shift, the reference-free maps and the normalised spectra
// read back with HDF5.
#include "tests/app/batchprocess.h"
#include "tests/stack/stackfixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <hdf5.h>

#include <cmath>
#include <random>

namespace {

// Width and height differ, so a run that swaps columns and rows fails the dimension checks or
// misplaces the values.
constexpr int W = 12;
// The pixel formulas count y from the bottom row, while files and results count from the top. Code
// crossing between the two goes through fixture::fileRow, which serves both directions: row 0 of 9
// is y = 8, and y = 8 is row 0.
constexpr int H = 9;
constexpr double RefShift = 0.7; // the references lie this much above the stack

// 215 ascending energies: 20 coarse ones from 7000 to 7095, 121 fine ones from 7100 to 7130 and 74
// coarse ones from 7135 to 7500. All are multiples of 0.25, so two decimals in stack.txt lose
// nothing. The three ranges must not overlap, or an energy would occur twice.
std::vector<double> energies()
{
    std::vector<double> e;
    for (double v = 7000; v < 7099; v += 5)
        e.push_back(v);
    // The fine steps span both edges and both white lines. Counting in k avoids adding up a step.
    for (int k = 0; k <= 120; ++k)
        e.push_back(7100 + 0.25 * k);
    for (double v = 7135; v <= 7500; v += 5)
        e.push_back(v);
    return e;
}

// The normalised spectra of valence 2 and 3: error-function steps and Gaussian white lines.
double normalised(double e, int valence, double shift = 0.0)
{
    // A positive shift moves the step and the white line together to higher energy: with RefShift
    // the valence 2 edge goes from 7118 to 7118.7.
    const double edge = (valence == 2 ? 7118 : 7123) + shift;
    // The peaks sit near 7123 and 7128. The step still rises slightly there, which puts the
    // maximum a little above; the White-line bounds in lcfMapWithShift depend on these positions.
    const double white = edge + 5;
    const double h = valence == 2 ? 0.3 : 0.55;
    // The step runs from 0 far below the edge to 1 far above it, so the spectrum counts as
    // normalised and amount() is the edge jump of muT().
    return 0.5 * (1 + std::erf((e - edge) / (2 * std::sqrt(2.0)))) +
           h * std::exp(-(e - white) * (e - white) / (2 * 1.5 * 1.5));
}

// Runs from 0 at (0, 0) to 1 at (11, 8), so both pure phases occur. Pixel (2, 3) has (2 + 9) / 35
// = 0.314, hence valence 2.314.
double share(int x, int y)
{
    return (x + 3.0 * y) / (W - 1 + 3.0 * (H - 1)); // of valence 3
}

double amount(int x, int y)
{
    return 0.3 + 0.1 * x + 0.05 * y;
}

double truthNormalised(double e, int x, int y)
{
    const double s = share(x, y);
    return (1 - s) * normalised(e, 2) + s * normalised(e, 3);
}

// y = 0 the bottom row; a constant and a λ³ pre-edge.
double muT(double e, int x, int y)
{
    // Wavelength in ångström from the energy in eV, about 1.74 at the edge.
    const double l = 12398.424360387684 / e;
    // The background differs from pixel to pixel, so a wrong pre-edge subtraction shows up in the
    // edge jump and the normalised spectra.
    return 0.2 + 0.01 * y + 0.002 * x * l * l * l + amount(x, y) * truthNormalised(e, x, y);
}

// The offset of 0.1 and the unequal jumps 1.0 and 0.8 make the shares come out right only if each
// reference is normalised by its own jump.
bool writeReference(const QString& path, int valence)
{
    QByteArray text;
    // Reaches 50 eV beyond the stack at both ends, so a shifted reference still covers each stack
    // energy.
    for (double e = 6950; e <= 7550; e += 0.25)
        text += QByteArray::number(e, 'f', 2) + ' ' +
                QByteArray::number(0.1 + (valence == 2 ? 1.0 : 0.8) * normalised(e, valence, RefShift), 'g', 15) + '\n';
    return fixture::writeText(path, text);
}

// Writes the stack, its energy list and both references into dir. An empty string means that one
// of them failed, so callers test it before running the job.
QString writeStack(const QTemporaryDir& dir)
{
    const std::vector<double> e = energies();
    const QString tif = dir.filePath("stack.tif");
    fixture::TiffLayout layout;
    layout.sample = fixture::Sample::F64;
    layout.width = W;
    layout.height = H;
    const bool pages = fixture::writeTiff(
        tif, int(e.size()),
        [&e](int k, int c, int row) { return muT(e[std::size_t(k)], c, fixture::fileRow(row, H)); },
        layout);
    QByteArray list;
    for (double v : e)
        list += QByteArray::number(v, 'f', 2) + '\n';
    return pages && fixture::writeText(dir.filePath("stack.txt"), list) &&
                   writeReference(dir.filePath("v2.dat"), 2) &&
                   writeReference(dir.filePath("v3.dat"), 3)
               ? tif
               : QString();
}

// Arguments common to the runs on the stack; callers append --out and their own options. The edge
// 7120 lies between those of the two phases, and the offsets -50 and 100 from it reach 7070 and
// 7220, where the steps are flat.
QStringList job(const QTemporaryDir& dir, const QString& tif)
{
    return {"-e",          "--stack",      tif,        "--ref",        "2=" + dir.filePath("v2.dat"),
            "--ref",       "3=" + dir.filePath("v3.dat"), "--edge",   "7120",
            "--pre-end",   "-50",          "--post-start", "100",     "--method",
            "lcf-map"};
}

} // namespace

// Each _data slot supplies the rows for the slot of the same name without the suffix.
class TestBatchSpectro : public QObject
{
    Q_OBJECT

private slots:
    void lcfMapWithShift_data();
    void lcfMapWithShift();
    void normalisedOut();
    void usageErrors_data();
    void usageErrors();
};

void TestBatchSpectro::lcfMapWithShift_data()
{
    // The first string of this list also tells lcfMapWithShift whether to look for a fitted shift
    // in the output.
    QTest::addColumn<QStringList>("shift");
    QTest::addColumn<QString>("constraint");
    QTest::newRow("fitted, nonneg-sum1") << QStringList{"--fit-shift"} << "nonneg-sum1";
    QTest::newRow("given, none") << QStringList{"--shift", "0.7"} << "none";
    QTest::newRow("given, sum1, constant") << QStringList{"--shift", "0.7", "--lcf-constant"} << "sum1";
}

void TestBatchSpectro::lcfMapWithShift()
{
    QFETCH(QStringList, shift);
    QFETCH(QString, constraint);
    QTemporaryDir dir;
    const QString tif = writeStack(dir);
    QVERIFY(!tif.isEmpty());
    const QString out = dir.filePath("r.dat");
    const Run r = runBatch(job(dir, tif) + shift +
                           QStringList{"--constraint", constraint, "--record",
                                       "alpha1,alpha2,Valence,Edge-jump,White-line,R-factor",
                                       "--out", out});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // A shift is printed as a fit result here, and its sign matters: it must be +0.7, the same
    // value the other rows pass to --shift.
    if (shift.first() == QLatin1String("--fit-shift")) {
        const QRegularExpressionMatch m =
            QRegularExpression("Energy shift: (\\S+) \\+- (\\S+) eV").match(r.out);
        QVERIFY2(m.hasMatch(), qPrintable(r.out));
        QVERIFY2(std::fabs(m.captured(1).toDouble() - RefShift) < 0.01, qPrintable(r.out));
    }
    const auto rows = readResult(out);
    QCOMPARE(rows.size(), W * H);
    for (const auto& row : rows) {
        // The result file counts a stack's rows from the top of its images.
        const int x = int(row.value("x"));
        const int y = fixture::fileRow(int(row.value("y")), H);
        const double s = share(x, y);
        // The result file writes six significant digits; a fitted shift is off by a few meV.
        QVERIFY2(std::fabs(row.value("Valence") - (2 + s)) < 2e-3,
                 qPrintable(QStringLiteral("(%1, %2): %3 vs %4").arg(x).arg(y).arg(row.value("Valence")).arg(2 + s)));
        // Holds even without a constraint, since each pixel is an exact mixture whose shares add
        // up to 1.
        QVERIFY(std::fabs(row.value("alpha1") + row.value("alpha2") - 1) < 2e-3);
        // With the sum constrained only rounding remains: six digits leave at most 5e-6 on each
        // value from 1 to 10, so 1.2e-5 covers two.
        if (constraint != QLatin1String("none"))
            QVERIFY2(std::fabs(row.value("alpha1") + row.value("alpha2") - 1) < 1.2e-5, qPrintable(QStringLiteral("%1 %2").arg(row.value("alpha1"), 0, 'g', 10).arg(row.value("alpha2"), 0, 'g', 10)));
        QVERIFY(std::fabs(row.value("Edge-jump") / amount(x, y) - 1) < 1e-4);
        QVERIFY(row.value("R-factor") < 1e-4);
        // The white line of the mixture lies between those of its phases.
        QVERIFY(row.value("White-line") > 7122.5 && row.value("White-line") < 7128.5);
    }
}

void TestBatchSpectro::normalisedOut()
{
    QTemporaryDir dir;
    const QString tif = writeStack(dir);
    QVERIFY(!tif.isEmpty());
    const QString cube = dir.filePath("norm.h5");
    // No shift is given although the references are displaced: the stack's normalised spectra do
    // not depend on them.
    const Run r = runBatch(job(dir, tif) + QStringList{"--normalised-out", cube, "--out",
                                                       dir.filePath("r.dat")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const hid_t file = H5Fopen(QFile::encodeName(cube).constData(), H5F_ACC_RDONLY, H5P_DEFAULT);
    QVERIFY(file >= 0);
    const hid_t d = H5Dopen2(file, "normalised", H5P_DEFAULT);
    const hid_t space = H5Dget_space(d);
    hsize_t dims[3] = {};
    // The rank is checked first because the next call writes one entry per dimension into the
    // three of dims.
    QCOMPARE(H5Sget_simple_extent_ndims(space), 3);
    H5Sget_simple_extent_dims(space, dims, nullptr);
    const std::vector<double> e = energies();
    QCOMPARE(dims[0], hsize_t(e.size()));
    QCOMPARE(dims[1], hsize_t(H));
    QCOMPARE(dims[2], hsize_t(W));
    // Sized from dims, which by now equal energies, rows and columns, so the index below stays in
    // range: k = 1, row = 2, x = 3 gives (1 * 9 + 2) * 12 + 3 = 135.
    std::vector<float> values(dims[0] * dims[1] * dims[2]);
    QVERIFY(H5Dread(d, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0);
    std::vector<double> stored(e.size());
    const hid_t ed = H5Dopen2(file, "energies", H5P_DEFAULT);
    QVERIFY(H5Dread(ed, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, stored.data()) >= 0);
    H5Dclose(ed);
    H5Sclose(space);
    H5Dclose(d);
    H5Fclose(file);
    double squares = 0.0;
    for (std::size_t k = 0; k < e.size(); ++k) {
        QCOMPARE(stored[k], e[k]);
        for (int row = 0; row < H; ++row)
            for (int x = 0; x < W; ++x) {
                // Row 0 of the file is the image's top row.
                const double v = values[(k * H + std::size_t(row)) * W + std::size_t(x)];
                squares += std::pow(v - truthNormalised(e[k], x, fixture::fileRow(row, H)), 2);
            }
    }
    const double rms = std::sqrt(squares / double(values.size()));
    // A single NaN in the cube makes rms NaN and fails this comparison too.
    QVERIFY2(rms < 1e-5, qPrintable(QString::number(rms)));
}

void TestBatchSpectro::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // These runs name no stack, and r.dat stands in for references that are never written, so the
    // argument errors have to be reported before any input is needed.
    const QStringList lcf{"--method", "lcf-map", "--out", "r.dat"};
    QTest::newRow("constraint") << lcf + QStringList{"--constraint", "positive"}
                                << "--constraint: 'positive' is none of none, nonneg, sum1, nonneg-sum1";
    QTest::newRow("fit range") << lcf + QStringList{"--fit-range", "7200:7100"}
                               << "--fit-range: '7200:7100': E1 is not below E2";
    QTest::newRow("fit range text") << lcf + QStringList{"--fit-range", "a:7100"}
                                    << "--fit-range: 'a' is not a number";
    QTest::newRow("white-line range") << QStringList{"--whiteline-range", "7100", "--out", "r.dat"}
                                      << "--whiteline-range: '7100' is not E1:E2";
    QTest::newRow("shift") << QStringList{"--shift", "x", "--out", "r.dat"}
                           << "--shift: 'x' is not a number";
    QTest::newRow("both shifts") << lcf + QStringList{"--shift", "1", "--fit-shift"}
                                 << "--shift and --fit-shift exclude each other";
    QTest::newRow("fit shift without lcf-map") << QStringList{"--fit-shift", "--out", "r.dat"}
                                               << "--fit-shift needs --method lcf-map";
    QTest::newRow("target") << lcf + QStringList{"--target", "t.dat"}
                            << "--method lcf-map fits the maps only; --target needs --method neq or points";
    // The limit depends on the method: five references are too many without lcf-map, nine with it.
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << "--ref" << "2=r.dat";
    QTest::newRow("five refs") << five + QStringList{"--out", "r.dat"} << "more than 4 references";
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << "--ref" << "2=r.dat";
    QTest::newRow("nine refs") << nine + lcf << "more than 8 references";
}

void TestBatchSpectro::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const Run r = runBatch(QStringList{"-e"} + args);
    QCOMPARE(r.status, 2);
    // Compares the whole error output, so an additional note or a second message also fails the
    // row.
    QCOMPARE(r.err.trimmed(), "zela-batch: " + error);
}

QTEST_GUILESS_MAIN(TestBatchSpectro)
#include "tst_batchspectro.moc"
