#include "data/tddata0.h"
#include "stack/hdf5mapwriter.h"
#include "stack/hdf5sandbox.h"
#include "stack/stackreader.h"
#include "stack/tiffmapwriter.h"
#include "tests/stack/stackfixtures.h"

#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <sys/stat.h>

#include <QDir>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>

using fixture::Energies;
using fixture::Height;
using fixture::Sample;
using fixture::Width;

class TestStackReader : public QObject
{
    Q_OBJECT

private slots:
    void tiffSampleKinds_data();
    void tiffSampleKinds();
    void tiffIntensity_data();
    void tiffIntensity();
    void tiffTransmission();
    void tiffPerEnergyFiles();
    void energyListFiles();
    void keV();
    void orientation();
    void dataExchange();
    void dataExchangeAsAbsorbance();
    void imgXanes();
    void nexus();
    void datasetPaths();
    void hdf5SampleKinds_data();
    void hdf5SampleKinds();
    void notPositiveIsNaN();
    void intensityAcrossTheRange();
    void refusals_data();
    void refusals();
    void notEnoughMemory();
    void refusalsAreTranslated();
    void signalNames();
    void frameTargets_data();
    void frameTargets();
    void framesNotChosenAreNotRead();
    void hostileHdf5Files();
    void layoutDatasetsNamedKeepFlatAndDark();
    void bandsAreTheStacksRows_data();
    void bandsAreTheStacksRows();
};

// The stack library keeps its own copy of the map limit, not to depend on the widget library.
static_assert(ImageStack::MaxPixels == TDData0::MaxPixels, "one pixel limit for every map");

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

using Want = std::function<double(int k, int x, int y)>;

// Every pixel of s against want within tol (NaN where want is NaN); the first difference goes
// to where.
bool matches(const ImageStack& s, const Want& want, double tol, QString& where,
             int frames = Energies)
{
    if (s.count() != frames || s.width != Width || s.height != Height ||
        s.values.size() != size_t(frames) * Width * Height) {
        where = QStringLiteral("%1 frames of %2 x %3").arg(s.count()).arg(s.width).arg(s.height);
        return false;
    }
    for (int k = 0; k < frames; ++k) {
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const double got = s.at(k, x, y);
                const double w = want(k, x, y);
                const bool ok =
                    std::isnan(w) ? std::isnan(got) : (got == w || std::abs(got - w) <= tol);
                if (!ok) {
                    where = QStringLiteral("frame %1 (%2, %3): %4, not %5")
                                .arg(k)
                                .arg(x)
                                .arg(y)
                                .arg(got, 0, 'g', 17)
                                .arg(w, 0, 'g', 17);
                    return false;
                }
            }
        }
    }
    return true;
}

QList<double> stackEnergies(int n = Energies)
{
    QList<double> e;
    for (int k = 0; k < n; ++k)
        e.append(fixture::energy(k));
    return e;
}

// A sample as the file keeps it: integers rounded, floats to their precision.
double stored(Sample s, double v)
{
    switch (s) {
    case Sample::F32:
        return double(float(v));
    case Sample::F64:
        return v;
    default:
        return double(std::llround(v));
    }
}

// A value of kind s for pattern p = 0 … 99 that spans much of the kind's range.
double patternValue(Sample s, int p)
{
    switch (s) {
    case Sample::U8:
        return p + 150;
    case Sample::I8:
        return p - 120;
    case Sample::U16:
        return 65500 - 7 * p;
    case Sample::I16:
        return -32000 + 600 * p;
    case Sample::U32:
        return 4000000000.0 - 1000.0 * p;
    case Sample::I32:
        return -2000000000.0 + 40000000.0 * p;
    case Sample::F32:
        return (p - 50) * 0.25;
    case Sample::F64:
        return (p - 50) * 1e-3 + 1e10;
    }
    return p;
}

int pattern(int k, int c, int r)
{
    return (k * 7 + c * 3 + r * 11) % 100;
}

// A result holding something, to see that a refusal leaves it alone.
StackResult occupied()
{
    StackResult r;
    r.stack.energies = {1.0};
    r.stack.width = 1;
    r.stack.height = 1;
    r.stack.values = {42.0};
    r.notes = QStringList{"old"};
    return r;
}

bool untouched(const StackResult& r)
{
    return r.stack.energies == QList<double>{1.0} && r.stack.width == 1 && r.stack.height == 1 &&
           r.stack.values == std::vector<double>{42.0} && r.notes == QStringList{"old"};
}

// An HDF5 file written by a function, then closed.
bool writeHdf5(const QString& path, const std::function<bool(hid_t)>& fill)
{
    const hid_t f =
        H5Fcreate(QFile::encodeName(path).constData(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    if (f < 0)
        return false;
    const bool ok = fill(f);
    H5Fclose(f);
    return ok;
}

// An HDF5 file changed by a function, then closed.
bool editHdf5(const QString& path, const std::function<bool(hid_t)>& change)
{
    const hid_t f = H5Fopen(QFile::encodeName(path).constData(), H5F_ACC_RDWR, H5P_DEFAULT);
    if (f < 0)
        return false;
    const bool ok = change(f);
    H5Fclose(f);
    return ok;
}

fixture::TiffLayout layoutOf(Sample s, int rowsPerStrip, int tile, bool bigEndian, int compression)
{
    fixture::TiffLayout l;
    l.sample = s;
    l.rowsPerStrip = rowsPerStrip;
    l.tile = tile;
    l.bigEndian = bigEndian;
    l.compression = compression;
    return l;
}

std::vector<hsize_t> dims3(int n, int h = Height, int w = Width)
{
    return {hsize_t(n), hsize_t(h), hsize_t(w)};
}
} // namespace

void TestStackReader::tiffSampleKinds_data()
{
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("rowsPerStrip");
    QTest::addColumn<int>("tile");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<int>("compression");

    const struct
    {
        const char* name;
        Sample s;
    } kinds[] = {{"u8", Sample::U8},   {"i8", Sample::I8},   {"u16", Sample::U16},
                 {"i16", Sample::I16}, {"u32", Sample::U32}, {"i32", Sample::I32},
                 {"f32", Sample::F32}, {"f64", Sample::F64}};
    for (const auto& k : kinds)
        QTest::newRow(k.name) << int(k.s) << 0 << 0 << false << COMPRESSION_NONE;
    QTest::newRow("u16 strips of 5 rows")
        << int(Sample::U16) << 5 << 0 << false << COMPRESSION_NONE;
    QTest::newRow("i16 big-endian") << int(Sample::I16) << 3 << 0 << true << COMPRESSION_NONE;
    QTest::newRow("i32 big-endian") << int(Sample::I32) << 0 << 0 << true << COMPRESSION_NONE;
    QTest::newRow("f32 big-endian tiles")
        << int(Sample::F32) << 0 << 16 << true << COMPRESSION_NONE;
    QTest::newRow("f64 big-endian") << int(Sample::F64) << 7 << 0 << true << COMPRESSION_NONE;
    QTest::newRow("u8 tiles") << int(Sample::U8) << 0 << 16 << false << COMPRESSION_NONE;
    QTest::newRow("u16 LZW") << int(Sample::U16) << 4 << 0 << false << COMPRESSION_LZW;
    QTest::newRow("f32 deflate tiles")
        << int(Sample::F32) << 0 << 16 << false << COMPRESSION_ADOBE_DEFLATE;
}

// Absorbance is taken as it is: every kind of sample arrives with its value.
void TestStackReader::tiffSampleKinds()
{
    QFETCH(int, sample);
    QFETCH(int, rowsPerStrip);
    QFETCH(int, tile);
    QFETCH(bool, bigEndian);
    QFETCH(int, compression);

    const Sample s = Sample(sample);
    QTemporaryDir dir;
    const fixture::TiffLayout l = layoutOf(s, rowsPerStrip, tile, bigEndian, compression);
    const QString tif = dir.filePath("stack.tif");
    QVERIFY(fixture::writeTiff(
        tif, Energies, [s](int k, int c, int r) { return patternValue(s, pattern(k, c, r)); }, l));
    QVERIFY(fixture::writeEnergyList(dir.filePath("stack.txt"), Energies));

    StackRequest request;
    request.files = {tif};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.layout, StackLayout::TiffPages);
    QCOMPARE(result.signal, StackSignal::Absorbance);
    QCOMPARE(result.stack.energies, stackEnergies());
    QVERIFY(result.notes.isEmpty());
    QString where;
    QVERIFY2(matches(
                 result.stack,
                 [s](int k, int x, int y) {
                     return stored(s, patternValue(s, pattern(k, x, fixture::fileRow(y))));
                 },
                 0, where),
             qPrintable(where));
}

void TestStackReader::tiffIntensity_data()
{
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("flatPages"); // 1, one per energy, or another count (averaged)
    QTest::addColumn<bool>("withDark");
    QTest::addColumn<int>("tile");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<double>("tol"); // from the known absorbance

    QTest::newRow("u16, one flat and dark") << int(Sample::U16) << 1 << true << 0 << false << 1e-4;
    QTest::newRow("u16, a flat per energy")
        << int(Sample::U16) << Energies << true << 0 << false << 1e-4;
    QTest::newRow("u16, three flats averaged")
        << int(Sample::U16) << 3 << true << 0 << false << 1e-4;
    QTest::newRow("u32 big-endian tiles, no dark")
        << int(Sample::U32) << 1 << false << 16 << true << 1e-4;
    QTest::newRow("f32 tiles, flat per energy")
        << int(Sample::F32) << Energies << true << 16 << false << 1e-6;
    QTest::newRow("f64, no dark") << int(Sample::F64) << 1 << false << 0 << false << 1e-13;
}

