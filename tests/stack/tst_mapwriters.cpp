/*
 * Writes maps with the TIFF, HDF5 and PNG writers and compares what is read back with the values
 * that went in. resultList makes one block of values with 13 per pixel, and viewsOf lays a view
 * over it for each map without copying, so the block must live as long as its views. The values
 * run from the bottom row up while the files start with the top row, which is why the comparisons
 * turn the rows round. The failure tests ask for the exact message and for a folder left empty.
 * digitFont checks the glyphs with which pngMap compares the labels.
 */
#include "stack/colortable.h"
#include "stack/digitfont.h"
#include "stack/hdf5mapwriter.h"
#include "stack/pngmapwriter.h"
#include "stack/tiffmapwriter.h"
#include "tests/colorreference.h"
#include "tests/stack/readback.h"
#include "tests/stack/stackfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <png.h>

#include <cmath>
#include <limits>
#include <set>

class TestMapWriters : public QObject
{
    Q_OBJECT

private slots:
    void tiffFileNames_data();
    void tiffFileNames();
    void tiffMaps();
    void tiffFailureLeavesNothing();
    void hdf5File();
    void hdf5FailureLeavesNothing();
    void pngScale_data();
    void pngScale();
    void pngMap_data();
    void pngMap();
    void pngFailure();
    void digitFont();
};

namespace {
using namespace readback;

const double NaN = std::numeric_limits<double>::quiet_NaN();
// Also the step from one pixel's value of a map to the next pixel's. It has to equal the number of
// names in MapNames.
const int ResultValues = 13; // per pixel, as the analysis keeps them

// A result list of 13 values per pixel, pixel after pixel, in the program's orientation;
// value j of pixel (x, y) is j + x / 10 + y² / 1000, with some cells without a result.
std::vector<double> resultList(int w, int h)
{
    // The first factor is widened to size_t, so the product is not formed in int.
    std::vector<double> v(size_t(w) * h * ResultValues);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixel (1, 1) holds 1.101000001 for j = 1, and all 13 values of pixel (2, 1) are NaN
            // since 2 + 1 leaves 3. Columns and rows enter differently, so a swapped axis or a row
            // order not turned round shows up in the comparison.
            for (int j = 0; j < ResultValues; ++j)
                v[(size_t(y) * w + x) * ResultValues + j] =
                    (x + y) % 7 == 3 ? NaN : j + 0.1 * x + 0.001 * y * y + 1e-9;
        }
    }
    return v;
}

// View j starts at value j of the first pixel and steps by ResultValues: the second map reads
// elements 1, 14, 27 and so on. The views hold plain pointers into the list, and there can be at
// most 13 names.
QList<MapView> viewsOf(const std::vector<double>& list, int w, int h, const QStringList& names)
{
    QList<MapView> maps;
    for (int j = 0; j < names.size(); ++j)
        maps.append({names[j], w, h, list.data() + j, ResultValues, QString()});
    return maps;
}

// The position of a name is its offset within a pixel's 13 values, so the order here decides which
// values each map shows.
const QStringList MapNames{"alpha1", "alpha2", "alpha3", "alpha4", "dMut1",   "dMut2",     "dMut3",
                           "dMut4",  "Mut0",   "C1",     "C2",     "Valence", "Total-dMut"};

// NaN equals nothing, itself included, so it is asked for first. Other values must match exactly
// after the one rounding to float, with no tolerance.
bool sameFloat(float got, double want)
{
    return std::isnan(want) ? std::isnan(got) : got == static_cast<float>(want);
}

Rgb rgbOf(const ColorReference::Rgb& c)
{
    return {quint8(c.r), quint8(c.g), quint8(c.b)};
}
} // namespace

void TestMapWriters::tiffFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");

    // The rows expect the prefix, an underscore, the cleaned name and .tif.
    QTest::newRow("plain") << "Valence"
                           << "/out/sample_Valence.tif";
    QTest::newRow("dash kept") << "Total-dMut"
                               << "/out/sample_Total-dMut.tif";
    // A slash kept in the name would point into another folder.
    QTest::newRow("slash and space") << "a/b c"
                                     << "/out/sample_a_b_c.tif";
    // The first underscore is the separator and the second stands for the μ: one for the
    // character, though it takes two bytes in UTF-8.
    QTest::newRow("not ASCII") << QString::fromUtf8("μt") << "/out/sample__t.tif";
}

