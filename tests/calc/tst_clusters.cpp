// Phases without references: the covariance of the pixels' spectra block by block, principal
// components, k-means clusters numbered by their edges, and the three-phase stack the
// clusters must find.
#include "calc/clusterspectra.h"
#include "calc/kmeansclusters.h"
#include "calc/pixelspectra.h"
#include "calc/principalcomponents.h"
#include "calc/spectrumcovariance.h"
#include "calc/splitmix64.h"
#include "stack/clustercolors.h"
#include "tests/calc/threephases.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <set>

namespace {

// Marks a pixel or result that has no value. It compares unequal to everything, itself included,
// so a test that expects it needs std::isnan or has to look at its effect.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Collects one pointer per energy, in the order of s.e, into the frames' own buffers. The stack's
// frames must not be resized or destroyed while those pointers are in use.
PixelSpectra spectraOf(const threephases::Stack& s)
{
    std::vector<const double*> maps;
    for (const std::vector<double>& f : s.frames)
        maps.push_back(f.data());
    return PixelSpectra(maps, s.e, s.width, s.height);
}

struct Clustering
{
    PrincipalComponents pca;
    KMeansClusters k;
    ClusterSpectra means;
};

// Runs the chain from the stack to numbered clusters: covariance, principal components, the scores
// on the first few of them, k-means on the scores, then the mean spectrum of each cluster. The
// same thread count goes to all the threaded steps, so a test can vary it for the chain as a
// whole.
Clustering cluster(const threephases::Stack& s, int components, int k, int threads)
{
    const PixelSpectra spectra = spectraOf(s);
    Clustering c;
    c.pca = PrincipalComponents(SpectrumCovariance::of(spectra, threads));
    c.k = KMeansClusters::run(c.pca.scores(spectra, components, threads), components, k, 7,
                              threads);
    c.means = ClusterSpectra::of(spectra, c.k.labels, k, threads);
    // Has to follow the means, because a cluster's edge is read from its mean spectrum. The labels
    // are passed along so that they keep matching the means. The centres are not passed, so they
    // stay in the order k-means gave them and need not line up with the labels afterwards.
    c.means.numberByEdge(c.k.labels);
    return c;
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table of rows
// for the slot of the same name without the suffix, which then runs once per row.
class TestClusters : public QObject
{
    Q_OBJECT

private slots:
    void splitMix64();
    void covariance_data();
    void covariance();
    void components();
    void threePhases();
    void sameLabels_data();
    void sameLabels();
    void largeImage();
    void edge_data();
    void edge();
    void fewerDistinctPoints();
    void colors();
};

// The published sequence of splitmix64 from state 0.
void TestClusters::splitMix64()
{
    SplitMix64 r(0);
    QCOMPARE(r.next(), 0xe220a8397b1dcdafULL);
    QCOMPARE(r.next(), 0x6e789e6aa1b965f4ULL);
    QCOMPARE(r.next(), 0x06c45d188009454fULL);
    QCOMPARE(r.next(), 0xf88bb8a8724c81ecULL);
}

void TestClusters::covariance_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("threads");
    // Fewer rows than chunks, rows that are not whole blocks, a block of many rows.
    QTest::newRow("3x5") << 3 << 5 << 1;
    QTest::newRow("37x129") << 37 << 129 << 4;
    QTest::newRow("9000x3") << 9000 << 3 << 2;
    QTest::newRow("5x2000") << 5 << 2000 << 3;
}

// Against the two-pass formula over the finite pixels, written out here.
void TestClusters::covariance()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, threads);
    const int p = 4;
    const std::int64_t n = std::int64_t(width) * height;
    threephases::Noise01 noise(3);
    std::vector<std::vector<double>> maps(p, std::vector<double>(std::size_t(n)));
    for (std::int64_t i = 0; i < n; ++i) {
        // One draw is shared by the four maps of a pixel, so the maps are correlated and the
        // off-diagonal entries are far from zero: maps 0 and 1 get a covariance near 1 * 2 times
        // the variance of a. The second draw is new for each map and adds mainly to the diagonal.
        const double a = noise.next();
        for (int j = 0; j < p; ++j)
            maps[std::size_t(j)][std::size_t(i)] = 5 + (j + 1) * a + 0.3 * noise.next();
    }
    // A single missing value in one map takes the whole pixel out, although its other three values
    // are finite. The expected count is therefore n - 1.
    maps[2][1] = NaN; // pixel 1 is no spectrum
    std::vector<const double*> pointers;
    for (const auto& m : maps)
        pointers.push_back(m.data());
    const PixelSpectra spectra(pointers, {1, 2, 3, 4}, width, height);
    const SpectrumCovariance cov = SpectrumCovariance::of(spectra, threads);
    QCOMPARE(cov.pixels, n - 1);

    std::vector<double> mean(p, 0.0);
    // The test on i sits in the inner condition, so pixel 1 adds nothing to the mean of any map.
    for (std::int64_t i = 0; i < n; ++i)
        for (int j = 0; j < p && i != 1; ++j)
            mean[std::size_t(j)] += maps[std::size_t(j)][std::size_t(i)] / double(n - 1);
    for (int a = 0; a < p; ++a) {
        QVERIFY(std::abs(cov.mean[std::size_t(a)] - mean[std::size_t(a)]) < 1e-12 * 10);
        for (int b = 0; b < p; ++b) {
            double s = 0;
            for (std::int64_t i = 0; i < n; ++i) {
                if (i != 1)
                    s += (maps[std::size_t(a)][std::size_t(i)] - mean[std::size_t(a)]) *
                         (maps[std::size_t(b)][std::size_t(i)] - mean[std::size_t(b)]);
            }
            // The sample covariance divides by the number of finite pixels less one. For 3x5 that
            // is 15 pixels, 14 of them finite, and a divisor of 13.
            s /= double(n - 2);
            // The matrix is stored row by row, so entry (1, 2) of four points is element 6. The
            // tolerance is absolute for small entries and grows with s for large ones.
            QVERIFY2(std::abs(cov.matrix[std::size_t(a * p + b)] - s) < 1e-10 * (1 + std::abs(s)),
                     qPrintable(QStringLiteral("(%1, %2): %3 against %4")
                                    .arg(a)
                                    .arg(b)
                                    .arg(cov.matrix[std::size_t(a * p + b)])
                                    .arg(s)));
        }
    }
}