// Intensities with flat (and dark) become −ln((I − D)/(F − D)).
void TestStackReader::tiffIntensity()
{
    QFETCH(int, sample);
    QFETCH(int, flatPages);
    QFETCH(bool, withDark);
    QFETCH(int, tile);
    QFETCH(bool, bigEndian);
    QFETCH(double, tol);

    const Sample s = Sample(sample);
    const bool perEnergy = flatPages == Energies;
    // Flat j at (x, y): per energy scaled, else spread around the flat so that the average
    // of stored integers is the flat itself.
    const auto flatOf = [=](int j, int x, int y) {
        if (perEnergy)
            return fixture::flat(x, y) * (1 + 0.01 * j);
        return fixture::flat(x, y) + (flatPages == 1 ? 0.0 : 30.0 * (j - 1));
    };
    const auto darkOf = [=](int x, int y) {
        return withDark ? fixture::dark(x, y) : 0.0;
    };
    // The flat an energy is divided by, as the files hold it.
    const auto flatFor = [=](int k, int x, int y) {
        return perEnergy ? stored(s, flatOf(k, x, y)) : fixture::flat(x, y);
    };
    const auto rawI = [=](int k, int x, int y) {
        return fixture::intensity(fixture::absorbance(k, x, y),
                                  perEnergy ? flatOf(k, x, y) : fixture::flat(x, y), darkOf(x, y));
    };

    QTemporaryDir dir;
    fixture::TiffLayout l;
    l.sample = s;
    l.tile = tile;
    l.bigEndian = bigEndian;
    const QString tif = dir.filePath("stack.tif");
    const QString flatTif = dir.filePath("flat.tif");
    const QString darkTif = dir.filePath("dark.tif");
    using fixture::fileRow;
    QVERIFY(fixture::writeTiff(
        tif, Energies, [&](int k, int c, int r) { return rawI(k, c, fileRow(r)); }, l));
    QVERIFY(fixture::writeTiff(
        flatTif, flatPages, [&](int j, int c, int r) { return flatOf(j, c, fileRow(r)); }, l));
    if (withDark)
        QVERIFY(fixture::writeTiff(
            darkTif, 1, [&](int, int c, int r) { return darkOf(c, fileRow(r)); }, l));
    QVERIFY(fixture::writeEnergyList(dir.filePath("stack.txt"), Energies));

    StackRequest request;
    request.files = {tif};
    request.flatFiles = {flatTif};
    // Flats of another count than one or one per energy are averaged only when said to be
    // exposures.
    request.flatAverage = flatPages != 1 && !perEnergy;
    if (withDark)
        request.darkFiles = {darkTif};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.signal, StackSignal::Intensity); // the default with a flat
    QCOMPARE(result.notes, flatPages == 1 || perEnergy
                               ? QStringList()
                               : QStringList{"3 flat images of flat.tif averaged into one"});
    QString where;
    // Exactly the formula on the values the files hold ...
    QVERIFY2(matches(
                 result.stack,
                 [&](int k, int x, int y) {
                     const double d = darkOf(x, y);
                     return -std::log((stored(s, rawI(k, x, y)) - d) / (flatFor(k, x, y) - d));
                 },
                 1e-12, where),
             qPrintable(where));
    // ... which is the absorbance they were made from, up to the samples' rounding.
    QVERIFY2(matches(result.stack, fixture::absorbance, tol, where), qPrintable(where));
}

void TestStackReader::tiffTransmission()
{
    QTemporaryDir dir;
    fixture::TiffLayout l;
    l.sample = Sample::F64;
    const QString tif = dir.filePath("t.tif");
    QVERIFY(fixture::writeTiff(
        tif, Energies,
        [](int k, int c, int r) {
            return std::exp(-fixture::absorbance(k, c, fixture::fileRow(r)));
        },
        l));
    QVERIFY(fixture::writeEnergyList(dir.filePath("t.txt"), Energies));
    StackRequest request;
    request.files = {tif};
    request.signal = StackSignal::Transmission;
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.signal, StackSignal::Transmission);
    QString where;
    QVERIFY2(matches(result.stack, fixture::absorbance, 1e-14, where), qPrintable(where));
}

// One TIFF per energy, the energies in the names, the files in the order given.
void TestStackReader::tiffPerEnergyFiles()
{
    QTemporaryDir dir;
    using fixture::fileRow;
    QStringList files;
    for (int k = Energies - 1; k >= 0; --k) {
        const QString name =
            dir.filePath(QStringLiteral("s%1_%2eV.tif").arg(k).arg(fixture::energy(k)));
        QVERIFY(fixture::writeTiff(name, 1, [k](int, int c, int r) {
            const int y = fileRow(r);
            return fixture::intensity(fixture::absorbance(k, c, y), fixture::flat(c, y),
                                      fixture::dark(c, y));
        }));
        files.append(name);
    }
    const QString flatTif = dir.filePath("flat.tif");
    const QString darkTif = dir.filePath("dark.tif");
    QVERIFY(fixture::writeTiff(flatTif, 1,
                               [](int, int c, int r) { return fixture::flat(c, fileRow(r)); }));
    QVERIFY(fixture::writeTiff(darkTif, 1,
                               [](int, int c, int r) { return fixture::dark(c, fileRow(r)); }));

    StackRequest request;
    request.files = files;
    request.flatFiles = {flatTif};
    request.darkFiles = {darkTif};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QList<double> reversed = stackEnergies();
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(result.stack.energies, reversed);
    QString where;
    QVERIFY2(matches(
                 result.stack,
                 [](int k, int x, int y) { return fixture::absorbance(Energies - 1 - k, x, y); },
                 1e-4, where),
             qPrintable(where));
}

// The stack's base name with .txt by default; a list given replaces it and the names.
void TestStackReader::energyListFiles()
{
    QTemporaryDir dir;
    const QString tif = dir.filePath("scan.2.tif");
    QVERIFY(fixture::writeTiff(tif, Energies, [](int k, int, int) { return k; }));
    QVERIFY(fixture::writeEnergyList(dir.filePath("scan.2.txt"), Energies));
    QVERIFY(fixture::writeText(
        dir.filePath("other.txt"),
        "* other\n8000\n8001\n8002\n8003\n8004\n8005\n8006\n8007\n8008\n8009\n"));
    StackRequest request;
    request.files = {tif};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.stack.energies, stackEnergies());
    request.energyFile = dir.filePath("other.txt");
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.stack.energies.first(), 8000.0);
    QCOMPARE(result.stack.energies.last(), 8009.0);

    // A single-page file with the energy in its name, but a list beside it: the list wins.
    const QString one = dir.filePath("one_7300eV.tif");
    QVERIFY(fixture::writeTiff(one, 1, [](int, int, int) { return 1; }));
    QVERIFY(fixture::writeText(dir.filePath("one_7300eV.txt"), "7301\n"));
    request = {};
    request.files = {one};
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.stack.energies, QList<double>{7301});
    QFile::remove(dir.filePath("one_7300eV.txt"));
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.stack.energies, QList<double>{7300});
}

void TestStackReader::keV()
{
    QTemporaryDir dir;
    const QString tif = dir.filePath("k.tif");
    QVERIFY(fixture::writeTiff(tif, Energies, [](int k, int, int) { return k; }));
    QVERIFY(fixture::writeEnergyList(dir.filePath("k.txt"), Energies, 0.001));
    StackRequest request;
    request.files = {tif};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.notes, QStringList{"energies of k.txt read as keV"});
    QCOMPARE(result.stack.energies.size(), Energies);
    for (int k = 0; k < Energies; ++k)
        QVERIFY(std::abs(result.stack.energies[k] - fixture::energy(k)) < 1e-9);
}

// A TIFF's top-left pixel is the top-left of the map as the panels draw it, and maps written
// back lie exactly on the image they came from.
void TestStackReader::orientation()
{
    QTemporaryDir dir;
    const QString tif = dir.filePath("o_7100eV.tif");
    fixture::TiffLayout l;
    l.sample = Sample::F32;
    const auto pixel = [](int c, int r) {
        return c == 0 && r == 0 ? 1000.0f : float(c) + 0.03125f * float(r * r);
    };
    QVERIFY(fixture::writeTiff(
        tif, 1, [&](int, int c, int r) { return pixel(c, r); }, l));
    StackRequest request;
    request.files = {tif};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    const ImageStack& s = result.stack;
    QCOMPARE(s.at(0, 0, Height - 1), 1000.0);
    QCOMPARE(s.at(0, 0, 0), double(pixel(0, Height - 1)));
    QCOMPARE(s.at(0, Width - 1, Height - 1), double(pixel(Width - 1, 0)));

    const MapView map{"map", s.width, s.height, s.frame(0), 1, QString()};
    const QString out = dir.filePath("back.tif");
    QVERIFY2(TiffMapWriter::write(map, out, error), qPrintable(error));
    int w = 0;
    int h = 0;
    std::vector<float> back;
    QVERIFY(fixture::readFloatTiff(out, w, h, back));
    QCOMPARE(w, Width);
    QCOMPARE(h, Height);
    const QString h5 = dir.filePath("back.h5");
    QVERIFY2(Hdf5MapWriter::write({map}, MapSetInfo{}, h5, error), qPrintable(error));
    std::vector<hsize_t> dims;
    std::vector<float> dataset;
    QVERIFY(fixture::readFloatDataset(h5, "/maps/map", dims, dataset));
    QCOMPARE(dims, (std::vector<hsize_t>{Height, Width}));
    for (int r = 0; r < Height; ++r) {
        for (int c = 0; c < Width; ++c) {
            QCOMPARE(back[size_t(r) * Width + c], pixel(c, r));
            QCOMPARE(dataset[size_t(r) * Width + c], pixel(c, r));
        }
    }
}

namespace {
// Marks the first axis of dataset path as exposures.
bool exposures(hid_t file, const char* path)
{
    const hid_t d = H5Dopen2(file, path, H5P_DEFAULT);
    const bool ok = d >= 0 && fixture::stringAttribute(d, "axes", "exposure:y:x");
    H5Dclose(d);
    return ok;
}
} // namespace

