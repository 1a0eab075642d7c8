// zela-batch on a stack of three phases without references: --pca and --clusters printed and
// written (TIFF, PNG, HDF5 read back with their own libraries), the same labels on any thread
// count, and a cluster's mean spectrum as the reference of a second stack.
#include "tests/app/batchprocess.h"
#include "tests/calc/threephases.h"
#include "tests/stack/readback.h"
#include "tests/stack/stackfixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Both sizes are shared by the labels, the PNG check and the size checks. H also sets the PNG
// scale below, 512 / 32 = 16, so a new height should divide 512 without a remainder.
constexpr int W = 48;
constexpr int H = 32;

// The stack as a 64-bit float TIFF, the top row first, and its energy list.
QString writeStack(const QTemporaryDir& dir, const QString& name, const threephases::Stack& s)
{
    // The image and its energy list share the base name, name.tif and name.txt, and the runs below
    // pass only the .tif.
    const QString tif = dir.filePath(name + ".tif");
    fixture::TiffLayout layout;
    // Absorbances are fractions, so 64-bit floats carry them without rounding to counts.
    layout.sample = fixture::Sample::F64;
    layout.width = s.width;
    layout.height = s.height;
    // Frames are stored row by row: column 5 of row 2 in a stack 48 wide is element 5 + 2 * 48 =
    // 101.
    const bool pages = fixture::writeTiff(
        tif, int(s.e.size()),
        [&s](int k, int c, int row) { return s.frames[std::size_t(k)][std::size_t(c + row * s.width)]; },
        layout);
    QByteArray list;
    for (double e : s.e)
        list += QByteArray::number(e) + '\n';
    // The list is written only once the image succeeded, and a failure of either gives an empty
    // QString, which callers test before they start a run.
    return pages && fixture::writeText(dir.filePath(name + ".txt"), list) ? tif : QString();
}

// A file that can't be opened gives the same empty array as an empty file, so a caller has to know
// by other means that the file is there.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Every test slot makes its own temporary directory and stacks, so the slots don't depend on each
// other's files or order.
class TestBatchClusters : public QObject
{
    Q_OBJECT

private slots:
    void threePhases();
    void referenceFromCluster();
    void refused_data();
    void refused();
};