// Each component is an eigenvector of the covariance, unit length, orthogonal to the others,
// largest variance first, its largest entry positive; the scores are the centred spectra
// projected on them.
void TestClusters::components()
{
    const threephases::Stack s = threephases::pure(24, 16);
    const PixelSpectra spectra = spectraOf(s);
    const SpectrumCovariance cov = SpectrumCovariance::of(spectra, 2);
    const PrincipalComponents pca(cov);
    const int p = spectra.points();
    QCOMPARE(pca.count(), p);
    double shares = 0;
    // The shares are fractions of the total variance, so they add up to one only when summed over
    // all p components, not over the four examined below.
    for (int i = 0; i < p; ++i)
        shares += pca.explained(i);
    QVERIFY(std::abs(shares - 1) < 1e-12);
    const int n = 4;
    for (int i = 0; i < n; ++i) {
        const std::vector<double> v = pca.component(i);
        if (i > 0)
            QVERIFY(pca.variance(i) <= pca.variance(i - 1));
        int largest = 0;
        for (int j = 0; j < p; ++j) {
            // Entry j of the covariance times v, which for an eigenvector must equal the variance
            // times v[j].
            double cv = 0;
            for (int q = 0; q < p; ++q)
                cv += cov.matrix[std::size_t(j * p + q)] * v[std::size_t(q)];
            QVERIFY(std::abs(cv - pca.variance(i) * v[std::size_t(j)]) < 1e-9);
            if (std::abs(v[std::size_t(j)]) > std::abs(v[std::size_t(largest)]))
                largest = j;
        }
        QVERIFY(v[std::size_t(largest)] > 0);
        // Includes m == i, where the product of v with itself must be 1; this checks the unit
        // length together with the orthogonality to the earlier components.
        for (int m = 0; m <= i; ++m) {
            const std::vector<double> w = pca.component(m);
            double dot = 0;
            for (int j = 0; j < p; ++j)
                dot += v[std::size_t(j)] * w[std::size_t(j)];
            QVERIFY(std::abs(dot - (m == i ? 1.0 : 0.0)) < 1e-10);
        }
    }
    const std::vector<double> scores = pca.scores(spectra, n, 3);
    // The first pixel, one inside and the last, number 383. Scores are stored pixel by pixel with
    // n values each, so component 2 of pixel 100 is element 402.
    for (std::int64_t pixel : {std::int64_t(0), std::int64_t(100), std::int64_t(24 * 16 - 1)}) {
        for (int i = 0; i < n; ++i) {
            const std::vector<double> v = pca.component(i);
            double score = 0;
            for (int j = 0; j < p; ++j)
                score += (s.frames[std::size_t(j)][std::size_t(pixel)] - cov.mean[std::size_t(j)]) *
                         v[std::size_t(j)];
            QVERIFY(std::abs(scores[std::size_t(pixel * n + i)] - score) < 1e-10);
        }
    }
}