void TestStackReader::dataExchange()
{
    QTemporaryDir dir;
    const QString h5 = dir.filePath("de.h5");
    using fixture::fileRow;
    const auto rawI = [](int k, int c, int r) {
        const int y = fileRow(r);
        return std::round(fixture::intensity(fixture::absorbance(k, c, y), fixture::flat(c, y),
                                             fixture::dark(c, y)));
    };
    QVERIFY(writeHdf5(h5, [&](hid_t f) {
        return fixture::writeDataset(f, "/exchange/data", H5T_STD_U16LE, dims3(Energies),
                                     fixture::frames(Energies, rawI)) &&
               // Three whites and two darks around the flat and the dark: averaged, exactly them.
               fixture::writeDataset(f, "/exchange/data_white", H5T_STD_U16LE, dims3(3),
                                     fixture::frames(3,
                                                     [](int j, int c, int r) {
                                                         return fixture::flat(c, fileRow(r)) +
                                                                30.0 * (j - 1);
                                                     })) &&
               fixture::writeDataset(f, "/exchange/data_dark", H5T_STD_U16LE, dims3(2),
                                     fixture::frames(2,
                                                     [](int j, int c, int r) {
                                                         return fixture::dark(c, fileRow(r)) +
                                                                (j == 0 ? -1 : 1);
                                                     })) &&
               fixture::writeDataset(f, "/exchange/energy", H5T_IEEE_F64LE, {hsize_t(Energies)},
                                     fixture::energyValues(Energies, 0.001)) &&
               // The file says the whites and darks are exposures.
               exposures(f, "/exchange/data_white") && exposures(f, "/exchange/data_dark");
    }));
    StackRequest request;
    request.files = {h5};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.layout, StackLayout::DataExchange);
    QCOMPARE(result.signal, StackSignal::Intensity);
    QCOMPARE(result.notes, (QStringList{"energies of de.h5 read as keV",
                                        "3 flat images of de.h5:/exchange/data_white averaged "
                                        "into one",
                                        "2 dark images of de.h5:/exchange/data_dark averaged into "
                                        "one"}));
    for (int k = 0; k < Energies; ++k)
        QVERIFY(std::abs(result.stack.energies[k] - fixture::energy(k)) < 1e-9);
    QString where;
    QVERIFY2(matches(
                 result.stack,
                 [&](int k, int x, int y) {
                     const double d = fixture::dark(x, y);
                     return -std::log((rawI(k, x, fileRow(y)) - d) / (fixture::flat(x, y) - d));
                 },
                 1e-12, where),
             qPrintable(where));
    QVERIFY2(matches(result.stack, fixture::absorbance, 1e-4, where), qPrintable(where));
}

// The stated kind wins over the layout's default: the data as they are, white and dark unused.
void TestStackReader::dataExchangeAsAbsorbance()
{
    QTemporaryDir dir;
    const QString h5 = dir.filePath("de.h5");
    const auto value = [](int k, int c, int r) {
        return double(pattern(k, c, r));
    };
    QVERIFY(writeHdf5(h5, [&](hid_t f) {
        return fixture::writeDataset(f, "/exchange/data", H5T_IEEE_F32LE, dims3(Energies),
                                     fixture::frames(Energies, value)) &&
               fixture::writeDataset(f, "/exchange/data_white", H5T_STD_U16LE, dims3(3, 2, 2),
                                     std::vector<double>(12, 1.0)) &&
               fixture::writeDataset(f, "/exchange/energy", H5T_IEEE_F64LE, {hsize_t(Energies)},
                                     fixture::energyValues(Energies));
    }));
    StackRequest request;
    request.files = {h5};
    request.signal = StackSignal::Absorbance;
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.signal, StackSignal::Absorbance);
    QVERIFY(result.notes.isEmpty());
    QString where;
    QVERIFY2(matches(
                 result.stack,
                 [&](int k, int x, int y) { return value(k, x, fixture::fileRow(y)); }, 0, where),
             qPrintable(where));
}

void TestStackReader::imgXanes()
{
    QTemporaryDir dir;
    const QString h5 = dir.filePath("x.h5");
    using fixture::fileRow;
    const auto flatK = [](int k, int c, int r) {
        return double(float(fixture::flat(c, fileRow(r)) * (1 + 0.02 * k)));
    };
    const auto darkF = [](int c, int r) {
        return double(float(fixture::dark(c, fileRow(r))));
    };
    const auto rawI = [&](int k, int c, int r) {
        return double(float(fixture::intensity(fixture::absorbance(k, c, fileRow(r)),
                                               flatK(k, c, r), darkF(c, r))));
    };
    QVERIFY(writeHdf5(h5, [&](hid_t f) {
        return fixture::writeDataset(f, "/img_xanes", H5T_IEEE_F32LE, dims3(Energies),
                                     fixture::frames(Energies, rawI)) &&
               fixture::writeDataset(f, "/img_bkg", H5T_IEEE_F32LE, dims3(Energies),
                                     fixture::frames(Energies, flatK)) &&
               fixture::writeDataset(
                   f, "/img_dark", H5T_IEEE_F32LE, dims3(1),
                   fixture::frames(1, [&](int, int c, int r) { return darkF(c, r); })) &&
               fixture::writeDataset(f, "/X_eng", H5T_IEEE_F64LE, {hsize_t(Energies)},
                                     fixture::energyValues(Energies, 0.001));
    }));
    StackRequest request;
    request.files = {h5};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.layout, StackLayout::ImgXanes);
    QCOMPARE(result.signal, StackSignal::Intensity);
    QCOMPARE(result.notes, QStringList{"energies of x.h5 read as keV"});
    QString where;
    QVERIFY2(matches(
                 result.stack,
                 [&](int k, int x, int y) {
                     const int r = fileRow(y);
                     return -std::log((rawI(k, x, r) - darkF(x, r)) /
                                      (flatK(k, x, r) - darkF(x, r)));
                 },
                 1e-12, where),
             qPrintable(where));
    QVERIFY2(matches(result.stack, fixture::absorbance, 1e-5, where), qPrintable(where));
}

void TestStackReader::nexus()
{
    QTemporaryDir dir;
    const QString h5 = dir.filePath("nx.h5");
    const auto a = [](int k, int c, int r) {
        return fixture::absorbance(k, c, fixture::fileRow(r));
    };
    QVERIFY(writeHdf5(h5, [&](hid_t f) {
        bool ok = fixture::writeDataset(f, "/entry/plot/data", H5T_IEEE_F64LE, dims3(2),
                                        fixture::frames(2, a)) &&
                  fixture::writeDataset(f, "/entry/xanes/data", H5T_IEEE_F64LE, dims3(Energies),
                                        fixture::frames(Energies, a)) &&
                  fixture::writeDataset(f, "/entry/xanes/energy", H5T_IEEE_F64LE,
                                        {hsize_t(Energies)}, fixture::energyValues(Energies));
        // Both groups are NXdata, but the first in name order has no energy.
        for (const char* group : {"/entry", "/entry/plot", "/entry/xanes"}) {
            const hid_t g = H5Gopen2(f, group, H5P_DEFAULT);
            ok = ok && fixture::stringAttribute(
                           g, "NX_class", std::strcmp(group, "/entry") == 0 ? "NXentry" : "NXdata");
            H5Gclose(g);
        }
        return ok;
    }));
    StackRequest request;
    request.files = {h5};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.layout, StackLayout::NeXus);
    QCOMPARE(result.signal, StackSignal::Absorbance);
    QCOMPARE(result.stack.energies, stackEnergies());
    QString where;
    QVERIFY2(matches(result.stack, fixture::absorbance, 0, where), qPrintable(where));
}

void TestStackReader::datasetPaths()
{
    QTemporaryDir dir;
    const QString h5 = dir.filePath("p.h5");
    using fixture::fileRow;
    const auto t = [](int k, int c, int r) {
        return std::exp(-fixture::absorbance(k, c, fileRow(r)));
    };
    const auto rawI = [](int k, int c, int r) {
        const int y = fileRow(r);
        return fixture::intensity(fixture::absorbance(k, c, y), fixture::flat(c, y),
                                  fixture::dark(c, y));
    };
    QVERIFY(writeHdf5(h5, [&](hid_t f) {
        return fixture::writeDataset(f, "/scan/frames", H5T_IEEE_F64LE, dims3(Energies),
                                     fixture::frames(Energies, t)) &&
               fixture::writeDataset(f, "/scan/raw", H5T_IEEE_F64BE, dims3(Energies),
                                     fixture::frames(Energies, rawI)) &&
               // Flat and dark as single images (rank 2).
               fixture::writeDataset(
                   f, "/scan/i0", H5T_IEEE_F64LE, {Height, Width},
                   fixture::frames(
                       1, [](int, int c, int r) { return fixture::flat(c, fileRow(r)); })) &&
               fixture::writeDataset(
                   f, "/scan/d", H5T_STD_I32LE, {Height, Width},
                   fixture::frames(
                       1, [](int, int c, int r) { return fixture::dark(c, fileRow(r)); })) &&
               fixture::writeDataset(f, "/scan/e", H5T_STD_U32LE, {hsize_t(Energies)},
                                     fixture::energyValues(Energies));
    }));
    StackRequest request;
    request.files = {h5};
    request.dataset = "/scan/frames";
    request.energyDataset = "scan/e"; // from the root without the leading '/'
    request.signal = StackSignal::Transmission;
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.layout, StackLayout::DatasetPaths);
    QCOMPARE(result.stack.energies, stackEnergies());
    QString where;
    QVERIFY2(matches(result.stack, fixture::absorbance, 1e-14, where), qPrintable(where));

    request.dataset = "/scan/raw";
    request.flatDataset = "/scan/i0";
    request.darkDataset = "/scan/d";
    request.signal = StackSignal::LayoutDefault;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.signal, StackSignal::Intensity);
    QVERIFY2(matches(result.stack, fixture::absorbance, 1e-13, where), qPrintable(where));
}

