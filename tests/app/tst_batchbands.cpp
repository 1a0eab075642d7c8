// zela-batch on a stack read in bands of rows: every budget and thread count writes the same
// bytes as the map of the whole stack held at once.
#include "tests/app/batchprocess.h"
#include "tests/stack/stackfixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Wide enough that a budget of a few MiB limits the bands: a band row of all frames and the
// band's result take some 25 kB, the kept maps some 0.6 MB.
constexpr int W = 100;
constexpr int H = 120;
// Across the edges of the references of fixtures/batch.
const QList<double> Energies{8320, 8330, 8336, 8340, 8342, 8344, 8348, 8352, 8354, 8400};

QString batchFixture(const char* name)
{
    return QStringLiteral(ZELV_TEST_DIR "/fixtures/batch/") + QString::fromLatin1(name);
}

// Some absorbance rising through the frames, a pixel of no result where the intensity is 0.
double absorbance(int k, int x, int y)
{
    const double s = double(x + 2 * y) / (W + 2 * H);
    return 0.3 + (0.4 + 0.3 * s) / (1 + std::exp(-(Energies.at(k) - 8340 - 6 * s) / 3.0)) +
           0.001 * ((x * 7 + y * 13 + k * 5) % 10);
}

double intensityAt(int k, int x, int row)
{
    if (k == 4 && x == 7 && row == 9)
        return 0;
    return fixture::intensity(absorbance(k, x, row), fixture::flat(x, row) + 30000,
                              fixture::dark(x, row));
}

