// Common mistakes with image stacks through zela-batch: each is said, with the exit status,
// and nothing is written; sound stacks with the same mistake left out still run.
#include "tests/app/batchprocess.h"
#include "tests/app/stackmodel.h"
#include "tests/stack/stackfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

constexpr int W = 16;
constexpr int H = 12;
const int Count = int(stackmodel::Energies.size());

double share(int c, int r)
{
    return (c + 2.0 * r) / (W - 1 + 2.0 * (H - 1));
}

double absorbance(int k, int c, int r)
{
    // No two pixels of a frame alike, as in a measured one.
    return stackmodel::muT(stackmodel::Energies.at(k), share(c, r), 0.6 + 0.02 * c,
                           0.5 + 0.01 * r + 0.001 * c);
}

double flat(int c, int r)
{
    return 40000.0 - 300.0 * c - 170.0 * r;
}

// How a row's stack is made.
enum class Stack {
    Absorbance,           // float absorbance, no flat
    Counts,               // 16-bit counts I, no flat
    CountsWithFlat,       // 16-bit counts I with their flat
    CountsWithNineFlats,  // the flat as nine exposures for ten energies
    AbsorbanceWithFlat,   // float absorbance and a flat of counts
    Transmission,         // float I/I0, no flat
    TransmissionWithFlat, // float I/I0 and a flat of counts
    NanFrame,             // absorbance with frame 3 all NaN
    ConstantFrame,        // absorbance with frame 3 one value
    Saturated,            // counts with flat, two pixels of frame 5 at 65535
    EnergyTwice,          // absorbance, the list giving frame 3 the energy of frame 2
    EnergyInKeV,          // absorbance, the list giving frame 4 in keV
};

double value(Stack kind, int k, int c, int r)
{
    const double a = absorbance(k, c, r);
    switch (kind) {
    case Stack::Absorbance:
    case Stack::AbsorbanceWithFlat:
    case Stack::EnergyTwice:
    case Stack::EnergyInKeV:
        return a;
    case Stack::Counts:
    case Stack::CountsWithFlat:
    case Stack::CountsWithNineFlats:
        return std::round(flat(c, r) * std::exp(-a));
    case Stack::Transmission:
    case Stack::TransmissionWithFlat:
        return std::exp(-a);
    case Stack::NanFrame:
        return k == 2 ? std::numeric_limits<double>::quiet_NaN() : a;
    case Stack::ConstantFrame:
        return k == 2 ? 0.25 : a;
    case Stack::Saturated:
        return k == 4 && r == 1 && (c == 3 || c == 4) ? 65535
                                                      : std::round(flat(c, r) * std::exp(-a));
    }
    return a;
}

bool counts(Stack kind)
{
    return kind == Stack::Counts || kind == Stack::CountsWithFlat ||
           kind == Stack::CountsWithNineFlats || kind == Stack::Saturated;
}

int flatPages(Stack kind)
{
    switch (kind) {
    case Stack::CountsWithFlat:
    case Stack::AbsorbanceWithFlat:
    case Stack::TransmissionWithFlat:
    case Stack::Saturated:
        return 1;
    case Stack::CountsWithNineFlats:
        return Count - 1;
    default:
        return 0;
    }
}

// stack.tif with stack.txt, and flat.tif when the kind has one; the options naming them.
QStringList writeStack(const QTemporaryDir& dir, Stack kind)
{
    fixture::TiffLayout layout;
    layout.sample = counts(kind) ? fixture::Sample::U16 : fixture::Sample::F64;
    layout.width = W;
    layout.height = H;
    const QString tif = dir.filePath("stack.tif");
    QByteArray list;
    for (int k = 0; k < Count; ++k) {
        const double e = stackmodel::Energies.at(k);
        list += kind == Stack::EnergyTwice && k == 2
                    ? QByteArray::number(stackmodel::Energies.at(1))
                : kind == Stack::EnergyInKeV && k == 3 ? QByteArray::number(e / 1000)
                                                       : QByteArray::number(e);
        list += '\n';
    }
    if (!fixture::writeTiff(
            tif, Count, [kind](int k, int c, int r) { return value(kind, k, c, r); }, layout) ||
        !fixture::writeText(dir.filePath("stack.txt"), list))
        return {};
    QStringList args{"--stack", tif};
    if (flatPages(kind) > 0) {
        fixture::TiffLayout f = layout;
        f.sample = fixture::Sample::U16;
        const QString flatTif = dir.filePath("flat.tif");
        if (!fixture::writeTiff(
                flatTif, flatPages(kind), [](int, int c, int r) { return flat(c, r); }, f))
            return {};
        args << "--flat" << flatTif;
    }
    return args;
}