void TestStackReader::hdf5SampleKinds_data()
{
    QTest::addColumn<qint64>("fileType");
    QTest::addColumn<int>("sample"); // the range of values it holds

    QTest::newRow("u8") << qint64(H5T_STD_U8LE) << int(Sample::U8);
    QTest::newRow("i8") << qint64(H5T_STD_I8LE) << int(Sample::I8);
    QTest::newRow("u16 big-endian") << qint64(H5T_STD_U16BE) << int(Sample::U16);
    QTest::newRow("i16") << qint64(H5T_STD_I16LE) << int(Sample::I16);
    QTest::newRow("u32") << qint64(H5T_STD_U32LE) << int(Sample::U32);
    QTest::newRow("i32 big-endian") << qint64(H5T_STD_I32BE) << int(Sample::I32);
    QTest::newRow("u64") << qint64(H5T_STD_U64LE) << int(Sample::U32);
    QTest::newRow("i64") << qint64(H5T_STD_I64LE) << int(Sample::I32);
    QTest::newRow("f32 big-endian") << qint64(H5T_IEEE_F32BE) << int(Sample::F32);
    QTest::newRow("f64") << qint64(H5T_IEEE_F64LE) << int(Sample::F64);
}

void TestStackReader::hdf5SampleKinds()
{
    QFETCH(qint64, fileType);
    QFETCH(int, sample);

    const Sample s = Sample(sample);
    const auto value = [s](int k, int c, int r) {
        return patternValue(s, pattern(k, c, r));
    };
    QTemporaryDir dir;
    const QString h5 = dir.filePath("k.h5");
    QVERIFY(writeHdf5(h5, [&](hid_t f) {
        return fixture::writeDataset(f, "/d", hid_t(fileType), dims3(Energies),
                                     fixture::frames(Energies, value)) &&
               fixture::writeDataset(f, "/e", H5T_IEEE_F64LE, {hsize_t(Energies)},
                                     fixture::energyValues(Energies));
    }));
    StackRequest request;
    request.files = {h5};
    request.dataset = "/d";
    request.energyDataset = "/e";
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QCOMPARE(result.signal, StackSignal::Absorbance);
    QString where;
    QVERIFY2(matches(
                 result.stack,
                 [&](int k, int x, int y) { return stored(s, value(k, x, fixture::fileRow(y))); },
                 0, where),
             qPrintable(where));
}

// Pixels whose ratio is not a positive finite number become NaN; absorbance is kept as it is.
void TestStackReader::notPositiveIsNaN()
{
    QTemporaryDir dir;
    using fixture::fileRow;
    const double D = 100;
    const double F = 1100;
    // Top row, column by column: I, F and what the pixel becomes.
    struct Pixel
    {
        double i, f, absorbance;
    };
    const Pixel special[] = {
        {D - 5, F, NaN},                 // I below the dark
        {D, F, NaN},                     // nothing through: ratio 0
        {600, D, NaN},                   // flat no brighter than the dark: ratio infinite
        {NaN, F, NaN},                   // no number
        {Inf, F, NaN},                   // infinite intensity
        {D - 10, D - 20, std::log(2.0)}, // both below the dark: a positive ratio, a value
        {600, F, std::log(2.0)},         // an ordinary pixel
    };
    const auto inTopRow = [&](int c, int r) {
        return r == 0 && c < int(std::size(special));
    };
    fixture::TiffLayout l;
    l.sample = Sample::F64;
    const QString tif = dir.filePath("i_7100eV.tif");
    const QString flatTif = dir.filePath("f.tif");
    const QString darkTif = dir.filePath("d.tif");
    QVERIFY(fixture::writeTiff(
        tif, 1, [&](int, int c, int r) { return inTopRow(c, r) ? special[c].i : 600.0; }, l));
    QVERIFY(fixture::writeTiff(
        flatTif, 1, [&](int, int c, int r) { return inTopRow(c, r) ? special[c].f : F; }, l));
    QVERIFY(fixture::writeTiff(
        darkTif, 1, [&](int, int, int) { return D; }, l));
    StackRequest request;
    request.files = {tif};
    request.flatFiles = {flatTif};
    request.darkFiles = {darkTif};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QString where;
    QVERIFY2(matches(
                 result.stack,
                 [&](int, int x, int y) {
                     return inTopRow(x, fileRow(y)) ? special[x].absorbance : std::log(2.0);
                 },
                 1e-15, where, 1),
             qPrintable(where));

    // Transmission: T = 0, T < 0 and T infinite are no absorbance; T = 2 is a negative one.
    const double t[] = {0, -0.5, Inf, NaN, 1, 2};
    const double a[] = {NaN, NaN, NaN, NaN, 0, -std::log(2.0)};
    QVERIFY(fixture::writeTiff(
        tif, 1, [&](int, int c, int r) { return r == 0 && c < 6 ? t[c] : 0.5; }, l));
    request.flatFiles.clear();
    request.darkFiles.clear();
    request.signal = StackSignal::Transmission;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QVERIFY2(matches(
                 result.stack,
                 [&](int, int x, int y) { return fileRow(y) == 0 && x < 6 ? a[x] : std::log(2.0); },
                 1e-15, where, 1),
             qPrintable(where));

    // Absorbance as it is, NaN and infinity included.
    request.signal = StackSignal::Absorbance;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QVERIFY(std::isnan(result.stack.at(0, 3, Height - 1)));
    QCOMPARE(result.stack.at(0, 2, Height - 1), Inf);
    QCOMPARE(result.stack.at(0, 1, Height - 1), -0.5);
}

// Counts from 1 to a million, integers and not, against flats of both kinds: the logarithm
// of the ratio within a few units in the last place, whichever way it is taken.
void TestStackReader::intensityAcrossTheRange()
{
    QTemporaryDir dir;
    fixture::TiffLayout l;
    l.sample = Sample::F64;
    const auto count = [](int c, int r) {
        const double v = std::pow(1e6, double(r * Width + c) / (Width * Height - 1));
        return c % 2 == 0 ? std::round(v) : v;
    };
    const auto flat = [](int c, int r) {
        return r < Height / 2 ? 65535.0 : 70001.25 + c;
    };
    const QString tif = dir.filePath("i_7100eV.tif");
    const QString flatTif = dir.filePath("f.tif");
    QVERIFY(fixture::writeTiff(
        tif, 1, [&](int, int c, int r) { return count(c, r); }, l));
    QVERIFY(fixture::writeTiff(
        flatTif, 1, [&](int, int c, int r) { return flat(c, r); }, l));
    StackRequest request;
    request.files = {tif};
    request.flatFiles = {flatTif};
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(request, result, error), qPrintable(error));
    QString where;
    QVERIFY2(matches(
                 result.stack,
                 [&](int, int x, int y) {
                     const int r = fixture::fileRow(y);
                     return -std::log(count(x, r) / flat(x, r));
                 },
                 1e-14, where, 1),
             qPrintable(where));
}

