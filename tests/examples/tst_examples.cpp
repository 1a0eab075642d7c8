/*
 * Checks the example data set from its generator to the valence map calculated from it. The
 * generator is run afresh and must reproduce the stored files byte for byte; then the program's
 * own readers load the spectra and maps. Fit builds one solver from two reference spectra and
 * turns six absorption values, from the target spectrum or from one map pixel, into a valence and
 * an amount. These are compared with the known mixture and with the truth files, the map errors
 * also in units of the noise expected for each pixel. The folder and the generator's path come in
 * as string macros.
 */
#include "calc/neqfit.h"
#include "calc/neqsolver.h"
#include "data/a2ddata.h"
#include "data/amute.h"
#include "data/tddata0.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int MapSize = 64;
constexpr int Pixels = MapSize * MapSize;
// Energies and MapNames run in parallel: entry p of both belongs to the same map. The signals
// given to Fit follow this order too, so a point added or moved here has to change in both lists.
const std::array<double, 6> Energies{8313.0, 8381.0, 8390.0, 8404.5, 8460.0, 8475.0};
const std::array<const char*, 6> MapNames{"map1-8313eV",   "map2-8381eV", "map3-8390eV",
                                          "map4-8404.5eV", "map5-8460eV", "map6-8475eV"};
// Standard deviation of the noise the generator adds to every pixel's mu*t.
constexpr double MapNoise = 0.003;

// The macro must be a string literal, since it is joined with the slash at compile time.
QString dataFile(const QString& name)
{
    return QStringLiteral(ZELV_EXAMPLES_DATA "/") + name;
}

// A file that can't be opened gives an empty array; truth then returns no values, which the size
// check of its caller catches.
QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A reference or target spectrum with the program's default edge settings around e0.
std::unique_ptr<AMutE> spectrum(const QString& name, double e0 = 8350.0)
{
    auto s = std::make_unique<AMutE>();
    if (!s->readFile(dataFile(name)))
        return nullptr;
    // The ranges are set before fitBackground, so that the fit uses them. For an edge at 8350 eV
    // the pre-edge range ends at 8300 and the post-edge range starts at 8450.
    s->preEdgeEnd = e0 - 50.0;
    s->edgeEnergy = e0;
    s->postEdgeStart = e0 + 100.0;
    s->fitBackground();
    return s;
}

// The edge the program takes: 8350 eV, or the one it finds in a reference when it is loaded.
double edgeEnergy(const QString& reference)
{
    if (reference.isEmpty())
        return 8350.0;
    // The spectrum is first loaded with the default edge of 8350 eV, and the edge is then searched
    // in it.
    const std::unique_ptr<AMutE> s = spectrum(reference);
    return s ? s->findEdge() : qQNaN();
}

// Gives null when the map can't be read; the tests check the pointer before they use it.
std::unique_ptr<A2DData> textMap(const QString& name)
{
    auto map = std::make_unique<A2DData>();
    const bool read = map->readTextMap(dataFile(name));
    return read ? std::move(map) : nullptr;
}

// "x y value" lines of a truth file, in row order.
std::vector<double> truth(const QString& name)
{
    std::vector<double> values;
    const QList<QByteArray> lines = contents(dataFile(name)).split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> items = line.split(' ');
        // The position in the file must agree with the coordinates on the line: value number 200
        // has to say x = 200 % 64 = 8 and y = 200 / 64 = 3. One line out of place empties the
        // result, so that no value is compared with the wrong pixel.
        if (items.size() != 3 || items.at(0).toInt() != int(values.size()) % MapSize ||
            items.at(1).toInt() != int(values.size()) / MapSize)
            return {};
        values.push_back(items.at(2).toDouble());
    }
    return values;
}

// The rms is taken about zero, not about the mean, so a constant offset counts in it: errors of 1
// and 3 give a mean of 2, an rms of sqrt(5) = 2.24 and a maxAbs of 3.
struct Stats
{
    double mean = 0.0;
    double rms = 0.0;
    double maxAbs = 0.0;
};

// The list must not be empty, since the sums are divided by its size.
Stats stats(const std::vector<double>& v)
{
    Stats s;
    for (double d : v) {
        s.mean += d;
        s.rms += d * d;
        // std::max passes over a NaN in its second argument, so a failed fit does not show here;
        // it does in the mean and the rms, which become NaN.
        s.maxAbs = std::max(s.maxAbs, std::abs(d));
    }
    s.mean /= double(v.size());
    s.rms = std::sqrt(s.rms / double(v.size()));
    return s;
}