// The spectrum of file up to 8360 eV as the file cut.
bool cutSpectrum(const QString& file, const QString& cut)
{
    QFile full(file);
    if (!full.open(QIODevice::ReadOnly))
        return false;
    QByteArray kept;
    for (const QByteArray& line : full.readAll().split('\n')) {
        if (line.startsWith('#') || line.split(' ').first().toDouble() <= 8360)
            kept += line + '\n';
    }
    return fixture::writeText(cut, kept);
}

} // namespace

class TestStackMistakes : public QObject
{
    Q_OBJECT

private slots:
    void mistakes_data();
    void mistakes();
    void imagesWithoutResultFile();
    void referenceLines();
};

void TestStackMistakes::mistakes_data()
{
    QTest::addColumn<int>("stack");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("phrase"); // of standard error

    const auto row = [](const char* name, Stack kind, const QStringList& options, int status,
                        const QString& phrase) {
        QTest::newRow(name) << int(kind) << options << status << phrase;
    };
    row("sound absorbance", Stack::Absorbance, {}, 0, "read as absorbance");
    row("sound counts with their flat", Stack::CountsWithFlat, {}, 0, "read as intensity");
    row("counts without a flat", Stack::Counts, {}, 2,
        "are integers up to %2, which no absorbance takes: they look like intensities");
    row("counts as transmission", Stack::Counts, {"--signal", "transmission"}, 2,
        "which no transmission takes");
    row("absorbance with a flat", Stack::AbsorbanceWithFlat, {}, 2,
        "look like transmission or absorbance, not intensities");
    row("absorbance with a flat, said so", Stack::AbsorbanceWithFlat, {"--signal", "absorbance"}, 2,
        "A flat or dark image only goes with intensities");
    row("transmission with a flat", Stack::TransmissionWithFlat, {}, 2,
        "look like transmission or absorbance, not intensities");
    row("transmission read as absorbance", Stack::Transmission, {}, 1,
        "the edge step is negative in 100 % of the pixels: check --signal and the flat");
    row("sound transmission", Stack::Transmission, {"--signal", "transmission"}, 0,
        "read as transmission");
    row("nine flats for ten energies", Stack::CountsWithNineFlats, {}, 2,
        "has 9 images for 10 energies: give one, one per energy, or --flat-average");
    row("nine exposures averaged", Stack::CountsWithNineFlats, {"--flat-average"}, 0,
        "9 flat images of flat.tif averaged into one");
    row("a NaN frame", Stack::NanFrame, {}, 2,
        QStringLiteral("frame 3 (8336 eV): %1 NaN values\n").arg(W * H) +
            "zela-batch: --stack %1: frame 3 (8336 eV) holds no measurement; leave it out with "
            "--unused 3 or --drop-energy 8336");
    row("a NaN frame unused", Stack::NanFrame, {"--unused", "3"}, 0,
        QStringLiteral("frame 3 (8336 eV): %1 NaN values").arg(W * H));
    row("a NaN frame dropped", Stack::NanFrame, {"--drop-energy", "8.336"}, 0,
        "zela-batch: --drop-energy: images 3 (8336 eV) left out\n");
    row("a constant frame", Stack::ConstantFrame, {}, 2,
        "frame 3 (8336 eV): every pixel is 0.25 (constant)");
    row("saturated pixels", Stack::Saturated, {}, 0,
        "frame 5 (8342 eV): 2 saturated pixels (65535) without a result");
    row("an energy twice", Stack::EnergyTwice, {}, 2,
        "The energies on line 2 of stack.txt and line 3 of stack.txt are both 8330.");
    row("one energy in keV", Stack::EnergyInKeV, {}, 2,
        "The energy on line 4 of stack.txt is 8.34, in keV among energies in eV");
    // The post-edge line from 8350 eV, where the short reference still has points.
    row("a reference short of the energies", Stack::Absorbance,
        {"--ref", "cut", "--post-start", "5"}, 1,
        "Ref 2 (cut.dat) is measured from 8200.0 to 8360.0 eV, not at 8400.0 eV; its values "
        "there would be extrapolated.");
    row("a reference short of the energies, allowed", Stack::Absorbance,
        {"--ref", "cut", "--post-start", "5", "--allow-extrapolation"}, 0,
        "Ref 2 (cut.dat) is measured from 8200.0 to 8360.0 eV; extrapolated at 8400.0 eV.");
    row("no reference points above the post-edge start", Stack::Absorbance, {"--ref", "cut"}, 1,
        "Ref 2: no edge jump: no points above the post-edge start 8445 eV (edge + post start)");
    row("a target short of the energies", Stack::Absorbance, {"--target", "cut"}, 1,
        "The target (cut-target.dat) is measured from 8200.0 to 8360.0 eV, not at 8400.0 eV; "
        "its values there would be extrapolated.");
    row("two identical references", Stack::Absorbance,
        {"--ref", "3=" + stackmodel::batchFixture("ref-v2.dat")}, 1, "no pixel has a result");
}