namespace {
// A refusal: the files it makes in dir and the request that reads them.
struct Refusal
{
    const char* name;
    std::function<bool(const QTemporaryDir& dir, StackRequest& r)> make;
    const char* message;
};

QString path(const QTemporaryDir& dir, const char* name)
{
    return dir.filePath(QString::fromLatin1(name));
}

// The number the HDF5 filter lzf is registered under.
const int LzfFilter = 32000;

// A plain stack.tif of intensities with stack.txt beside it.
bool plainTiff(const QTemporaryDir& dir, StackRequest& r, int pages = Energies)
{
    r.files = {path(dir, "stack.tif")};
    return fixture::writeTiff(r.files[0], pages, [](int k, int c, int) { return 1000 + k + c; }) &&
           fixture::writeEnergyList(path(dir, "stack.txt"), pages);
}

// s.h5 with /d (n frames, or the dimensions given) and /e (energies).
bool plainHdf5(const QTemporaryDir& dir, StackRequest& r, std::vector<hsize_t> dims = {},
               int energies = Energies)
{
    if (dims.empty())
        dims = dims3(Energies);
    r.files = {path(dir, "s.h5")};
    r.dataset = "/d";
    r.energyDataset = "/e";
    qint64 n = 1;
    for (hsize_t d : dims)
        n *= qint64(d);
    return writeHdf5(r.files[0], [&](hid_t f) {
        return fixture::writeDataset(f, "/d", H5T_STD_U16LE, dims, std::vector<double>(n, 7)) &&
               fixture::writeDataset(f, "/e", H5T_IEEE_F64LE, {hsize_t(energies)},
                                     fixture::energyValues(energies));
    });
}

const QList<Refusal>& refusalCases()
{
    static const QList<Refusal> cases = {
        {"no file", [](const QTemporaryDir&, StackRequest&) { return true; },
         "No stack file is given."},
        {"missing file",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.files = {path(dir, "none.tif")};
             return true;
         },
         "none.tif can't be opened."},
        {"missing flat",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.flatFiles = {path(dir, "flat.tif")};
             return plainTiff(dir, r);
         },
         "flat.tif can't be opened."},
        {"neither TIFF nor HDF5",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.files = {path(dir, "notes.txt")};
             return fixture::writeText(r.files[0], "7100 1.0\n");
         },
         "notes.txt is neither a TIFF nor an HDF5 file."},
        {"flat not a TIFF",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.flatFiles = {path(dir, "notes.txt")};
             return fixture::writeText(r.flatFiles[0], "1\n") && plainTiff(dir, r);
         },
         "notes.txt is not a TIFF file."},
        {"pages of different sizes",
         [](const QTemporaryDir& dir, StackRequest& r) {
             fixture::TiffLayout l;
             l.oddPage = 2;
             l.oddHeight = Height - 1;
             r.files = {path(dir, "sizes.tif")};
             return fixture::writeTiff(
                        r.files[0], Energies, [](int, int, int) { return 5; }, l) &&
                    fixture::writeEnergyList(path(dir, "sizes.txt"), Energies);
         },
         "Page 3 of sizes.tif is 24 x 15 pixels, but the first page is 24 x 16; the pages of a "
         "stack must all be of one size."},
        {"per-energy files of different sizes",
         [](const QTemporaryDir& dir, StackRequest& r) {
             fixture::TiffLayout l;
             l.width = Width + 2;
             r.files = {path(dir, "a_7100eV.tif"), path(dir, "b_7105eV.tif")};
             return fixture::writeTiff(r.files[0], 1, [](int, int, int) { return 5; }) &&
                    fixture::writeTiff(
                        r.files[1], 1, [](int, int, int) { return 5; }, l);
         },
         "Page 1 of b_7105eV.tif is 26 x 16 pixels, but the first page is 24 x 16; the pages of "
         "a stack must all be of one size."},
        {"fewer energies than pages",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainTiff(dir, r) &&
                    fixture::writeEnergyList(path(dir, "stack.txt"), Energies - 1);
         },
         "The stack stack.tif has 10 images, but stack.txt gives 9 energies."},
        {"more energies than frames",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainHdf5(dir, r, {}, Energies + 1);
         },
         "The stack s.h5 has 10 images, but s.h5 gives 11 energies."},
        {"stack dataset of rank 2",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainHdf5(dir, r, {Height, Width});
         },
         "Dataset /d of s.h5 has rank 2; a stack needs rank 3 (energy, row, column)."},
        {"stack dataset of rank 4",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainHdf5(dir, r, {Energies, 1, Height, Width});
         },
         "Dataset /d of s.h5 has rank 4; a stack needs rank 3 (energy, row, column)."},
        {"flat dataset of rank 1",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.flatDataset = "/e";
             return plainHdf5(dir, r);
         },
         "Dataset /e of s.h5 has rank 1; a flat or dark needs rank 2 (one image) or 3 (images, "
         "row, column)."},
        {"energy dataset of rank 3",
         [](const QTemporaryDir& dir, StackRequest& r) {
             const bool ok = plainHdf5(dir, r);
             r.energyDataset = "/d";
             return ok;
         },
         "Dataset /d of s.h5 has rank 3; energies need rank 1."},
        {"TIFF above the pixel limit",
         [](const QTemporaryDir& dir, StackRequest& r) {
             fixture::TiffLayout l;
             l.sample = Sample::U8;
             l.width = 4097;
             l.height = 4096;
             l.rowsPerStrip = 512;
             l.compression = COMPRESSION_ADOBE_DEFLATE;
             r.files = {path(dir, "big.tif")};
             return fixture::writeTiff(
                        r.files[0], 1, [](int, int, int) { return 0; }, l) &&
                    fixture::writeEnergyList(path(dir, "big.txt"), 1);
         },
         "Page 1 of big.tif is 4097 x 4096 pixels, more than the 16777216 pixels a map may "
         "have."},
        {"HDF5 above the pixel limit",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.files = {path(dir, "big.h5")};
             r.dataset = "/d";
             r.energyDataset = "/e";
             return writeHdf5(r.files[0], [](hid_t f) {
                 return fixture::writeDataset(f, "/d", H5T_STD_U8LE, dims3(2, 4096, 4097), {}) &&
                        fixture::writeDataset(f, "/e", H5T_IEEE_F64LE, {2},
                                              fixture::energyValues(2));
             });
         },
         "Dataset /d of big.h5 holds images of 4097 x 4096 pixels, more than the 16777216 pixels "
         "a map may have."},
        {"truncated TIFF",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainTiff(dir, r) && fixture::truncate(r.files[0], 0.55);
         },
         "stack.tif is truncated or damaged (page 6)."},
        {"TIFF truncated in its first page",
         [](const QTemporaryDir& dir, StackRequest& r) {
             fixture::TiffLayout l;
             l.rowsPerStrip = 4;
             return plainTiff(dir, r) &&
                    fixture::writeTiff(
                        r.files[0], 1, [](int, int, int) { return 3; }, l) &&
                    fixture::writeEnergyList(path(dir, "stack.txt"), 1) &&
                    fixture::truncate(r.files[0], 0.3);
         },
         "stack.tif is truncated or damaged."},
        {"damaged compressed page",
         [](const QTemporaryDir& dir, StackRequest& r) {
             // The directories are intact; the deflate stream of the second page is not.
             fixture::TiffLayout l;
             l.compression = COMPRESSION_ADOBE_DEFLATE;
             r.files = {path(dir, "stack.tif")};
             if (!fixture::writeTiff(
                     r.files[0], 2, [](int k, int c, int row) { return k * c * row; }, l) ||
                 !fixture::writeEnergyList(path(dir, "stack.txt"), 2))
                 return false;
             TIFF* tif = TIFFOpen(QFile::encodeName(r.files[0]).constData(), "r");
             if (tif == nullptr || !TIFFSetDirectory(tif, 1))
                 return false;
             toff_t* offsets = nullptr;
             TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets);
             const qint64 at = offsets != nullptr ? qint64(offsets[0]) : 0;
             TIFFClose(tif);
             return at > 0 && fixture::spoil(r.files[0], at, 6);
         },
         "stack.tif is truncated or damaged (page 2)."},
        {"truncated HDF5",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainHdf5(dir, r) && fixture::truncate(r.files[0], 0.7);
         },
         "s.h5 is truncated or damaged."},
        {"energy not positive",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainTiff(dir, r, 3) &&
                    fixture::writeText(path(dir, "stack.txt"), "7100\n7105\n-5\n");
         },
         "Energy 3 of stack.txt is -5; energies must be positive numbers."},
        {"energy not finite",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.files = {path(dir, "s.h5")};
             r.dataset = "/d";
             r.energyDataset = "/e";
             return writeHdf5(r.files[0], [](hid_t f) {
                 return fixture::writeDataset(f, "/d", H5T_STD_U16LE, dims3(3),
                                              std::vector<double>(3 * Width * Height, 1)) &&
                        fixture::writeDataset(f, "/e", H5T_IEEE_F64LE, {3}, {7100, 7105, NaN});
             });
         },
         "Energy 3 of s.h5 is nan; energies must be positive numbers."},
        {"energy list with a word",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainTiff(dir, r) &&
                    fixture::writeText(path(dir, "stack.txt"), "# eV\n7100\nabc\n");
         },
         "Line 3 of stack.txt is not a number."},
        {"empty energy list",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainTiff(dir, r) && fixture::writeText(path(dir, "stack.txt"), "# none\n");
         },
         "The energy list stack.txt holds no energies."},
        {"no energies for a multi-page TIFF",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainTiff(dir, r) && QFile::remove(path(dir, "stack.txt"));
         },
         "No energies for stack.tif: give an energy list (by default stack.txt), or one TIFF "
         "per energy with the energy in its name (e.g. 7112.5eV)."},
        {"a file name without energy",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.files = {path(dir, "a_7100eV.tif"), path(dir, "b.tif")};
             return fixture::writeTiff(r.files[0], 1, [](int, int, int) { return 5; }) &&
                    fixture::writeTiff(r.files[1], 1, [](int, int, int) { return 5; });
         },
         "The file name b.tif holds no energy (a number followed by eV, e.g. 7112.5eV)."},
        {"HDF5 without energies",
         [](const QTemporaryDir& dir, StackRequest& r) {
             const bool ok = plainHdf5(dir, r);
             r.energyDataset.clear();
             return ok;
         },
         "No energies for s.h5: give its energy dataset or an energy list."},
        {"flat of the wrong size",
         [](const QTemporaryDir& dir, StackRequest& r) {
             fixture::TiffLayout l;
             l.width = Width - 1;
             r.flatFiles = {path(dir, "flat.tif")};
             return plainTiff(dir, r) && fixture::writeTiff(
                                             r.flatFiles[0], 1, [](int, int, int) { return 9; }, l);
         },
         "The flat flat.tif is 23 x 16 pixels, the stack 24 x 16."},
        {"dark of the wrong size",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.files = {path(dir, "de.h5")};
             return writeHdf5(r.files[0], [](hid_t f) {
                 return fixture::writeDataset(f, "/exchange/data", H5T_STD_U16LE, dims3(2),
                                              std::vector<double>(2 * Width * Height, 9)) &&
                        fixture::writeDataset(f, "/exchange/data_white", H5T_STD_U16LE, dims3(1),
                                              std::vector<double>(Width * Height, 9)) &&
                        fixture::writeDataset(f, "/exchange/data_dark", H5T_STD_U16LE,
                                              dims3(1, Height + 1, Width),
                                              std::vector<double>((Height + 1) * Width, 1)) &&
                        fixture::writeDataset(f, "/exchange/energy", H5T_IEEE_F64LE, {2},
                                              fixture::energyValues(2));
             });
         },
         "The dark de.h5:/exchange/data_dark is 24 x 17 pixels, the stack 24 x 16."},
        {"intensity without flat",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.signal = StackSignal::Intensity;
             return plainTiff(dir, r);
         },
         "Intensities need a flat image (I0) to give absorbance."},
        {"flat with absorbance",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.signal = StackSignal::Absorbance;
             r.flatFiles = {path(dir, "flat.tif")};
             return plainTiff(dir, r) &&
                    fixture::writeTiff(r.flatFiles[0], 1, [](int, int, int) { return 9; });
         },
         "A flat or dark image only goes with intensities, not with absorbance."},
        {"dark dataset with transmission",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.signal = StackSignal::Transmission;
             r.darkDataset = "/d";
             return plainHdf5(dir, r);
         },
         "A flat or dark image only goes with intensities, not with transmission."},
        {"colour TIFF",
         [](const QTemporaryDir& dir, StackRequest& r) {
             fixture::TiffLayout l;
             l.sample = Sample::U8;
             l.samplesPerPixel = 3;
             r.files = {path(dir, "rgb_7100eV.tif")};
             return fixture::writeTiff(
                 r.files[0], 1, [](int, int, int) { return 5; }, l);
         },
         "Page 1 of rgb_7100eV.tif has 3 samples per pixel; a stack needs one value per pixel."},
        {"1-bit TIFF",
         [](const QTemporaryDir& dir, StackRequest& r) {
             fixture::TiffLayout l;
             l.sample = Sample::U8;
             l.bitsOverride = 1;
             r.files = {path(dir, "bits_7100eV.tif")};
             return fixture::writeTiff(
                 r.files[0], 1, [](int, int, int) { return 0; }, l);
         },
         "Page 1 of bits_7100eV.tif holds 1-bit samples of a kind that can't be read; stacks are "
         "read from 8, 16, 32 or 64-bit integers and 32 or 64-bit floats."},
        {"HDF5 dataset of strings",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.files = {path(dir, "s.h5")};
             r.dataset = "/d";
             r.energyDataset = "/e";
             return writeHdf5(r.files[0], [](hid_t f) {
                 const hid_t type = H5Tcopy(H5T_C_S1);
                 H5Tset_size(type, 4);
                 const hsize_t dims[3] = {2, 2, 2};
                 const hid_t space = H5Screate_simple(3, dims, nullptr);
                 const hid_t d =
                     H5Dcreate2(f, "/d", type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
                 const bool ok = d >= 0;
                 H5Dclose(d);
                 H5Sclose(space);
                 H5Tclose(type);
                 return ok && fixture::writeDataset(f, "/e", H5T_IEEE_F64LE, {2},
                                                    fixture::energyValues(2));
             });
         },
         "Dataset /d of s.h5 holds no numbers that can be read."},
        {"HDF5 in no known layout",
         [](const QTemporaryDir& dir, StackRequest& r) {
             const bool ok = plainHdf5(dir, r);
             r.dataset.clear();
             r.energyDataset.clear();
             return ok;
         },
         "s.h5 holds no stack in a known layout (Data Exchange, /img_xanes, NeXus NXdata); give "
         "the path of its stack dataset."},
        {"HDF5 without the dataset given",
         [](const QTemporaryDir& dir, StackRequest& r) {
             const bool ok = plainHdf5(dir, r);
             r.dataset = "/scan/nope";
             return ok;
         },
         "s.h5 has no dataset /scan/nope."},
        {"dataset path with a TIFF",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.dataset = "/d";
             return plainTiff(dir, r);
         },
         "Dataset paths only go with an HDF5 stack."},
        {"several HDF5 files",
         [](const QTemporaryDir& dir, StackRequest& r) {
             const bool ok = plainHdf5(dir, r);
             r.files.append(r.files[0]);
             return ok;
         },
         "s.h5 is an HDF5 file: an HDF5 stack is one file."},
        {"flat TIFF for HDF5",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.flatFiles = {path(dir, "flat.tif")};
             return plainHdf5(dir, r) &&
                    fixture::writeTiff(r.flatFiles[0], 1, [](int, int, int) { return 9; });
         },
         "The flat and dark of an HDF5 stack are datasets of its file; give their paths."},
        // Declared, never stored: a chunked dataset without chunks costs nothing on disk.
        {"energy dataset declaring 2^36 values",
         [](const QTemporaryDir& dir, StackRequest& r) {
             return plainHdf5(dir, r) && editHdf5(r.files[0], [](hid_t f) {
                        return H5Ldelete(f, "/e", H5P_DEFAULT) >= 0 &&
                               fixture::writeDataset(f, "/e", H5T_IEEE_F64LE,
                                                     {hsize_t(1) << 36}, {});
                    });
         },
         "The stack s.h5 has 10 images, but s.h5 gives 68719476736 energies."},
        {"stack in another file",
         [](const QTemporaryDir& dir, StackRequest& r) {
             StackRequest other;
             QTemporaryDir sub(dir.filePath("other-XXXXXX"));
             sub.setAutoRemove(false);
             if (!plainHdf5(sub, other) || !plainHdf5(dir, r))
                 return false;
             const QByteArray target = QFile::encodeName(other.files[0]);
             return editHdf5(r.files[0], [&](hid_t f) {
                 return H5Ldelete(f, "/d", H5P_DEFAULT) >= 0 &&
                        H5Lcreate_external(target.constData(), "/d", f, "/d", H5P_DEFAULT,
                                           H5P_DEFAULT) >= 0;
             });
         },
         "Dataset /d of s.h5 is a link to another file; only the file's own datasets are read."},
        {"energies behind a link to a FIFO",
         [](const QTemporaryDir& dir, StackRequest& r) {
             const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
             return mkfifo(fifo.constData(), 0600) == 0 && plainHdf5(dir, r) &&
                    editHdf5(r.files[0], [&](hid_t f) {
                        return H5Ldelete(f, "/e", H5P_DEFAULT) >= 0 &&
                               H5Lcreate_external(fifo.constData(), "/e", f, "/e", H5P_DEFAULT,
                                                  H5P_DEFAULT) >= 0;
                    });
         },
         "Dataset /e of s.h5 is a link to another file; only the file's own datasets are read."},
        {"palette TIFF",
         [](const QTemporaryDir& dir, StackRequest& r) {
             fixture::TiffLayout l;
             l.sample = Sample::U8;
             l.photometric = PHOTOMETRIC_PALETTE;
             r.files = {path(dir, "palette_7100eV.tif")};
             return fixture::writeTiff(
                 r.files[0], 1, [](int, int, int) { return 5; }, l);
         },
         "Page 1 of palette_7100eV.tif holds palette colours; a stack needs one measured value "
         "per pixel."},
        {"white-is-zero TIFF",
         [](const QTemporaryDir& dir, StackRequest& r) {
             fixture::TiffLayout l;
             l.photometric = PHOTOMETRIC_MINISWHITE;
             r.files = {path(dir, "white_7100eV.tif")};
             return fixture::writeTiff(
                 r.files[0], 1, [](int, int, int) { return 5; }, l);
         },
         "Page 1 of white_7100eV.tif is stored white-is-zero; a stack needs the values as "
         "measured."},
        // Declared, never written: 800 MB chunks of zeros compress to nothing.
        {"compressed chunks too large",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.files = {path(dir, "s.h5")};
             r.dataset = "/d";
             r.energyDataset = "/e";
             return writeHdf5(r.files[0], [](hid_t f) {
                 const hsize_t dims[3] = {200, 1024, 1024};
                 const hid_t space = H5Screate_simple(3, dims, nullptr);
                 const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
                 H5Pset_chunk(dcpl, 3, dims);
                 H5Pset_deflate(dcpl, 1);
                 const hid_t d =
                     H5Dcreate2(f, "/d", H5T_STD_U32LE, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
                 const bool ok = d >= 0;
                 H5Dclose(d);
                 H5Pclose(dcpl);
                 H5Sclose(space);
                 return ok && fixture::writeDataset(f, "/e", H5T_IEEE_F64LE, {200},
                                                    fixture::energyValues(200));
             });
         },
         "Dataset /d of s.h5 is stored in compressed chunks of 800 MB, more than the 512 MB it "
         "can be read through; store it in smaller chunks."},
        {"filter not installed",
         [](const QTemporaryDir& dir, StackRequest& r) {
             // A filter of the test's own while the file is written, gone when it is read.
             const H5Z_class2_t copy = {H5Z_CLASS_T_VERS,
                                        H5Z_filter_t(LzfFilter),
                                        1,
                                        1,
                                        "lzf",
                                        nullptr,
                                        nullptr,
                                        [](unsigned, size_t, const unsigned[], size_t n, size_t*,
                                           void**) { return n; }};
             if (H5Zregister(&copy) < 0)
                 return false;
             const bool ok = plainHdf5(dir, r) && editHdf5(r.files[0], [](hid_t f) {
                 const hsize_t dims[3] = {Energies, Height, Width};
                 const hid_t space = H5Screate_simple(3, dims, nullptr);
                 const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
                 H5Pset_chunk(dcpl, 3, dims);
                 H5Pset_filter(dcpl, H5Z_filter_t(LzfFilter), H5Z_FLAG_MANDATORY, 0, nullptr);
                 const std::vector<uint16_t> v(size_t(Energies) * Height * Width, 7);
                 const hid_t d =
                     H5Dcreate2(f, "/z", H5T_STD_U16LE, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
                 const bool written = d >= 0 && H5Dwrite(d, H5T_NATIVE_UINT16, H5S_ALL, H5S_ALL,
                                                         H5P_DEFAULT, v.data()) >= 0;
                 H5Dclose(d);
                 H5Pclose(dcpl);
                 H5Sclose(space);
                 return written;
             });
             r.dataset = "/z";
             return H5Zunregister(H5Z_filter_t(LzfFilter)) >= 0 && ok;
         },
         "Dataset /z of s.h5 is compressed with the HDF5 filter 32000 (lzf), which is not "
         "installed."},
        // Files whose reading may wait for ever are not read at all.
        {"stack is a FIFO",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.files = {path(dir, "fifo.tif")};
             return mkfifo(QFile::encodeName(r.files[0]).constData(), 0600) == 0;
         },
         "fifo.tif can't be opened."},
        {"stack is a file of the kernel's",
         [](const QTemporaryDir&, StackRequest& r) {
             r.files = {"/proc/self/status"};
             return true;
         },
         "status can't be opened."},
        {"energy list of the kernel's",
         [](const QTemporaryDir& dir, StackRequest& r) {
             r.energyFile = "/proc/self/status";
             return plainTiff(dir, r);
         },
         "status can't be opened."},
        {"groups nested 2000 deep",
         [](const QTemporaryDir& dir, StackRequest& r) {
             const bool ok = plainHdf5(dir, r) && editHdf5(r.files[0], [](hid_t f) {
                 hid_t at = H5Gopen2(f, "/", H5P_DEFAULT);
                 bool made = at >= 0;
                 for (int i = 0; made && i < 2000; ++i) {
                     const hid_t g = H5Gcreate2(at, "g", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
                     H5Gclose(at);
                     at = g;
                     made = g >= 0;
                 }
                 if (at >= 0)
                     H5Gclose(at);
                 return made;
             });
             r.dataset.clear();
             r.energyDataset.clear();
             return ok;
         },
         "s.h5 holds no stack in a known layout (Data Exchange, /img_xanes, NeXus NXdata); give "
         "the path of its stack dataset."},
    };
    return cases;
}
} // namespace