// Runs the same job once per thread count. Each pass checks the outputs against the known phases
// and against one another, then compares the label image and the printed text with those of the
// first pass.
void TestBatchClusters::threePhases()
{
    QTemporaryDir dir;
    const QString tif = writeStack(dir, "phases", threephases::pure(W, H));
    QVERIFY(!tif.isEmpty());
    QByteArray firstLabels;
    QString firstOut;
    for (const char* threads : {"1", "4", "0"}) {
        // A prefix per thread count keeps a later pass from reading files left by an earlier one.
        const QString prefix = dir.filePath(QStringLiteral("t%1").arg(threads));
        const QString h5 = prefix + ".h5";
        const QString csv = prefix + "_clusters.csv";
        const Run run = runBatch({"-e", "--stack", tif, "--pca", "3", "--clusters", "3",
                                  "--cluster-spectra", csv, "--pca-spectra", prefix + "_pca.csv",
                                  "--tiff", prefix, "--png", prefix, "--h5", h5, "--threads",
                                  threads});
        QVERIFY2(run.status == 0, qPrintable(run.err));

        // "PC3: x % of the variance (y % up to here)" with y above 99.
        const QRegularExpression pc3(QStringLiteral("^PC3: [0-9.]+ % of the variance \\(([0-9.]+) "
                                                    "% up to here\\)$"),
                                     QRegularExpression::MultilineOption);
        // The output has many lines, so the multiline option lets ^ and $ match at the ends of the
        // PC3 line. Group 1 is the share in brackets, summed up to PC3, not PC3's own.
        const QRegularExpressionMatch m = pc3.match(run.out);
        QVERIFY2(m.hasMatch(), qPrintable(run.out));
        QVERIFY(m.captured(1).toDouble() > 99);

        int w = 0;
        int h = 0;
        std::vector<float> labels;
        QVERIFY(fixture::readFloatTiff(prefix + "_Cluster.tif", w, h, labels));
        QCOMPARE(w, W);
        QCOMPARE(h, H);
        std::vector<hsize_t> dims;
        std::vector<float> hdf5;
        QVERIFY(fixture::readFloatDataset(h5, "/maps/Cluster", dims, hdf5));
        // Exact equality is fair here, as labels are small whole numbers that a float holds
        // exactly. Comparing the vectors compares their lengths too.
        QVERIFY(hdf5 == labels);
        // This overwrites hdf5 and checks only that the component map can be read, not its values.
        QVERIFY(fixture::readFloatDataset(h5, "/maps/PC1", dims, hdf5));
        readback::Picture png;
        QVERIFY(readback::readPng(prefix + "_Cluster.png", png));
        // The first three colours of the cluster table.
        const Rgb colours[] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44}};
        // Each map pixel is a block of 16 x 16 in the PNG, sampled at its middle: column 2, row 1
        // is looked up at (40, 24).
        const int scale = 512 / H;
        int right = 0;
        int sizes[3] = {};
        for (int row = 0; row < H; ++row) {
            for (int c = 0; c < W; ++c) {
                const float v = labels[std::size_t(row * W + c)];
                // This must come before the label is used as an index: another value would reach
                // outside sizes and colours.
                QVERIFY(v == 1 || v == 2 || v == 3);
                // Truth counts phases from 0 and labels start at 1. The numbering itself has to
                // agree, so a right grouping with swapped numbers fails.
                right += int(v) == threephases::truth(c, row) + 1;
                ++sizes[int(v) - 1];
                QCOMPARE(png.at(scale * c + scale / 2, scale * row + scale / 2),
                         colours[int(v) - 1]);
            }
        }
        // Of 1536 pixels at least 1506 must be right, since 0.98 * 1536 = 1505.28.
        QVERIFY2(right > 0.98 * W * H, qPrintable(QString::number(right)));
        // The printed sizes are compared with counts taken from the label map, not from the truth,
        // so they must match exactly even if a few pixels are misplaced.
        for (int k = 0; k < 3; ++k)
            QVERIFY(run.out.contains(QStringLiteral("Cluster %1: %2 pixels, edge ")
                                         .arg(k + 1)
                                         .arg(sizes[k])));

        // energy, then the clusters' mean absorbances: within 1 % of the step of the phases'.
        const QList<QByteArray> lines = fileBytes(csv).split('\n');
        QCOMPARE(lines.first(), QByteArray("energy,cluster 1,cluster 2,cluster 3"));
        double sum[3] = {};
        int points = 0;
        // The newline at the end of the file leaves an empty last item after the split, which is
        // skipped.
        for (const QByteArray& line : lines.mid(1)) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> items = line.split(',');
            QCOMPARE(items.size(), 4);
            const double e = items[0].toDouble();
            for (int k = 0; k < 3; ++k)
                sum[k] += std::pow(items[k + 1].toDouble() - threephases::phase(k, e), 2);
            ++points;
        }
        // Checked before the division by points below, so a table with no rows fails here.
        QCOMPARE(points, int(threephases::energies().size()));
        // The root of the mean squared deviation over all energies, one value per cluster.
        for (double s : sum)
            QVERIFY(std::sqrt(s / points) < 0.01 * threephases::Step);

        const QByteArray bytes = fileBytes(prefix + "_Cluster.tif");
        // The label image was already read above, so an empty firstLabels can only mean the first
        // pass, which then compares with itself.
        if (firstLabels.isEmpty()) {
            firstLabels = bytes;
            firstOut = run.out;
        }
        QVERIFY(bytes == firstLabels);
        QCOMPARE(run.out, firstOut);
    }
}