// The non-equivalent fit of the valence-2 and valence-3 references, linear background, over
// the six energy points, as the map calculation does it.
class Fit
{
public:
    // Takes both references at the six energies, one column each, with the same edge settings. If
    // one can't be read the constructor returns early and solver stays null, which isValid
    // reports.
    explicit Fit(double e0)
    {
        // The order fixes the meaning of the columns: the valences 2.0 and 3.0 given to
        // completeNeqResult must follow it.
        const std::array<QString, 2> names{QStringLiteral("ref-valence2-9809.dat"),
                                           QStringLiteral("ref-valence3.dat")};
        std::vector<std::vector<double>> columns;
        std::vector<double> jumps;
        for (const QString& name : names) {
            const std::unique_ptr<AMutE> ref = spectrum(name, e0);
            if (!ref)
                return;
            std::vector<double> column;
            for (double e : Energies)
                column.push_back(ref->valueAt(MuSubPre, e));
            columns.push_back(column);
            jumps.push_back(ref->edgeJump());
        }
        sumJ = jumps[0] + jumps[1];
        // Each reference's part of the summed edge jump; jumps of 1.2 and 0.8 would give 0.6 and
        // 0.4. The sum itself is kept, as completeNeqResult needs it for each signal.
        const std::vector<double> shares{jumps[0] / sumJ, jumps[1] / sumJ};
        solver = std::make_unique<NeqSolver>(NeqBackground::Linear, columns,
                                             std::vector<double>(Energies.begin(), Energies.end()),
                                             shares);
    }

    // To be asked before the first signal is solved: the call operator uses solver without
    // checking it.
    bool isValid() const { return solver && solver->isValid(); }

    // Valence and total dMut of one signal.
    std::pair<double, double> operator()(const std::vector<double>& t) const
    {
        // The signal holds one value per energy, in the order of Energies. A signal that can't be
        // solved gives NaN for both results, and NaN fails a comparison such as abs(x) < limit, so
        // it can't pass for a good fit.
        std::optional<NeqFit> fit = solver->solve(t);
        if (!fit || !completeNeqResult(*fit, sumJ, {2.0, 3.0}))
            return {qQNaN(), qQNaN()};
        return {fit->values[NeqValence], fit->values[NeqTotal]};
    }

    // How much the noise of the maps moves the valence and the amount of this signal: the
    // fit's sensitivity to each point, times the noise.
    std::pair<double, double> noiseOf(const std::vector<double>& t) const
    {
        // Half the width of the central difference: each point is moved up and down by h with the
        // others fixed, and the change of the result is divided by 2h. That takes two fits per
        // point, twelve for a signal of six.
        const double h = 1e-4;
        double sv = 0.0;
        double st = 0.0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            std::vector<double> up = t;
            std::vector<double> down = t;
            up[i] += h;
            down[i] -= h;
            const auto a = (*this)(up);
            const auto b = (*this)(down);
            sv += std::pow((a.first - b.first) / (2 * h), 2);
            st += std::pow((a.second - b.second) / (2 * h), 2);
        }
        // The noise of the points is independent, so the sensitivities add as squares: 3 and 4
        // would give 5, and 5 x 0.003 = 0.015.
        return {MapNoise * std::sqrt(sv), MapNoise * std::sqrt(st)};
    }

private:
    std::unique_ptr<NeqSolver> solver;
    double sumJ = 0.0;
};

} // namespace

// The tests share no state: each loads the files it needs and builds its own Fit, so they can be
// run singly and in any order.
class TestExamples : public QObject
{
    Q_OBJECT

private slots:
    void generatorWritesTheCommittedFiles();
    void generatorReportsAFolderItCantWrite();
    void spectraRead_data();
    void spectraRead();
    void textMapsRead_data();
    void textMapsRead();
    void dataMapsAgreeWithTextMaps();
    void targetIsTheKnownMixture_data();
    void targetIsTheKnownMixture();
    void fitRecoversTheValenceMap_data();
    void fitRecoversTheValenceMap();
};

// The maps carry noise, so equal bytes also mean that the generator draws the same noise on each
// run. A deliberate change to the generator needs the stored files written again.
void TestExamples::generatorWritesTheCommittedFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder does not exist yet; the generator has to create it.
    const QString out = dir.filePath(QStringLiteral("examples"));
    QProcess generator;
    generator.start(QStringLiteral(ZELV_EXAMPLES_GENERATOR), {out});
    // At most two minutes. The wait also returns false when the program could not be started.
    QVERIFY(generator.waitForFinished(120000));
    QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(generator.exitCode(), 0);

    // Hidden files are listed too, so a stray one in either folder makes the lists differ.
    const QDir::Filters files = QDir::Files | QDir::Hidden;
    const QStringList written = QDir(out).entryList(files, QDir::Name);
    const QStringList committed =
        QDir(QStringLiteral(ZELV_EXAMPLES_DATA)).entryList(files, QDir::Name);
    QCOMPARE(written, committed);
    // Four references, the target, six text maps, six .2dp maps and two truth files.
    QCOMPARE(written.size(), 19);
    qint64 total = 0;
    for (const QString& name : written) {
        const QByteArray bytes = contents(QDir(out).filePath(name));
        QVERIFY2(bytes == contents(dataFile(name)), qPrintable(name));
        total += bytes.size();
    }
    QVERIFY2(total < 2 * 1024 * 1024, qPrintable(QString::number(total)));
}