void TestStackReader::refusals_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    const QList<Refusal>& cases = refusalCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i << QString::fromUtf8(cases[i].message);
}

// Each refusal says what is wrong and leaves the caller's stack as it was.
void TestStackReader::refusals()
{
    QFETCH(int, index);
    QFETCH(QString, message);

    QTemporaryDir dir;
    StackRequest request;
    QVERIFY(refusalCases()[index].make(dir, request));
    StackResult result = occupied();
    QString error;
    QVERIFY(!StackReader::read(request, result, error));
    QCOMPARE(error, message);
    QVERIFY(untouched(result));
}

// A dataset whose frames fit a map, but far too many of them for memory.
void TestStackReader::notEnoughMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer ends the process on a failed allocation instead of throwing");
#endif
    QTemporaryDir dir;
    StackRequest request;
    request.files = {dir.filePath("huge.h5")};
    request.dataset = "/d";
    request.energyDataset = "/e";
    QVERIFY(writeHdf5(request.files[0], [](hid_t f) {
        // The frames not written: the file is small, the fill values are read.
        // 2^21 frames of 4096 x 4096 doubles, 2^48 bytes: more than a process can address.
        std::vector<double> energies(size_t(1) << 21);
        for (size_t k = 0; k < energies.size(); ++k)
            energies[k] = 7100 + 0.001 * double(k);
        return fixture::writeDataset(f, "/d", H5T_STD_U8LE, dims3(1 << 21, 4096, 4096), {}) &&
               fixture::writeDataset(f, "/e", H5T_IEEE_F64LE, {1 << 21}, energies);
    }));
    QVERIFY(QFileInfo(request.files[0]).size() < 32 << 20);
    StackResult result = occupied();
    QString error;
    QVERIFY(!StackReader::read(request, result, error));
    QCOMPARE(error, QString("Not enough memory for a stack of 4096 x 4096 pixels x 2097152 "
                            "energies."));
    QVERIFY(untouched(result));
}