void TestMapWriters::tiffFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(TiffMapWriter::fileName("/out/sample", name), file);
}

// Every map of a result list, read back with libtiff: float32 of the values, NaN kept, the
// file's first row the map's top row.
void TestMapWriters::tiffMaps()
{
    // Width and height differ so that swapping them can't go unnoticed.
    const int w = 24;
    const int h = 16;
    const std::vector<double> list = resultList(w, h);
    QTemporaryDir dir;
    QStringList written;
    QString error;
    const QString prefix = dir.filePath("sample");
    QVERIFY2(TiffMapWriter::writeAll(viewsOf(list, w, h, MapNames), prefix, written, error),
             qPrintable(error));
    // The count must be right before written[j] is read in the loop below.
    QCOMPARE(written.size(), MapNames.size());
    for (int j = 0; j < MapNames.size(); ++j) {
        QCOMPARE(written[j], TiffMapWriter::fileName(prefix, MapNames[j]));
        int fw = 0;
        int fh = 0;
        std::vector<float> pixels;
        QVERIFY(fixture::readFloatTiff(written[j], fw, fh, pixels));
        QCOMPARE(fw, w);
        QCOMPARE(fh, h);
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                // Row 0 of the file is y = 15 of the map: for c = 0 and j = 0 it reads element 15
                // * 24 * 13 of the list.
                const double want = list[(size_t(h - 1 - r) * w + c) * ResultValues + j];
                if (!sameFloat(pixels[size_t(r) * w + c], want))
                    QFAIL(qPrintable(QStringLiteral("%1 (%2, %3)").arg(MapNames[j]).arg(c).arg(r)));
            }
        }
    }
}

void TestMapWriters::tiffFailureLeavesNothing()
{
    const std::vector<double> list = resultList(4, 3);
    QTemporaryDir dir;
    QList<MapView> maps = viewsOf(list, 4, 3, {"alpha1", "alpha2"});
    maps[1].values = nullptr; // the second can't be written: the first goes again
    // The list is filled beforehand to show that a failed call neither clears it nor adds the
    // first map, whose file is taken back.
    QStringList written{"old"};
    QString error;
    QVERIFY(!TiffMapWriter::writeAll(maps, dir.filePath("s"), written, error));
    QCOMPARE(error, QString("The map alpha2 is empty: s_alpha2.tif is not written."));
    QCOMPARE(written, QStringList{"old"});
    QVERIFY(QDir(dir.path()).isEmpty());

    // The missing folders are not created; the write fails, and the message holds the file name
    // without its path.
    QVERIFY(
        !TiffMapWriter::write(viewsOf(list, 4, 3, {"a"})[0], dir.filePath("no/such/a.tif"), error));
    QCOMPARE(error, QString("a.tif can't be written."));
}