// A folder can't be created below a plain file, whatever the rights of the user, so the failure is
// certain. The generator must then end with code 1 and say so on standard error.
void TestExamples::generatorReportsAFolderItCantWrite()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A plain file where the output folder's parent should be.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess generator;
    generator.start(QStringLiteral(ZELV_EXAMPLES_GENERATOR), {blocker.fileName() + "/examples"});
    QVERIFY(generator.waitForFinished(120000));
    QCOMPARE(generator.exitCode(), 1);
    QVERIFY(generator.readAllStandardError().startsWith("zela-examples: can't create"));
    QVERIFY(!QFileInfo::exists(blocker.fileName() + "/examples"));
}

void TestExamples::spectraRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("edge");
    // The edge steps of the valences lie at 8338, 8342, 8346 and 8350 eV.
    QTest::newRow("valence 0, plain table") << QStringLiteral("ref-valence0.dat") << 8338.0;
    QTest::newRow("valence 1, 9809 fluorescence")
        << QStringLiteral("ref-valence1-fluo.dat") << 8342.0;
    QTest::newRow("valence 2, 9809 transmission")
        << QStringLiteral("ref-valence2-9809.dat") << 8346.0;
    QTest::newRow("valence 3, table with header") << QStringLiteral("ref-valence3.dat") << 8350.0;
    // The target mixes valence 2 and valence 3 as 35 to 65, so its edge is expected at 0.35 x 8346
    // + 0.65 x 8350 = 8348.6 eV.
    QTest::newRow("target") << QStringLiteral("target.dat") << 8348.6;
}

void TestExamples::spectraRead()
{
    QFETCH(QString, name);
    QFETCH(double, edge);
    const std::unique_ptr<AMutE> s = spectrum(name);
    QVERIFY(s);
    QVERIFY(s->valid);
    // Whatever the format of the file, the same 423 points from 8150 to 8800 eV must come out.
    QCOMPARE(s->points.size(), 423);
    QVERIFY2(std::abs(s->energyMin - 8150.0) < 1e-3, qPrintable(QString::number(s->energyMin)));
    QVERIFY2(std::abs(s->energyMax - 8800.0) < 1e-3, qPrintable(QString::number(s->energyMax)));
    const double found = s->findEdge();
    qInfo("%s: edge found at %.2f eV, edge jump %.4f", qPrintable(name), found, s->edgeJump());
    // The allowed 3 eV are less than the 4 eV between neighbouring valences, so landing on the
    // next valence's edge step fails.
    QVERIFY2(std::abs(found - edge) <= 3.0, qPrintable(QString::number(found)));
    // Nothing but the pre-edge curve below the edge: the fitted curve passes through the points.
    for (int i = 0; i < s->points.size() && s->points.at(i).energy < 8300.0; ++i)
        QVERIFY(std::abs(s->value(MuSubPre, i)) < 1e-4 * s->edgeJump());
}

void TestExamples::textMapsRead_data()
{
    QTest::addColumn<int>("point");
    QTest::addColumn<QString>("energy");
    QTest::addColumn<bool>("columnMapped");
    // The energies as the map headers are expected to give them; the test compares the one read
    // with this text and with Energies. The last three maps differ in how their header starts.
    const std::array<const char*, 6> texts{"8313", "8381", "8390", "8404.5", "8460", "8475"};
    for (int p = 0; p < 6; ++p)
        QTest::newRow(MapNames[p]) << p << QString::fromLatin1(texts[p]) << (p >= 3);
}