// The messages reach users in their language through the program's catalogue.
void TestStackReader::refusalsAreTranslated()
{
    QTranslator japanese;
    QVERIFY(japanese.load(QStringLiteral(ZELV_QM_FILE)));
    QVERIFY(QCoreApplication::installTranslator(&japanese));
    QTemporaryDir dir;
    StackRequest request;
    request.files = {dir.filePath("s.tif")};
    request.signal = StackSignal::Intensity;
    QVERIFY(fixture::writeTiff(request.files[0], 2, [](int, int, int) { return 1; }));
    QVERIFY(fixture::writeEnergyList(dir.filePath("s.txt"), 3));
    StackResult result;
    QString error;
    QVERIFY(!StackReader::read(request, result, error));
    const QString intensity =
        japanese.translate("StackReader", "Intensities need a flat image (I0) to give absorbance.");
    QVERIFY(!intensity.isEmpty());
    QCOMPARE(error, intensity);
    request.signal = StackSignal::LayoutDefault;
    QVERIFY(!StackReader::read(request, result, error));
    const QString count =
        japanese.translate("StackReader", "The stack %1 has %2 images, but %3 gives %4 energies.");
    QVERIFY(!count.isEmpty());
    QCOMPARE(error, count.arg("s.tif").arg(2).arg("s.txt").arg(3));
    QCoreApplication::removeTranslator(&japanese);
}

void TestStackReader::signalNames()
{
    for (StackSignal s : {StackSignal::LayoutDefault, StackSignal::Intensity,
                          StackSignal::Transmission, StackSignal::Absorbance}) {
        StackSignal back = StackSignal::Absorbance;
        QVERIFY(StackReader::parseSignal(StackReader::signalName(s), back));
        QCOMPARE(back, s);
    }
    StackSignal s = StackSignal::Intensity;
    QVERIFY(!StackReader::parseSignal("Intensity", s));
    QVERIFY(!StackReader::parseSignal("counts", s));
    QCOMPARE(s, StackSignal::Intensity);
    QCOMPARE(StackReader::signalName(StackSignal::Transmission), QString("transmission"));
}

void TestStackReader::frameTargets_data()
{
    QTest::addColumn<int>("flatPages");
    QTest::newRow("one flat") << 1;
    // Each frame has its own flat: the frames left out must not shift the flats.
    QTest::newRow("a flat per energy") << Energies;
}

// Frames read into rooms of the caller's are those of the whole stack, in any order and number.
void TestStackReader::frameTargets()
{
    QFETCH(int, flatPages);
    QTemporaryDir dir;
    using fixture::fileRow;
    const auto flatOf = [](int j, int x, int y) {
        return fixture::flat(x, y) * (1 + 0.01 * j);
    };
    StackRequest request;
    request.files = {dir.filePath("stack.tif")};
    request.flatFiles = {dir.filePath("flat.tif")};
    request.darkFiles = {dir.filePath("dark.tif")};
    QVERIFY(fixture::writeTiff(request.files[0], Energies, [&](int k, int c, int r) {
        const int y = fileRow(r);
        return fixture::intensity(fixture::absorbance(k, c, y),
                                  flatOf(flatPages == 1 ? 0 : k, c, y), fixture::dark(c, y));
    }));
    QVERIFY(fixture::writeTiff(request.flatFiles[0], flatPages,
                               [&](int j, int c, int r) { return flatOf(j, c, fileRow(r)); }));
    QVERIFY(fixture::writeTiff(request.darkFiles[0], 1,
                               [](int, int c, int r) { return fixture::dark(c, fileRow(r)); }));
    QVERIFY(fixture::writeEnergyList(dir.filePath("stack.txt"), Energies));

    StackResult whole;
    QString error;
    QVERIFY2(StackReader::read(request, whole, error), qPrintable(error));
    const size_t size = size_t(Width) * Height;
    const QList<int> chosen{7, 2, 5};
    std::vector<std::vector<double>> rooms(size_t(chosen.size()), std::vector<double>(size));
    QList<double> energiesSeen;
    const StackReader::FrameTargets targets = [&](const ImageStack& shape,
                                                  std::vector<double*>& frames, QString&) {
        energiesSeen = shape.energies;
        if (shape.width != Width || shape.height != Height || frames.size() != size_t(Energies))
            return false;
        for (int j = 0; j < chosen.size(); ++j)
            frames[size_t(chosen[j])] = rooms[size_t(j)].data();
        return true;
    };
    StackResult part;
    QVERIFY2(StackReader::read(request, targets, part, error), qPrintable(error));
    QCOMPARE(energiesSeen, stackEnergies());
    QCOMPARE(part.stack.energies, stackEnergies());
    QVERIFY(part.stack.values.empty());
    QCOMPARE(part.signal, StackSignal::Intensity);
    for (int j = 0; j < chosen.size(); ++j) {
        const double* w = whole.stack.frame(chosen[j]);
        QVERIFY2(std::equal(rooms[size_t(j)].begin(), rooms[size_t(j)].end(), w),
                 qPrintable(QStringLiteral("frame %1").arg(chosen[j])));
    }

    // A refusal of the targets refuses the stack with their message, the result untouched.
    StackResult kept = occupied();
    const StackReader::FrameTargets refuse = [](const ImageStack&, std::vector<double*>&,
                                                QString& why) {
        why = QStringLiteral("not these");
        return false;
    };
    QVERIFY(!StackReader::read(request, refuse, kept, error));
    QCOMPARE(error, QStringLiteral("not these"));
    QVERIFY(untouched(kept));
}

// A frame that is not chosen is not read: a damaged first page does not stop the others, and
// without any frame only the energies and the size are read.
void TestStackReader::framesNotChosenAreNotRead()
{
    QTemporaryDir dir;
    fixture::TiffLayout l;
    l.compression = COMPRESSION_ADOBE_DEFLATE;
    StackRequest request;
    request.files = {dir.filePath("stack.tif")};
    QVERIFY(fixture::writeTiff(
        request.files[0], Energies, [](int k, int c, int r) { return 1000 + pattern(k, c, r); },
        l));
    QVERIFY(fixture::writeEnergyList(dir.filePath("stack.txt"), Energies));
    // The first page's strip follows the 8 bytes of the file header.
    QVERIFY(fixture::spoil(request.files[0], 10, 40));
    StackResult result;
    QString error;
    QVERIFY(!StackReader::read(request, result, error));

    std::vector<double> room(size_t(Width) * Height);
    for (bool any : {false, true}) {
        const StackReader::FrameTargets targets = [&](const ImageStack&,
                                                      std::vector<double*>& frames, QString&) {
            if (any)
                frames[3] = room.data();
            return true;
        };
        QVERIFY2(StackReader::read(request, targets, result, error), qPrintable(error));
        QCOMPARE(result.stack.energies, stackEnergies());
    }
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x)
            QCOMPARE(room[size_t(y) * Width + x], 1000.0 + pattern(3, x, fixture::fileRow(y)));
    }
}