// stack.tif, flat.tif, dark.tif and stack.txt (16-bit counts in strips of 8 rows), or stack.h5
// in the Data Exchange layout; the file to give --stack.
QString writeStack(const QTemporaryDir& dir, bool hdf5,
                   const fixture::FileValue& counts = intensityAt)
{
    const auto flat = [](int, int c, int r) {
        return fixture::flat(c, r) + 30000;
    };
    const auto dark = [](int, int c, int r) {
        return fixture::dark(c, r);
    };
    if (hdf5) {
        const QString path = dir.filePath("stack.h5");
        const hid_t f =
            H5Fcreate(QFile::encodeName(path).constData(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
        std::vector<double> energies(Energies.begin(), Energies.end());
        const std::vector<hsize_t> image{H, W};
        const bool ok = fixture::writeDataset(
                            f, "/exchange/data", H5T_STD_U16LE, {hsize_t(Energies.size()), H, W},
                            fixture::frames(int(Energies.size()), counts, W, H)) &&
                        fixture::writeDataset(f, "/exchange/data_white", H5T_STD_U16LE, image,
                                              fixture::frames(1, flat, W, H)) &&
                        fixture::writeDataset(f, "/exchange/data_dark", H5T_STD_U16LE, image,
                                              fixture::frames(1, dark, W, H)) &&
                        fixture::writeDataset(f, "/exchange/energy", H5T_IEEE_F64LE,
                                              {hsize_t(Energies.size())}, energies);
        H5Fclose(f);
        return ok ? path : QString();
    }
    fixture::TiffLayout l;
    l.width = W;
    l.height = H;
    l.rowsPerStrip = 8;
    QByteArray list;
    for (double e : Energies)
        list += QByteArray::number(e) + '\n';
    const bool ok =
        fixture::writeTiff(dir.filePath("stack.tif"), int(Energies.size()), counts, l) &&
        fixture::writeTiff(dir.filePath("flat.tif"), 1, flat, l) &&
        fixture::writeTiff(dir.filePath("dark.tif"), 1, dark, l) &&
        fixture::writeText(dir.filePath("stack.txt"), list);
    return ok ? dir.filePath("stack.tif") : QString();
}

// The references and the stack of writeStack, its flat and dark for TIFF.
QStringList stackArgs(const QTemporaryDir& dir, const QString& stack, bool hdf5)
{
    QStringList args{"-e",
                     "--ref",
                     "2=" + batchFixture("ref-v2.dat"),
                     "--ref",
                     "3=" + batchFixture("ref-v3.dat"),
                     "--stack",
                     stack};
    if (!hdf5)
        args << "--flat" << dir.filePath("flat.tif") << "--dark" << dir.filePath("dark.tif");
    return args;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a run said, without the lines that tell how it was run: the bands, the region.
QString said(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& l) {
        return l.startsWith(QLatin1String("zela-batch: --memory")) ||
               l.startsWith(QLatin1String("Region")) || l.startsWith(QLatin1String("Pixel"));
    });
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestBatchBands : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesForEveryBudget_data();
    void sameBytesForEveryBudget();
    void checksOfTheWholeStack_data();
    void checksOfTheWholeStack();
    void memoryOption_data();
    void memoryOption();
};

void TestBatchBands::sameBytesForEveryBudget_data()
{
    QTest::addColumn<QStringList>("job");
    QTest::addColumn<bool>("hdf5");

    const QStringList maps{"--record", "alpha1,Valence,Total-dMut,C2,Residual,R-factor,E50"};
    QTest::newRow("non-equivalent, TIFF") << maps << false;
    QTest::newRow("non-equivalent, HDF5") << maps << true;
    QTest::newRow("masked by the R-factor")
        << maps + QStringList{"--mask-rfactor", "0.0015", "--mask-amount", "0.28"} << false;
    QTest::newRow("maps of the pixels' spectra")
        << QStringList{"--record", "Valence,Total-dMut,Edge-jump,Edge-position,White-line"}
        << false;
    QTest::newRow("four points, picked")
        << QStringList{"--pick",    "8330,8320,8348,8400",
                       "--method",  "points",
                       "--v-point", "3",
                       "--record",  "alpha1,Valence,Total-dMut,Residual"}
        << false;
}

void TestBatchBands::sameBytesForEveryBudget()
{
    QFETCH(QStringList, job);
    QFETCH(bool, hdf5);

    QTemporaryDir dir;
    const QString stack = writeStack(dir, hdf5);
    QVERIFY(!stack.isEmpty());
    QStringList args = stackArgs(dir, stack, hdf5);
    args += job;

    // A region needs the whole stack: the map as it was before it was read in bands.
    const QStringList outputs{"res.dat", "res_HGAlpha.dat", "res_HGThick.dat", "res_Valence.tif",
                              "res_Total-dMut.tif"};
    const QString whole = dir.filePath("whole");
    QVERIFY(QDir().mkpath(whole));
    const Run first = runBatch(args + QStringList{"--roi", "0,0,1,1", "--threads", "1", "--out",
                                                  whole + "/res.dat", "--tiff", whole + "/res"});
    QVERIFY2(first.status == 0, qPrintable(first.err));
    QVERIFY2(first.err.contains(QRegularExpression("\\d+ pixels (without a result|masked)")),
             qPrintable(first.err));

    const struct
    {
        const char* memory;
        const char* threads;
        bool limits; // the budget makes bands smaller than they would be
    } runs[] = {{nullptr, "1", false}, {nullptr, "3", false}, {nullptr, "16", false},
                {"1M", "1", true},     {"1M", "3", true},     {"1M", "16", true},
                {"2M", "7", true}};
    int n = 0;
    for (const auto& r : runs) {
        const QString folder = dir.filePath(QString::number(++n));
        QVERIFY(QDir().mkpath(folder));
        QStringList run = args + QStringList{"--threads",         r.threads, "--out",
                                             folder + "/res.dat", "--tiff",  folder + "/res"};
        if (r.memory != nullptr)
            run << "--memory" << r.memory;
        const Run got = runBatch(run);
        const QString where = QStringLiteral("--memory %1 --threads %2")
                                  .arg(QString::fromLatin1(r.memory ? r.memory : "default"),
                                       QString::fromLatin1(r.threads));
        QVERIFY2(got.status == 0, qPrintable(where + ": " + got.err));
        QCOMPARE(said(got.err), said(first.err));
        QCOMPARE(said(got.out), said(first.out));
        QCOMPARE(got.err.contains(QRegularExpression("--memory \\d+ MiB: bands of \\d+ rows")),
                 r.limits);
        for (const QString& file : outputs) {
            const QByteArray want = contents(whole + "/" + file);
            QVERIFY2(!want.isEmpty(), qPrintable(file));
            QVERIFY2(contents(folder + "/" + file) == want, qPrintable(where + ": " + file));
        }
    }
}

void TestBatchBands::checksOfTheWholeStack_data()
{
    QTest::addColumn<int>("saturatedEvery"); // a saturated pixel in every n-th row of frame 2
    QTest::addColumn<bool>("emptyFrame");    // frame 6 all zeros
    QTest::addColumn<bool>("fallingEdge");   // counts that rise over the edge, not fall
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("status");

    QTest::newRow("saturated pixels in every band")
        << 7 << false << false
        << QStringLiteral("frame 2 (8330 eV): %1 saturated pixels (65535) without a result")
               .arg((H + 6) / 7)
        << 0;
    QTest::newRow("a frame without a measurement")
        << 0 << true << false
        << "frame 6 (8344 eV) holds no measurement; leave it out with --unused 6 or "
           "--drop-energy 8344"
        << 2;
    // Only the valence recorded: the amounts are checked all the same.
    QTest::newRow("edge step negative") << 0 << false << true
                                        << "zela-batch: the edge step is negative in 100 % of the "
                                           "pixels: check --signal and the flat"
                                        << 1;
}

// The checks of the frames see each whole frame however it is read: the counts of all bands,
// the same lines and status as from the whole stack.
void TestBatchBands::checksOfTheWholeStack()
{
    QFETCH(int, saturatedEvery);
    QFETCH(bool, emptyFrame);
    QFETCH(bool, fallingEdge);
    QFETCH(QString, line);
    QFETCH(int, status);

    QTemporaryDir dir;
    const QString stack = writeStack(dir, false, [=](int k, int x, int row) {
        if (emptyFrame && k == 5)
            return 0.0;
        if (saturatedEvery > 0 && k == 1 && x == 3 && row % saturatedEvery == 0)
            return 65535.0;
        if (fallingEdge)
            return intensityAt(int(Energies.size()) - 1 - k, x, row);
        return intensityAt(k, x, row);
    });
    QVERIFY(!stack.isEmpty());
    const QStringList args =
        stackArgs(dir, stack, false) +
        QStringList{"--record", "Valence", "--tiff", dir.filePath("res"), "--force"};
    const Run whole = runBatch(args + QStringList{"--roi", "0,0,1,1"});
    const Run bands = runBatch(args + QStringList{"--memory", "1M", "--threads", "5"});
    QCOMPARE(whole.status, status);
    QCOMPARE(bands.status, status);
    QVERIFY2(bands.err.contains(line), qPrintable(bands.err));
    // Known once every band is read, the checks' lines come after the references' there (which
    // a refused whole stack does not reach).
    const QStringList got = said(bands.err).split(QLatin1Char('\n'));
    for (const QString& l : said(whole.err).split(QLatin1Char('\n')))
        QVERIFY2(got.contains(l), qPrintable(l));
}

void TestBatchBands::memoryOption_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("error"); // empty: accepted

    QTest::newRow("megabytes") << "3M"
                               << "";
    QTest::newRow("gigabytes, fraction") << "0.5G"
                                         << "";
    QTest::newRow("bytes with a B") << "2097152B"
                                    << "";
    QTest::newRow("below 1 MiB") << "1000K"
                                 << "--memory: '1000K' is no size of 1M or more";
    QTest::newRow("no number") << "lots"
                               << "--memory: 'lots' is no size of 1M or more";
    QTest::newRow("negative") << "-2G"
                              << "--memory: '-2G' is no size of 1M or more";
}

// Result images need no result file; a size is a number with a binary unit.
void TestBatchBands::memoryOption()
{
    QFETCH(QString, size);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString stack = writeStack(dir, false);
    QVERIFY(!stack.isEmpty());
    const Run r = runBatch(stackArgs(dir, stack, false) +
                           QStringList{"--memory", size, "--tiff", dir.filePath("res")});
    if (error.isEmpty()) {
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(QFileInfo::exists(dir.filePath("res_Valence.tif")));
        QVERIFY(!QFileInfo::exists(dir.filePath("res.dat")));
    } else {
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(dir.filePath("res_Valence.tif")));
    }
}

QTEST_GUILESS_MAIN(TestBatchBands)
#include "tst_batchbands.moc"