void TestExamples::textMapsRead()
{
    QFETCH(int, point);
    QFETCH(QString, energy);
    QFETCH(bool, columnMapped);
    const std::unique_ptr<A2DData> map =
        textMap(QLatin1String(MapNames[point]) + QStringLiteral(".dat"));
    QVERIFY(map);
    QVERIFY(map->hasMap());
    QCOMPARE(map->width, MapSize);
    QCOMPARE(map->height, MapSize);
    QCOMPARE(map->pixelCount(), Pixels);
    QCOMPARE(map->headerEnergy, energy.toDouble());
    QCOMPARE(map->headerEnergy, Energies[point]);
    // Checked both ways: the mark must stand in the first header line of maps 4 to 6 and must be
    // missing from maps 1 to 3.
    QCOMPARE(map->headerLines.first().startsWith(QLatin1String("# 2003901")), columnMapped);
    // The coordinates are the columns and rows (and not stored); every pixel absorbs.
    QVERIFY(map->x.empty() && map->y.empty());
    for (int i = 0; i < Pixels; ++i) {
        QCOMPARE(map->xAt(i), double(i % MapSize));
        QCOMPARE(map->yAt(i), double(i / MapSize));
        QVERIFY(map->muT(i) > 0.0);
    }
}

// Each map exists as text and as .2dp. TDData0 reads the second for its identifier and flags,
// A2DData for the absorption, which must match the text map pixel by pixel within 1e-6.
void TestExamples::dataMapsAgreeWithTextMaps()
{
    for (int p = 0; p < 6; ++p) {
        const std::unique_ptr<A2DData> text =
            textMap(QLatin1String(MapNames[p]) + QStringLiteral(".dat"));
        QVERIFY(text);
        const QString path = dataFile(QLatin1String(MapNames[p]) + QStringLiteral(".2dp"));
        TDData0 file;
        QVERIFY(file.read(path));
        QCOMPARE(file.dataId,
                 QStringLiteral("zela example map %1, mu*t at %2 eV").arg(p + 1).arg(Energies[p]));
        QVERIFY(!file.validFlags.contains(false));
        A2DData data;
        QVERIFY(data.read2dData(path));
        QCOMPARE(data.width, MapSize);
        QCOMPARE(data.height, MapSize);
        QCOMPARE(data.pixelCount(), Pixels);
        for (int i = 0; i < Pixels; ++i) {
            QVERIFY2(std::abs(data.muT(i) - text->muT(i)) < 1e-6,
                     qPrintable(QStringLiteral("%1 pixel %2").arg(MapNames[p]).arg(i)));
        }
    }
}

// The same mixture has to come out whichever edge the background ranges are placed around.
void TestExamples::targetIsTheKnownMixture_data()
{
    QTest::addColumn<QString>("edgeOf");
    QTest::newRow("default edge 8350 eV") << QString();
    QTest::newRow("edge found in the valence-0 reference") << QStringLiteral("ref-valence0.dat");
    QTest::newRow("edge found in the valence-3 reference") << QStringLiteral("ref-valence3.dat");
}

void TestExamples::targetIsTheKnownMixture()
{
    QFETCH(QString, edgeOf);
    const double edge = edgeEnergy(edgeOf);
    const Fit fit(edge);
    QVERIFY(fit.isValid());
    // The target gets the same edge as the references in Fit, so that the same ranges apply to the
    // signal and to the columns it is fitted with.
    const std::unique_ptr<AMutE> target = spectrum(QStringLiteral("target.dat"), edge);
    QVERIFY(target);
    std::vector<double> t;
    for (double e : Energies)
        t.push_back(target->valueAt(MuSubPre, e));
    // The valence expected is the weighted mean of the references: 0.35 x 2 + 0.65 x 3 = 2.65.
    const auto [valence, amount] = fit(t);
    qInfo("target, edge %.2f eV: valence %.4f, amount %.4f", edge, valence, amount);
    // 35 % valence 2 and 65 % valence 3, edge jump 0.8.
    QVERIFY2(std::abs(valence - 2.65) < 0.003, qPrintable(QString::number(valence)));
    QVERIFY2(std::abs(amount - 0.8) < 0.003, qPrintable(QString::number(amount)));
}

void TestExamples::fitRecoversTheValenceMap_data()
{
    QTest::addColumn<QString>("edgeOf");
    QTest::addColumn<bool>("textMaps");
    QTest::newRow("text maps, default edge 8350 eV") << QString() << true;
    QTest::newRow("2dData maps, default edge 8350 eV") << QString() << false;
    QTest::newRow("text maps, edge found in the valence-0 reference")
        << QStringLiteral("ref-valence0.dat") << true;
    QTest::newRow("text maps, edge found in the valence-3 reference")
        << QStringLiteral("ref-valence3.dat") << true;
}