void TestMapWriters::hdf5File()
{
    const int w = 24;
    const int h = 16;
    const std::vector<double> list = resultList(w, h);
    MapSetInfo info;
    info.program = "zela 1.0";
    info.method = "non-equivalent";
    info.energies = {7100, 7110.5, 7125};
    // The subscript digits are outside ASCII, so this path comes back right only if text is stored
    // and read as UTF-8.
    info.references = {{"/data/FeO.dat", 2}, {QString::fromUtf8("/data/Fe₂O₃.dat"), 3}};
    info.textSettings = {{"background", "linear"}};
    // Setting names may hold spaces and dashes; they are looked up below under the same names.
    info.numberSettings = {{"edge", 7112.5}, {"pre-edge end", -50}};
    QTemporaryDir dir;
    const QString path = dir.filePath("result.h5");
    QString error;
    QVERIFY2(Hdf5MapWriter::write(viewsOf(list, w, h, MapNames), info, path, error),
             qPrintable(error));

    for (int j = 0; j < MapNames.size(); ++j) {
        std::vector<hsize_t> dims;
        std::vector<float> values;
        const QByteArray name = "/maps/" + MapNames[j].toUtf8();
        QVERIFY(fixture::readFloatDataset(path, name.constData(), dims, values));
        // HDF5 lists the slowest dimension first, so a map 24 wide and 16 high has the dimensions
        // 16, 24.
        QCOMPARE(dims, (std::vector<hsize_t>{hsize_t(h), hsize_t(w)}));
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                const double want = list[(size_t(h - 1 - r) * w + c) * ResultValues + j];
                if (!sameFloat(values[size_t(r) * w + c], want))
                    QFAIL(qPrintable(QStringLiteral("%1 (%2, %3)").arg(MapNames[j]).arg(c).arg(r)));
            }
        }
    }
    // From here the file is read through the C library, whose handles must be closed by hand. A
    // dataset or group left open would keep the file open after H5Fclose.
    const hid_t f = H5Fopen(QFile::encodeName(path).constData(), H5F_ACC_RDONLY, H5P_DEFAULT);
    QVERIFY(f >= 0);
    {
        // HDF5 converts numbers while reading, so floats read above don't prove what is stored.
        // The type of the dataset itself is asked for: 4-byte floating point.
        const hid_t d = H5Dopen2(f, "/maps/Valence", H5P_DEFAULT);
        const hid_t type = H5Dget_type(d);
        QCOMPARE(H5Tget_class(type), H5T_FLOAT);
        QCOMPARE(H5Tget_size(type), size_t(4));
        H5Tclose(type);
        H5Dclose(d);
    }
    QCOMPARE(readDoubles(f, "/energies"), (std::vector<double>{7100, 7110.5, 7125}));
    const hid_t energies = H5Dopen2(f, "/energies", H5P_DEFAULT);
    QCOMPARE(readString(energies, "units"), QString("eV"));
    H5Dclose(energies);
    QCOMPARE(readStrings(f, "/references/files"),
             (QStringList{"/data/FeO.dat", QString::fromUtf8("/data/Fe₂O₃.dat")}));
    QCOMPARE(readDoubles(f, "/references/valences"), (std::vector<double>{2, 3}));
    QCOMPARE(readString(f, "program"), QString("zela 1.0"));
    QCOMPARE(readString(f, "method"), QString("non-equivalent"));
    // Text and number settings end up side by side in one group, so a name can serve only one of
    // them.
    const hid_t settings = H5Gopen2(f, "/settings", H5P_DEFAULT);
    QCOMPARE(readString(settings, "background"), QString("linear"));
    QCOMPARE(readNumber(settings, "edge"), 7112.5);
    QCOMPARE(readNumber(settings, "pre-edge end"), -50.0);
    H5Gclose(settings);
    // No object carries the time it was written, so the same maps give the same bytes.
    for (const char* object : {"/", "/maps", "/maps/Valence", "/energies", "/references",
                               "/references/files", "/settings"}) {
        // The structure starts zeroed and H5O_INFO_TIME asks for the times alone. They read as
        // zero when an object was created with time tracking off, which has to be done for each
        // object, groups included.
        H5O_info_t o{};
        QVERIFY(H5Oget_info_by_name2(f, object, &o, H5O_INFO_TIME, H5P_DEFAULT) >= 0);
        if (o.ctime != 0 || o.mtime != 0)
            QFAIL(object);
    }
    H5Fclose(f);
}

void TestMapWriters::hdf5FailureLeavesNothing()
{
    const std::vector<double> list = resultList(4, 3);
    QTemporaryDir dir;
    // A group can't hold two datasets of one name, so the second map makes the whole write fail
    // and no file may stay behind.
    QList<MapView> maps = viewsOf(list, 4, 3, {"alpha1", "alpha1"}); // one name twice
    QString error;
    QVERIFY(!Hdf5MapWriter::write(maps, MapSetInfo{}, dir.filePath("r.h5"), error));
    QCOMPARE(error, QString("r.h5 can't be written."));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestMapWriters::pngScale_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("scale");

    // The scale is the smallest whole number that brings the short side to 512: 16 * 32 is just
    // 512, 100 needs 6 since 5 gives 500, and 511 needs 2.
    QTest::newRow("24 x 16") << 24 << 16 << 32;
    QTest::newRow("100 x 300") << 100 << 300 << 6;
    QTest::newRow("511 x 600") << 511 << 600 << 2;
    // From a short side of 512 on, one cell is one pixel; the long side plays no part in the
    // scale.
    QTest::newRow("512 x 2000") << 512 << 2000 << 1;
    QTest::newRow("1024 x 1024") << 1024 << 1024 << 1;
    QTest::newRow("1 x 1") << 1 << 1 << 512;
}