// Clusters 1 and 3 of one sample as the references of a mixture 0.3 : 0.7 of those phases:
// the fraction of phase 1 (alpha1 of alpha1 + alpha2) within 0.02, pixel by pixel, of what the
// phases' own spectra as references give.
void TestBatchClusters::referenceFromCluster()
{
    QTemporaryDir dir;
    const QString phases = writeStack(dir, "phases", threephases::pure(W, H));
    // The phases are given from 0 here, so 0 and 2 are the columns #1 and #3 of the reference
    // files.
    const QString mixture = writeStack(dir, "mixture", threephases::mixture(16, 16, 0, 2, 0.3));
    QVERIFY(!phases.isEmpty() && !mixture.isEmpty());
    const QString clusters = dir.filePath("clusters.csv");
    Run run = runBatch({"-e", "--stack", phases, "--clusters", "3", "--cluster-spectra", clusters});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The phases themselves, in the same layout, on a finer grid.
    QByteArray exact("energy,phase 1,phase 2,phase 3\n");
    // The step of 1 is exact in a double, so the loop does reach 7310 and writes 321 rows.
    for (double e = 6990; e <= 7310; e += 1) {
        exact += QByteArray::number(e);
        for (int p = 0; p < threephases::Phases; ++p)
            exact += ',' + QByteArray::number(threephases::phase(p, e), 'g', 15);
        exact += '\n';
    }
    const QString phaseFile = dir.filePath("phases.csv");
    QVERIFY(fixture::writeText(phaseFile, exact));

    std::vector<double> fractions[3];
    const QString refs[2] = {clusters, phaseFile};
    // The run with the clusters saved as an analysis file keeps which column each reference
    // is: run again from the file, it gives the same maps.
    const QString session = dir.filePath("mix.zela");
    // Run 0 takes the clusters' spectra and saves the session, run 1 takes the phases' own, and
    // run 2 has only the session file. Run 0 must therefore come before run 2.
    for (int k = 0; k < 3; ++k) {
        const QString prefix = dir.filePath(QStringLiteral("mix%1").arg(k));
        QStringList args{"-e", "--tiff", prefix, "--out", prefix + ".txt"};
        // refs has two entries, so this condition also keeps run 2 from reading past its end.
        if (k < 2)
            args << "--stack" << mixture << "--ref" << "2=" + refs[k] + "#1" << "--ref"
                 << "3=" + refs[k] + "#3" << "--record" << "alpha1,alpha2";
        if (k == 0)
            args << "--save-session" << session;
        if (k == 2)
            args << "--session" << session;
        run = runBatch(args);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        int w = 0;
        int h = 0;
        std::vector<float> alpha[2];
        QVERIFY(fixture::readFloatTiff(prefix + "_alpha1.tif", w, h, alpha[0]));
        QVERIFY(fixture::readFloatTiff(prefix + "_alpha2.tif", w, h, alpha[1]));
        // Dividing by the sum removes the common thickness: amounts 0.6 and 1.4 give 0.3. If both
        // are 0 the result is NaN, which fails the comparisons below.
        for (std::size_t i = 0; i < alpha[0].size(); ++i)
            fractions[k].push_back(alpha[0][i] / double(alpha[0][i] + alpha[1][i]));
    }
    // No tolerance: the session has to bring back the very same inputs.
    QVERIFY(fractions[2] == fractions[0]);
    double mean = 0;
    for (std::size_t i = 0; i < fractions[0].size(); ++i) {
        QVERIFY2(std::abs(fractions[0][i] - fractions[1][i]) < 0.02,
                 qPrintable(QStringLiteral("pixel %1: %2 against %3")
                                .arg(i)
                                .arg(fractions[0][i])
                                .arg(fractions[1][i])));
        mean += fractions[0][i] / double(fractions[0].size());
    }
    // The mean is only logged for the reader; the test passes or fails on the single pixels.
    qInfo("mean fraction of phase 1 with the cluster's spectrum: %.4f", mean);
}

// Each message is a fragment looked for in the error output, so the wording around it may change.
void TestBatchClusters::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no components") << QStringList{"--pca", "0"} << "--pca: '0' is not a count";
    QTest::newRow("range backwards")
        << QStringList{"--pca", "2", "--fit-range", "7200:7100"} << "--fit-range: '7200:7100'";
    // The range spans 4 eV and holds a single energy of the stack.
    QTest::newRow("range of one point")
        << QStringList{"--pca", "2", "--fit-range", "7100:7104"} << "1 used points in the fit";
    // 62 is the smallest count that is too large for 61 points.
    QTest::newRow("more components than points")
        << QStringList{"--pca", "62"} << "--pca 62: only 61 used points";
    QTest::newRow("spectra without clusters")
        << QStringList{"--pca", "2", "--cluster-spectra", "x.csv"} << "needs --clusters";
    // Columns count from 1. The test never creates c.csv, so the column number has to be refused
    // without reading the file.
    QTest::newRow("cluster 0") << QStringList{"--clusters", "2", "--ref", "2=c.csv#0", "--out",
                                              "r.txt"}
                               << "no column #0";
}

// Usage errors (status 2), nothing written.
void TestBatchClusters::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString tif = writeStack(dir, "phases", threephases::pure(8, 8));
    // The common arguments ask for images, so a run that went on to write its components would
    // leave p_PC1.tif behind.
    const Run run = runBatch(QStringList{"-e", "--stack", tif, "--tiff", dir.filePath("p")} + args);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(dir.filePath("p_PC1.tif")));
}

// This main creates no application object, so a slot that comes to need one calls for another of
// the QTEST macros.
QTEST_APPLESS_MAIN(TestBatchClusters)
#include "tst_batchclusters.moc"