QTEST_GUILESS_MAIN(TestStackReader)
// Files made to crash or hang the HDF5 library (../shared/hostile-hdf5 next to the project):
// each ends in a message, none takes the process down or keeps it for long. Read all at once,
// since those the library loops on cost the full wait for an answer each.
void TestStackReader::hostileHdf5Files()
{
    const QDir folder(QDir::cleanPath(QStringLiteral(ZELV_TEST_DIR "/../../../shared/hostile-hdf5")));
    const QStringList files = folder.entryList({"*.h5", "hdf5stack-*"}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        QSKIP("no hostile HDF5 files next to the project");
    struct Outcome
    {
        bool read = false;
        QString error;
        double seconds = 0;
    };
    std::vector<std::future<Outcome>> runs;
    for (const QString& name : files) {
        runs.push_back(std::async(std::launch::async, [path = folder.filePath(name)] {
            const auto start = std::chrono::steady_clock::now();
            StackRequest request;
            request.files = {path};
            StackResult result;
            Outcome o;
            o.read = StackReader::read(request, result, o.error);
            o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                            .count();
            return o;
        }));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Outcome o = runs[i].get();
        const QByteArray name = files[int(i)].toUtf8();
        QVERIFY2(!o.read, name.constData());
        QVERIFY2(!o.error.isEmpty(), name.constData());
        // The wait for one answer, and room for a loaded machine.
        QVERIFY2(o.seconds < 3 * Hdf5Sandbox::AnswerSeconds, name.constData());
    }
}

// Naming the datasets of a known layout keeps the layout, its flat and dark included.
void TestStackReader::layoutDatasetsNamedKeepFlatAndDark()
{
    QTemporaryDir dir;
    const QString h5 = dir.filePath("de.h5");
    const auto rawI = [](int k, int c, int r) {
        return std::round(fixture::intensity(fixture::absorbance(k, c, r), fixture::flat(c, r),
                                             fixture::dark(c, r)));
    };
    QVERIFY(writeHdf5(h5, [&](hid_t f) {
        return fixture::writeDataset(f, "/exchange/data", H5T_STD_U16LE, dims3(Energies),
                                     fixture::frames(Energies, rawI)) &&
               fixture::writeDataset(f, "/exchange/data_white", H5T_STD_U16LE, dims3(1),
                                     fixture::frames(1, [](int, int c, int r) {
                                         return fixture::flat(c, r);
                                     })) &&
               fixture::writeDataset(f, "/exchange/data_dark", H5T_STD_U16LE, dims3(1),
                                     fixture::frames(1, [](int, int c, int r) {
                                         return fixture::dark(c, r);
                                     })) &&
               fixture::writeDataset(f, "/exchange/energy", H5T_IEEE_F64LE, {hsize_t(Energies)},
                                     fixture::energyValues(Energies));
    }));
    StackRequest named;
    named.files = {h5};
    named.dataset = "/exchange/data";
    named.energyDataset = "exchange/energy";
    StackResult result;
    QString error;
    QVERIFY2(StackReader::read(named, result, error), qPrintable(error));
    QCOMPARE(result.layout, StackLayout::DataExchange);
    QCOMPARE(result.signal, StackSignal::Intensity);
    QString where;
    QVERIFY2(matches(
                 result.stack,
                 [&](int k, int x, int y) {
                     const int r = fixture::fileRow(y);
                     const double d = fixture::dark(x, r);
                     return -std::log((rawI(k, x, r) - d) / (fixture::flat(x, r) - d));
                 },
                 1e-12, where),
             qPrintable(where));
}

#include "tst_stackreader.moc"

void TestStackReader::bandsAreTheStacksRows_data()
{
    QTest::addColumn<QString>("kind"); // "tiff" or "hdf5"
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("rowsPerStrip");
    QTest::addColumn<int>("tile");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("flatPages");

    const int u16 = int(Sample::U16);
    const int none = COMPRESSION_NONE;
    QTest::newRow("one strip") << "tiff" << u16 << 0 << 0 << false << none << 1;
    QTest::newRow("strips of a row") << "tiff" << u16 << 1 << 0 << false << none << 1;
    QTest::newRow("strips of 5 rows, big-endian") << "tiff" << u16 << 5 << 0 << true << none << 1;
    QTest::newRow("f32 strips of 3 rows, big-endian")
        << "tiff" << int(Sample::F32) << 3 << 0 << true << none << 1;
    QTest::newRow("LZW strips of 5 rows, flat per energy")
        << "tiff" << u16 << 5 << 0 << false << int(COMPRESSION_LZW) << Energies;
    QTest::newRow("deflate tiles")
        << "tiff" << u16 << 0 << 16 << false << int(COMPRESSION_ADOBE_DEFLATE) << 1;
    QTest::newRow("hdf5, one flat") << "hdf5" << u16 << 0 << 0 << false << none << 1;
    QTest::newRow("hdf5, flats averaged") << "hdf5" << u16 << 0 << 0 << false << none << 3;
}

// A band of rows read alone is exactly those rows of the whole stack, for every way a file
// stores its rows and every band size.
void TestStackReader::bandsAreTheStacksRows()
{
    QFETCH(QString, kind);
    QFETCH(int, sample);
    QFETCH(int, rowsPerStrip);
    QFETCH(int, tile);
    QFETCH(bool, bigEndian);
    QFETCH(int, compression);
    QFETCH(int, flatPages);

    using fixture::fileRow;
    const Sample s = Sample(sample);
    const auto flatOf = [](int j, int x, int y) {
        return fixture::flat(x, y) * (1 + 0.01 * j);
    };
    const auto rawI = [&](int k, int x, int y) {
        return stored(s, fixture::intensity(fixture::absorbance(k, x, y),
                                            flatOf(flatPages == Energies ? k : 0, x, y),
                                            fixture::dark(x, y)));
    };
    QTemporaryDir dir;
    StackRequest request;
    request.flatAverage = true; // the three flats are exposures
    if (kind == QLatin1String("tiff")) {
        const fixture::TiffLayout l = layoutOf(s, rowsPerStrip, tile, bigEndian, compression);
        request.files = {dir.filePath("stack.tif")};
        request.flatFiles = {dir.filePath("flat.tif")};
        request.darkFiles = {dir.filePath("dark.tif")};
        QVERIFY(fixture::writeTiff(
            request.files.first(), Energies,
            [&](int k, int c, int r) { return rawI(k, c, fileRow(r)); }, l));
        QVERIFY(fixture::writeTiff(
            request.flatFiles.first(), flatPages,
            [&](int j, int c, int r) { return stored(s, flatOf(j, c, fileRow(r))); }, l));
        QVERIFY(fixture::writeTiff(
            request.darkFiles.first(), 1,
            [](int, int c, int r) { return fixture::dark(c, fileRow(r)); }, l));
        QVERIFY(fixture::writeEnergyList(dir.filePath("stack.txt"), Energies));
    } else {
        request.files = {dir.filePath("stack.h5")};
        QVERIFY(writeHdf5(request.files.first(), [&](hid_t f) {
            const auto flats = [&](int j, int c, int r) {
                return stored(s, flatOf(j, c, fileRow(r)));
            };
            // One flat and dark of rank 2, or three flats of rank 3.
            const std::vector<hsize_t> flatDims =
                flatPages == 1 ? std::vector<hsize_t>{Height, Width} : dims3(flatPages);
            return fixture::writeDataset(
                       f, "/exchange/data", H5T_STD_U16LE, dims3(Energies),
                       fixture::frames(Energies, [&](int k, int c,
                                                     int r) { return rawI(k, c, fileRow(r)); })) &&
                   fixture::writeDataset(f, "/exchange/data_white", H5T_STD_U16LE, flatDims,
                                         fixture::frames(flatPages, flats)) &&
                   fixture::writeDataset(
                       f, "/exchange/data_dark", H5T_STD_U16LE, {Height, Width},
                       fixture::frames(
                           1, [](int, int c, int r) { return fixture::dark(c, fileRow(r)); })) &&
                   fixture::writeDataset(f, "/exchange/energy", H5T_IEEE_F64LE, {hsize_t(Energies)},
                                         fixture::energyValues(Energies));
        }));
    }
    // The flat each frame is divided by: its own, the one, or the average of the three.
    const auto flatFor = [&](int k, int x, int y) {
        if (flatPages == Energies)
            return stored(s, flatOf(k, x, y));
        double sum = 0;
        for (int j = 0; j < flatPages; ++j)
            sum += stored(s, flatOf(j, x, y));
        return sum / flatPages;
    };

    StackResult whole;
    QString error;
    QVERIFY2(StackReader::read(request, whole, error), qPrintable(error));
    for (int bandRows : {1, 3, 7, Height}) {
        StackReader::Bands bands(request);
        for (int top = 0; top < Height; top += bandRows) {
            const int rows = std::min(bandRows, Height - top);
            std::vector<double> values;
            const StackReader::FrameTargets targets = [&](const ImageStack& shape,
                                                          std::vector<double*>& frames, QString&) {
                values.resize(size_t(shape.count() * shape.frameSize()));
                for (size_t k = 0; k < frames.size(); ++k)
                    frames[k] = values.data() + k * size_t(shape.frameSize());
                return true;
            };
            StackResult band;
            QVERIFY2(bands.read(top, rows, targets, band, error), qPrintable(error));
            QCOMPARE(band.bandRows, rows);
            QCOMPARE(band.stack.height, Height);
            QCOMPARE(values.size(), size_t(Energies) * Width * rows);
            for (int k = 0; k < Energies; ++k) {
                for (int r = 0; r < rows; ++r) {
                    // Image row top + r is the band's row rows − 1 − r, the stack's row
                    // Height − 1 − (top + r).
                    const int y = fileRow(top + r);
                    const double* got = values.data() + (size_t(k) * rows + (rows - 1 - r)) * Width;
                    const QString where = QStringLiteral("band %1+%2, frame %3, row %4")
                                              .arg(top)
                                              .arg(rows)
                                              .arg(k)
                                              .arg(y);
                    QVERIFY2(std::memcmp(got, &whole.stack.values[whole.stack.index(k, 0, y)],
                                         Width * sizeof(double)) == 0,
                             qPrintable(where));
                    for (int x = 0; x < Width; ++x) {
                        const double d = fixture::dark(x, y);
                        const double want = -std::log((rawI(k, x, y) - d) / (flatFor(k, x, y) - d));
                        QVERIFY2(std::abs(got[x] - want) <= 1e-12, qPrintable(where));
                    }
                }
            }
        }
    }
}