void TestMapWriters::pngScale()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, scale);

    const ColorTable colors;
    // The map has no values here: layout must work from the sizes and the colour range alone.
    const PngMapWriter::Layout l =
        PngMapWriter::layout(MapView{"m", width, height, nullptr, 1, QString()}, colors);
    QCOMPARE(l.scale, scale);
    QCOMPARE(l.map, QRect(0, 0, width * scale, height * scale));
    QVERIFY(std::min(l.map.width(), l.map.height()) >= PngMapWriter::MinShortSide);
    // The bar beside the map, as high as it, the labels beside the bar.
    QVERIFY(l.bar.left() > l.map.right());
    QCOMPARE(l.bar.height(), l.map.height());
    // QRect::right() is the last column inside the rectangle, so a left edge greater than it means
    // no overlap, though the two may touch.
    QVERIFY(l.upperLabel.left() > l.bar.right());
    QCOMPARE(l.upperLabel.top(), 0);
    QCOMPARE(l.lowerLabel.bottom(), l.map.bottom());
    // Leaves at least one column free right of the labels, which pngMap expects to be white.
    QVERIFY(l.size.width() > l.upperLabel.right());
    QCOMPARE(l.size.height(), l.map.height());
}

void TestMapWriters::pngMap_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<double>("zmin");
    QTest::addColumn<double>("zmax");
    QTest::addColumn<double>("topShown"); // fraction of the table; 1 unstretched
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");

    QTest::newRow("type 0") << 0 << false << 0.0 << 3.0 << 1.0 << "3"
                            << "0";
    // Inverting changes which entry a value gets but not the labels: the upper one still shows
    // zmax.
    QTest::newRow("type 3 inverted") << 3 << true << 0.5 << 2.75 << 1.0 << "2.75"
                                     << "0.5";
    // The ends are written with 6 significant digits at most, and the exponent takes two digits,
    // as in e-07.
    QTest::newRow("type 9 stretched, negative range")
        << 9 << false << -1.25e-7 << 2.5 << 2.0 << "2.5"
        << "-1.25e-07";
}