// Three components hold more than 99 % of the variance, the clusters find more than 98 % of
// the pixels' phases, and their mean spectra lie within 1 % of the step of the phases'.
void TestClusters::threePhases()
{
    const threephases::Stack s = threephases::pure(96, 64);
    const Clustering c = cluster(s, 3, threephases::Phases, 0);
    QVERIFY2(c.pca.explained(0) + c.pca.explained(1) + c.pca.explained(2) > 0.99,
             qPrintable(QString::number(c.pca.explained(0) + c.pca.explained(1) +
                                        c.pca.explained(2))));
    // Labels can be compared with the true phase directly only because cluster() has numbered them
    // by edge. In the arbitrary order of k-means a perfect clustering could still count as wrong.
    std::int64_t right = 0;
    for (int r = 0; r < s.height; ++r)
        for (int col = 0; col < s.width; ++col)
            right += c.k.labels[std::size_t(col + r * s.width)] == threephases::truth(col, r);
    const double accuracy = double(right) / double(s.width * s.height);
    // Of 96 * 64 = 6144 pixels at least 6022 must be right.
    QVERIFY2(accuracy > 0.98, qPrintable(QString::number(accuracy)));
    for (int p = 0; p < threephases::Phases; ++p) {
        double sum = 0;
        for (std::size_t k = 0; k < s.e.size(); ++k)
            sum += std::pow(c.means.means[std::size_t(p)][k] - threephases::phase(p, s.e[k]), 2);
        const double rms = std::sqrt(sum / double(s.e.size()));
        QVERIFY2(rms < 0.01 * threephases::Step, qPrintable(QString::number(rms)));
    }
}

void TestClusters::sameLabels_data()
{
    QTest::addColumn<int>("threads");
    // The row with one thread compares the reference with a repeat of itself, which shows that the
    // result is repeatable before threads come into it.
    for (int t : {1, 2, 5, 16})
        QTest::newRow(qPrintable(QString::number(t))) << t;
}

// Noise strong enough that pixels sit between the phases: labels and centres the same for
// every thread count as on one thread, bit for bit.
void TestClusters::sameLabels()
{
    QFETCH(int, threads);
    threephases::Stack s = threephases::pure(70, 45);
    threephases::Noise01 noise(9);
    for (auto& f : s.frames)
        for (double& v : f)
            v += 0.2 * noise.next();
    const Clustering one = cluster(s, 4, 5, 1);
    // The second pass catches a result that depends on how the threads happened to be scheduled,
    // which one lucky run could hide.
    for (int run = 0; run < 2; ++run) {
        const Clustering c = cluster(s, 4, 5, threads);
        QVERIFY(c.k.labels == one.k.labels);
        QVERIFY(c.k.centres == one.k.centres);
        QVERIFY(c.means.means == one.means.means);
    }
}

// Beyond the sizes the covariance and the k-means take whole: the covariance from every
// second row (against the formula over those rows), the clusters still right, and the same
// on any thread count.
void TestClusters::largeImage()
{
    threephases::Stack s;
    s.width = 600;
    s.height = 500;
    for (double e : {7100.0, 7108.0, 7112.0, 7118.0, 7124.0, 7130.0, 7140.0, 7200.0})
        s.e.push_back(e);
    threephases::Noise01 noise(5);
    s.frames.assign(s.e.size(), std::vector<double>(std::size_t(s.width) * s.height));
    // Built by hand rather than by threephases::pure, with just eight energies for its 300000
    // pixels.
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c)
            for (std::size_t k = 0; k < s.e.size(); ++k)
                s.frames[k][std::size_t(c + r * s.width)] =
                    threephases::phase(threephases::truth(c, r), s.e[k]) +
                    threephases::Noise * noise.next();
    const PixelSpectra spectra = spectraOf(s);
    const SpectrumCovariance cov = SpectrumCovariance::of(spectra, 3);
    QCOMPARE(cov.rowStep, 2);
    // Every second row of 500 gives 250 rows of 600 pixels, 150000 in all.
    QCOMPARE(cov.pixels, std::int64_t(s.width) * s.height / 2);
    const int p = spectra.points();
    std::vector<double> mean(std::size_t(p), 0.0);
    for (int a = 0; a < p; ++a) {
        for (int r = 0; r < s.height; r += 2)
            for (int c = 0; c < s.width; ++c)
                mean[std::size_t(a)] += s.frames[std::size_t(a)][std::size_t(c + r * s.width)];
        mean[std::size_t(a)] /= double(cov.pixels);
        QVERIFY(std::abs(cov.mean[std::size_t(a)] - mean[std::size_t(a)]) < 1e-12);
    }
    for (int a = 0; a < p; ++a) {
        // The lower triangle with the diagonal is enough to compare, since the expected matrix is
        // symmetric.
        for (int b = 0; b <= a; ++b) {
            double sum = 0;
            for (int r = 0; r < s.height; r += 2)
                for (int c = 0; c < s.width; ++c) {
                    const std::size_t i = std::size_t(c + r * s.width);
                    sum += (s.frames[std::size_t(a)][i] - mean[std::size_t(a)]) *
                           (s.frames[std::size_t(b)][i] - mean[std::size_t(b)]);
                }
            sum /= double(cov.pixels - 1);
            QVERIFY(std::abs(cov.matrix[std::size_t(a * p + b)] - sum) < 1e-10);
        }
    }
    const Clustering one = cluster(s, 3, threephases::Phases, 1);
    std::int64_t right = 0;
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c)
            right += one.k.labels[std::size_t(c + r * s.width)] == threephases::truth(c, r);
    // More than 294000 of the 300000 pixels. The labels cover all rows, also those the covariance
    // left out.
    QVERIFY2(right > 0.98 * s.width * s.height, qPrintable(QString::number(right)));
    const Clustering many = cluster(s, 3, threephases::Phases, 6);
    QVERIFY(many.k.labels == one.k.labels);
    QVERIFY(many.k.centres == one.k.centres);
}