void TestStackMistakes::mistakes()
{
    QFETCH(int, stack);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, phrase);

    QTemporaryDir dir;
    const QStringList stackArgs = writeStack(dir, Stack(stack));
    QVERIFY(!stackArgs.isEmpty());
    QStringList refs = stackmodel::references();
    // A second reference of the options takes the place of the fixtures' second; "cut" is
    // that reference measured up to 8360 eV only (cutSpectrum).
    if (options.size() >= 2 && options.first() == QLatin1String("--ref")) {
        refs[4] = options.at(1);
        options = options.mid(2);
    }
    // "--target cut": the fixtures' target measured up to 8360 eV only.
    if (options.size() >= 2 && options.first() == QLatin1String("--target")) {
        QVERIFY(
            cutSpectrum(stackmodel::batchFixture("target.dat"), dir.filePath("cut-target.dat")));
        refs[6] = dir.filePath("cut-target.dat");
        options = options.mid(2);
    }
    if (refs[4] == QLatin1String("cut")) {
        QVERIFY(cutSpectrum(stackmodel::batchFixture("ref-v3.dat"), dir.filePath("cut.dat")));
        refs[4] = "3=" + dir.filePath("cut.dat");
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    const QString out = dir.filePath("res.dat");
    const Run r = runBatch(refs + stackArgs + options +
                           QStringList{"--out", out, "--tiff", dir.filePath("res")});
    QVERIFY2(r.status == status, qPrintable(QString::number(r.status) + '\n' + r.err));
    // The stack's name as the message quotes it, the largest count of the stack.
    if (phrase.contains("%1"))
        phrase = phrase.arg('\'' + dir.filePath("stack.tif") + '\'');
    if (phrase.contains("%2")) {
        double top = 0;
        for (int k = 0; k < Count; ++k) {
            for (int r = 0; r < H; ++r) {
                for (int c = 0; c < W; ++c)
                    top = std::max(top, value(Stack(stack), k, c, r));
            }
        }
        phrase = phrase.arg(top);
    }
    QVERIFY2(r.err.contains(phrase), qPrintable(r.err));
    const QStringList after = QDir(dir.path()).entryList(QDir::Files);
    if (status == 0) {
        QVERIFY(after.contains("res.dat"));
        QVERIFY(after.contains("res_Valence.tif"));
    } else {
        QCOMPARE(after, before);
    }
}

// Images alone need no result file: no 90 MB text file to be thrown away.
void TestStackMistakes::imagesWithoutResultFile()
{
    QTemporaryDir dir;
    const QStringList stackArgs = writeStack(dir, Stack::Absorbance);
    QVERIFY(!stackArgs.isEmpty());
    const Run r =
        runBatch(stackmodel::references() + stackArgs +
                 QStringList{"--tiff", dir.filePath("res"), "--h5", dir.filePath("res.h5")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files),
        (QStringList{"res.h5", "res_Total-dMut.tif", "res_Valence.tif", "stack.tif", "stack.txt"}));
}

// Each reference's normalisation said: edge, jump and the points each curve was fitted to.
void TestStackMistakes::referenceLines()
{
    QTemporaryDir dir;
    const QStringList stackArgs = writeStack(dir, Stack::Absorbance);
    QVERIFY(!stackArgs.isEmpty());
    const Run r = runBatch(stackmodel::references() + stackArgs +
                           QStringList{"--edge", "8343", "--pre-end", "-30", "--post-start", "40",
                                       "--out", dir.filePath("res.dat")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The fixture's points below 8313 eV and above 8383 eV; its steps are flat on both sides,
    // so the jump at the edge is the step's height.
    const struct
    {
        const char* file;
        const char* jump;
    } refs[] = {{"ref-v2.dat", "1"}, {"ref-v3.dat", "0.8"}};
    for (int i = 0; i < 2; ++i) {
        QFile f(stackmodel::batchFixture(refs[i].file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<double> below;
        QList<double> above;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const double e = line.split(' ').first().toDouble();
            if (e < 8313)
                below << e;
            if (e > 8383)
                above << e;
        }
        const QString expected =
            QStringLiteral("Ref %1 '%2': edge 8343 eV, jump %3, pre-edge fit %4–%5 eV (%6 "
                           "points), post-edge fit %7–%8 eV (%9 points)")
                .arg(i + 1)
                .arg(stackmodel::batchFixture(refs[i].file), refs[i].jump)
                .arg(below.first())
                .arg(below.last())
                .arg(below.size())
                .arg(above.first())
                .arg(above.last())
                .arg(above.size());
        QVERIFY2(r.err.split('\n').contains(expected), qPrintable(r.err + expected));
    }
}

QTEST_MAIN(TestStackMistakes)
#include "tst_stackmistakes.moc"