// The picture as the panel shows the map: cell colours those of the table at the cells'
// values, masked cells grey, the bar and its two range values beside the map.
void TestMapWriters::pngMap()
{
    QFETCH(int, type);
    QFETCH(bool, invert);
    QFETCH(double, zmin);
    QFETCH(double, zmax);
    QFETCH(double, topShown);
    QFETCH(QString, upper);
    QFETCH(QString, lower);

    const int w = 24;
    const int h = 16;
    const std::vector<double> list = resultList(w, h);
    const MapView map = viewsOf(list, w, h, MapNames)[1]; // values 1 … 4.6
    ColorTable colors(type);
    colors.invert = invert;
    colors.zmin = zmin;
    colors.zmax = zmax;
    // A fraction of 2 puts the top of the bar at twice the table's length, so the entries fill its
    // lower half. The bottom stays at 0, which the reference lookup below is given as a plain
    // number.
    colors.topShown = topShown * colors.count();
    QTemporaryDir dir;
    const QString path = dir.filePath("m.png");
    QString error;
    QVERIFY2(PngMapWriter::write(map, colors, path, error), qPrintable(error));
    Picture p;
    QVERIFY(readPng(path, p));
    const PngMapWriter::Layout l = PngMapWriter::layout(map, colors);
    QCOMPARE(QSize(p.width, p.height), l.size);
    QCOMPARE(l.upperText, upper);
    QCOMPARE(l.lowerText, lower);
    QCOMPARE(l.scale, 32);

    // Every pixel of every cell, the picture's top row being the map's top row.
    const std::vector<ColorReference::Rgb> table = ColorReference::table(type);
    const ColorReference::Lookup lookup{zmin, zmax, 0, colors.topShown, invert};
    for (int y = 0; y < h; ++y) {
        // Some cells lie past the range in each row of the data: cell (22, 0) holds 3.2, above 3,
        // 2.75 and 2.5. They must take the entry the reference gives for such values.
        for (int x = 0; x < w; ++x) {
            const double v = map.at(x, y);
            const Rgb want =
                std::isnan(v) ? ColorTable::Masked
                              : rgbOf(table[ColorReference::entryAt(v, lookup, int(table.size()))]);
            // Cells are counted from the bottom and pixels from the top: at scale 32, y = 15
            // starts at pixel row 0 and y = 0 at row 480.
            const int top = (h - 1 - y) * l.scale;
            for (int py = top; py < top + l.scale; ++py) {
                for (int px = x * l.scale; px < (x + 1) * l.scale; ++px) {
                    if (p.at(px, py) != want)
                        QFAIL(qPrintable(QStringLiteral("cell (%1, %2) at (%3, %4)")
                                             .arg(x)
                                             .arg(y)
                                             .arg(px)
                                             .arg(py)));
                }
            }
        }
    }

    // The bar runs through the table from its bottom up, the first entry at the bottom (the
    // last when inverted); stretched, the part above the upper handle is the above colour.
    int last = -1;
    const int n = int(table.size());
    // Going up, the entry found may stay or rise but never fall. Not each entry has to appear: a
    // table of 768 over 512 rows moves 1.5 entries a row.
    for (int y = l.bar.bottom(); y >= l.bar.top(); --y) {
        const Rgb c = p.at(l.bar.center().x(), y);
        // A row of the bar has one colour from edge to edge, so the middle pixel can stand for it
        // in the search.
        for (int x = l.bar.left(); x <= l.bar.right(); ++x)
            QCOMPARE(p.at(x, y), c);
        int entry = -1;
        for (int i = 0; i < n; ++i) {
            // i counts from the bottom of the bar, so an inverted table is read from its end. A
            // colour may occur more than once in a table; the search takes the first match not
            // below the last row's entry. A colour found only lower down counts as no match.
            if (rgbOf(table[invert ? n - 1 - i : i]) == c && i >= last) {
                entry = i;
                break;
            }
        }
        if (entry < 0) {
            // Only above the upper handle, which a stretch of 2 puts at the bar's middle.
            QCOMPARE(c, ColorTable::DefaultAbove);
            // An unstretched bar has no part above the handle, so there an unmatched row fails
            // here. The bar is 512 rows high with its centre at row 255, which leaves rows 0 to
            // 255 for the above colour.
            QVERIFY(topShown > 1 && y < l.bar.center().y() + 1);
            continue;
        }
        last = entry;
    }
    // The loop would accept any rising run, so the two ends are pinned separately: the first entry
    // here and, for an unstretched bar, the last one below.
    QCOMPARE(p.at(l.bar.center().x(), l.bar.bottom()), rgbOf(table[invert ? n - 1 : 0]));
    if (topShown == 1)
        QCOMPARE(last, n - 1);

    // The two values in black, exactly the font's glyphs, on white.
    for (const auto& [rect, text] :
         {std::pair{l.upperLabel, l.upperText}, std::pair{l.lowerLabel, l.lowerText}}) {
        std::set<std::pair<int, int>> ink;
        // draw hands over each ink pixel relative to the corner of the text, so the set is
        // compared after taking off the label's left and top.
        DigitFont::draw(text, l.textScale, [&](int x, int y) { ink.insert({x, y}); });
        // Without this, a font that draws nothing would match an empty white label.
        QVERIFY(ink.size() > 20);
        QCOMPARE(rect.width(), DigitFont::width(text, l.textScale));
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const bool isInk = ink.count({x - rect.left(), y - rect.top()}) > 0;
                QCOMPARE(p.at(x, y), isInk ? PngMapWriter::Ink : PngMapWriter::Background);
            }
        }
    }
    // Between the map and the bar, and right of the labels, nothing but white.
    for (int y = 0; y < p.height; y += 7) {
        QCOMPARE(p.at(l.map.right() + 1, y), PngMapWriter::Background);
        QCOMPARE(p.at(p.width - 1, y), PngMapWriter::Background);
    }
}