// Fits each of the 4096 pixels and judges the errors twice: as they are, and divided by the noise
// expected for that pixel. The solver is built once, but a pixel takes 13 fits, one for the result
// and twelve in noiseOf.
void TestExamples::fitRecoversTheValenceMap()
{
    QFETCH(QString, edgeOf);
    QFETCH(bool, textMaps);
    const Fit fit(edgeEnergy(edgeOf));
    QVERIFY(fit.isValid());
    std::vector<std::unique_ptr<A2DData>> maps;
    // The maps are loaded in the order of Energies, because the signal of a pixel is collected in
    // this order.
    for (const char* name : MapNames) {
        if (textMaps) {
            maps.push_back(textMap(QLatin1String(name) + QStringLiteral(".dat")));
        } else {
            maps.push_back(std::make_unique<A2DData>());
            QVERIFY(
                maps.back()->read2dData(dataFile(QLatin1String(name) + QStringLiteral(".2dp"))));
        }
        QVERIFY(maps.back());
    }
    const std::vector<double> valences = truth(QStringLiteral("truth-valence.txt"));
    const std::vector<double> amounts = truth(QStringLiteral("truth-amount.txt"));
    // A truth file that is missing or out of order gives an empty list and stops the test here,
    // before the loop indexes it.
    QCOMPARE(int(valences.size()), Pixels);
    QCOMPARE(int(amounts.size()), Pixels);

    // Errors against the truth, also in units of each pixel's own noise (the fit's sensitivity
    // to the noise of the maps).
    std::vector<double> dv, dt, zv, zt;
    double discSum = 0.0;
    int discCount = 0;
    for (int i = 0; i < Pixels; ++i) {
        std::vector<double> t;
        for (const auto& map : maps)
            t.push_back(map->muT(i));
        const auto [valence, amount] = fit(t);
        const auto [sv, st] = fit.noiseOf(t);
        dv.push_back(valence - valences[i]);
        dt.push_back(amount - amounts[i]);
        // An error of 0.03 where the noise is 0.02 counts as 1.5. If the fit adds nothing to the
        // noise, these numbers have a mean near 0 and an rms near 1.
        zv.push_back(dv.back() / sv);
        zt.push_back(dt.back() / st);
        const int dx = i % MapSize - 44;
        const int dy = i / MapSize - 22;
        // A disc of radius 10 around pixel (44, 22), 317 pixels in all, where the mean valence
        // must be 2.0.
        if (dx * dx + dy * dy <= 100) {
            discSum += valence;
            ++discCount;
        }
    }
    const Stats v = stats(dv), t = stats(dt), nv = stats(zv), nt = stats(zt);
    qInfo("valence error: mean %.4f rms %.4f max %.4f; in noise units mean %.3f rms %.3f max %.2f",
          v.mean, v.rms, v.maxAbs, nv.mean, nv.rms, nv.maxAbs);
    qInfo("amount error: mean %.4f rms %.4f max %.4f; in noise units mean %.3f rms %.3f max %.2f",
          t.mean, t.rms, t.maxAbs, nt.mean, nt.rms, nt.maxAbs);

    // The errors are the noise and nothing else: no bias beyond a small part of the noise, and
    // a spread that is the noise's.
    QVERIFY2(std::abs(nv.mean) < 0.1, qPrintable(QString::number(nv.mean)));
    // Over 4096 pixels the rms of pure noise stays within about 0.01 of 1, so the limits leave
    // room; a value outside them means that the fit adds an error of its own or that MapNoise does
    // not match the maps.
    QVERIFY2(nv.rms > 0.9 && nv.rms < 1.1, qPrintable(QString::number(nv.rms)));
    // For normal noise, one of 4096 values beyond 5 is expected in about one set out of 400.
    QVERIFY2(nv.maxAbs < 5.0, qPrintable(QString::number(nv.maxAbs)));
    QVERIFY2(std::abs(nt.mean) < 0.5, qPrintable(QString::number(nt.mean)));
    QVERIFY2(nt.rms > 0.9 && nt.rms < 1.2, qPrintable(QString::number(nt.rms)));
    // A little noise: the valence map shows its shape clearly.
    QVERIFY2(v.rms < 0.035, qPrintable(QString::number(v.rms)));
    QVERIFY2(std::abs(v.mean) < 0.003, qPrintable(QString::number(v.mean)));
    QVERIFY2(std::abs(t.mean) < 0.003, qPrintable(QString::number(t.mean)));
    QVERIFY(discCount > 300);
    // The mean of over 300 pixels is far less noisy than one pixel: an rms of 0.035 shrinks to
    // about 0.002, which is why this limit can be so narrow.
    QVERIFY2(std::abs(discSum / discCount - 2.0) < 0.005,
             qPrintable(QString::number(discSum / discCount)));
}

QTEST_GUILESS_MAIN(TestExamples)
#include "tst_examples.moc"