void TestClusters::edge_data()
{
    QTest::addColumn<std::vector<double>>("mu");
    QTest::addColumn<double>("edge");
    // Energies 0, 10, 20, 30: half way between the lowest and the highest value.
    QTest::newRow("rise") << std::vector<double>{0, 0, 2, 2} << 15.0;
    // Half way between 1 and 5 is 3, which lies a third of the way from 2 at energy 10 to 5 at
    // energy 20, so the edge is at 13.33.
    QTest::newRow("interpolated") << std::vector<double>{1, 2, 5, 5} << 10 + 10 * (3 - 2) / 3.0;
    // The level 2 is crossed upwards at 5 and again at 25; the lower energy counts.
    QTest::newRow("first rise") << std::vector<double>{0, 4, 0, 4} << 5.0;
    QTest::newRow("flat") << std::vector<double>{3, 3, 3, 3} << NaN;
    // The level 2 is passed between 10 and 20, but downwards, and a fall is no edge.
    QTest::newRow("falls") << std::vector<double>{4, 3, 1, 0} << NaN;
}

void TestClusters::edge()
{
    QFETCH(std::vector<double>, mu);
    QFETCH(double, edge);
    const double found = ClusterSpectra::edgeOf({0, 10, 20, 30}, mu);
    // NaN needs its own branch, because a difference with NaN is never below the tolerance.
    if (std::isnan(edge))
        QVERIFY(std::isnan(found));
    else
        QVERIFY2(std::abs(found - edge) < 1e-12, qPrintable(QString::number(found)));
}

// Two distinct spectra and three clusters asked for: two clusters, each of its own spectrum.
void TestClusters::fewerDistinctPoints()
{
    std::vector<double> data;
    for (int i = 0; i < 10; ++i)
        data.push_back(i % 2 == 0 ? 1.0 : 5.0);
    // A point without a value: it gets the label -1 and is not counted in the sizes, which add up
    // to 10 and not 11.
    data.push_back(NaN);
    const KMeansClusters k = KMeansClusters::run(data, 1, 3, 1, 2);
    QCOMPARE(int(k.sizes.size()), 2);
    QCOMPARE(k.sizes[0] + k.sizes[1], std::int64_t(10));
    QCOMPARE(k.labels.back(), -1);
    for (int i = 2; i < 10; ++i)
        QCOMPARE(k.labels[std::size_t(i)], k.labels[std::size_t(i % 2)]);
    // Which of the two spectra becomes cluster 0 is left open; here the labels come straight from
    // k-means, without numbering by edge.
    QVERIFY(k.labels[0] != k.labels[1]);
}

// Cluster c drawn in its own colour, none of them another's or the grey of no value.
void TestClusters::colors()
{
    for (int k : {1, 3, 10, 64}) {
        const ColorTable t = ClusterColors::table(k);
        std::set<std::tuple<int, int, int>> seen;
        // Colours are looked up by cluster numbers from 1 to k. The set drops duplicates, so its
        // size reaches k only if all the colours differ.
        for (int c = 1; c <= k; ++c) {
            const Rgb rgb = t.shownColor(c);
            QCOMPARE(rgb, ClusterColors::of(c));
            QVERIFY(rgb != ColorTable::Masked);
            seen.insert({rgb.r, rgb.g, rgb.b});
        }
        QCOMPARE(int(seen.size()), k);
        QCOMPARE(t.shownColor(NaN), ColorTable::Masked);
    }
}

// Needs no application object, since nothing here uses widgets or an event loop.
QTEST_APPLESS_MAIN(TestClusters)
#include "tst_clusters.moc"