void TestMapWriters::pngFailure()
{
    const std::vector<double> list = resultList(4, 3);
    QTemporaryDir dir;
    QString error;
    const ColorTable colors;
    QVERIFY(!PngMapWriter::write(viewsOf(list, 4, 3, {"a"})[0], colors,
                                 dir.filePath("no/such/a.png"), error));
    QCOMPARE(error, QString("a.png can't be written."));
    // A long thin map would need a picture far beyond what readers take.
    std::vector<double> thin(4 * 300000, 1.0);
    QVERIFY(!PngMapWriter::write({"thin", 4, 300000, thin.data(), 1, QString()}, colors,
                                 dir.filePath("t.png"), error));
    QCOMPARE(error, QString("The picture of the 4 x 300000 map thin would be too large: t.png is "
                            "not written."));
    QVERIFY(QDir(dir.path()).isEmpty());
}

// Every character of a number as QString::number writes it has a glyph of its own.
void TestMapWriters::digitFont()
{
    // Besides digits, signs and the point, e serves exponents, and the letters e, n, a, i and f
    // spell nan and inf.
    const QString chars = "0123456789.-+enaif";
    // Holds each glyph as its row of bits. Two characters drawn alike would fall together, and the
    // set would be smaller than the list of characters.
    std::set<std::vector<bool>> glyphs;
    for (const QChar c : chars) {
        QVERIFY(DigitFont::has(c));
        std::vector<bool> bits;
        for (int y = 0; y < DigitFont::GlyphHeight; ++y) {
            for (int x = 0; x < DigitFont::GlyphWidth; ++x)
                bits.push_back(DigitFont::ink(c, x, y));
        }
        // A blank glyph would still be unlike the others, so ink is asked for separately.
        QVERIFY2(std::count(bits.begin(), bits.end(), true) > 0, qPrintable(QString(c)));
        glyphs.insert(bits);
    }
    QCOMPARE(int(glyphs.size()), int(chars.size()));
    // These give texts such as -1.25e-07, nan, inf and 1e+300, which bring in the letters and both
    // signs of the exponent.
    for (double v : {-1.25e-7, 3.0, NaN, std::numeric_limits<double>::infinity(), -0.5, 1e300}) {
        const QString text = QString::number(v, 'g', 6);
        for (const QChar c : text)
            QVERIFY2(DigitFont::has(c), qPrintable(text));
    }
    QVERIFY(!DigitFont::has(u'x'));
    int drawn = 0;
    // Characters without a glyph, and the space between them, must leave no ink rather than stop
    // the drawing.
    DigitFont::draw("x x", 3, [&](int, int) { ++drawn; });
    QCOMPARE(drawn, 0);
    // Three glyphs 6 apart without the gap after the last are 17 wide, 34 at scale 2.
    QCOMPARE(DigitFont::width("1.5", 2), (3 * 6 - 1) * 2);
    // Empty text needs its own case, since the same sum would give (0 - 1) * 2 = -2.
    QCOMPARE(DigitFont::width("", 2), 0);
    // Each glyph pixel as scale × scale pixels, glyphs Advance apart.
    std::set<std::pair<int, int>> big;
    DigitFont::draw("-1", 2, [&](int x, int y) { big.insert({x, y}); });
    for (int x = 0; x < DigitFont::GlyphWidth; ++x) {
        // The bar of the minus is in glyph row 3, which becomes pixel rows 6 and 7 at scale 2.
        // This line looks at the upper left pixel of each 2 x 2 block and the next at the lower
        // right one.
        QCOMPARE(big.count({2 * x, 6}) > 0, DigitFont::ink(u'-', x, 3));
        QCOMPARE(big.count({2 * x + 1, 7}) > 0, DigitFont::ink(u'-', x, 3));
    }
    // The 1 is the second glyph, so its column 2 begins at 2 * (6 + 2) = 16. The advance is scaled
    // along with the glyph.
    QVERIFY(big.count({2 * (DigitFont::Advance + 2), 0}) > 0); // the top of the 1
}

QTEST_GUILESS_MAIN(TestMapWriters)
#include "tst_mapwriters.moc"
