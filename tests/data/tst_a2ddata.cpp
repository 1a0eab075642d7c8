/*
 * Checks how A2DData loads maps from text and 2dData files, derives their size, stores coordinates
 * and computes absorbance. Small cases compare with values written out by hand. The random, large
 * and committed-file cases pass the same file to referenceRead, a slow plain reading, and compare
 * header lines, energy, size and pixels, the doubles bit for bit with NaN equal to NaN. Generated
 * text goes to one path that init sets before each test, so every writeFile replaces what an
 * earlier case left there. The random generators have fixed seeds, so a failing round repeats with
 * the same input.
 */
#include "data/a2ddata.h"
#include "data/tddata0.h"
#include "data/xrayenergy.h"
#include "tests/data/mappixels.h"
#include "tests/data/textmapreference.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Stands for "no value" in expected results. QCOMPARE and sameBits both take two NaNs as equal,
// which == would not.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// ZELV_TEST_DIR has to be a string literal from the build, as it is joined to the next literal at
// compile time.
QString fixture(const char* name)
{
    return QStringLiteral(ZELV_TEST_DIR "/fixtures/") + QLatin1String(name);
}

// The file is opened without the Text flag, so "\r\n" and broken UTF-8 reach the disk byte for
// byte. A failed check returns from this helper only: the test is marked as failed, but its caller
// runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Reads the lines of path with readTextMapLines, discarding any diagnostic.
bool readQuietly(A2DData& data, const QString& path)
{
    // The message handler is shared by the whole process, so the previous one is put back before
    // returning; otherwise later tests would lose their messages, the ones they wait for with
    // ignoreMessage included.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const bool opened = data.readTextMapLines(path);
    qInstallMessageHandler(previous);
    return opened;
}

// The energy the reader must take from the header lines the plain reading found.
double expectedEnergy(const TextMapReference& r)
{
    // Stays NaN when there was no ENERGY line, the same value the reader leaves in headerEnergy.
    // Of several lines only the last text is converted.
    double e = NaN;
    if (!r.energies.isEmpty())
        XrayEnergy::fromText(r.energies.last(), e);
    return e;
}

// A random line of the pieces a map file, a damaged one included, is made of.
QByteArray randomLine(QRandomGenerator& rng, bool damaged)
{
    // Numbers at and beyond the range of double, words that are no numbers, header keys in both
    // cases and blanks outside ASCII. The order matters: the five entries from "\xff" on are the
    // broken UTF-8 that randomLine leaves out unless damaged is set, so a new valid piece belongs
    // before them, and a new broken one at the end means changing the 5 below.
    static const char* const pieces[] = {"0",
                                         "1",
                                         "17",
                                         "1.5",
                                         "-2.25",
                                         "3e2",
                                         "-4E-3",
                                         "+1",
                                         ".5",
                                         "5.",
                                         "00012",
                                         "1e400",
                                         "1e-400",
                                         "4.9e-324",
                                         "inf",
                                         "-inf",
                                         "nan",
                                         "-nan",
                                         "abc",
                                         "1,5",
                                         "0x1F",
                                         "12x",
                                         "123456789012345678901234567890.123456789",
                                         "#",
                                         "#c",
                                         "# ",
                                         "AXIS",
                                         "axis",
                                         "X-NUM",
                                         "y-num",
                                         "ENERGY",
                                         "energy",
                                         "I0",
                                         "i",
                                         "I",
                                         ":",
                                         ":1",
                                         ": 2",
                                         ":-1",
                                         "=",
                                         "\x1f",
                                         "\xc2\xa0",
                                         "\xe3\x80\x80",
                                         "\xef\xbb\xbf",
                                         "\xc3\xa9",
                                         "\xe2\x80\xa8",
                                         "\xf0\x9f\x98\x80",
                                         "\xff",
                                         "\xc3",
                                         "\xc3\r\xa9",
                                         "\xe2\x80",
                                         "\xed\xa0\x80"};
    // Repeated entries act as weights: a single space comes up in three of nine draws. The empty
    // separator glues two pieces into one item, "1" and "12x" to "112x" for example.
    static const char* const separators[] = {" ", " ", " ", "  ", "\t", "\v", "\f", "\r", ""};
    QByteArray line;
    // Leading blanks matter because the first-line marker is tested on the raw line, while the
    // items come from the simplified one.
    if (rng.bounded(4) == 0)
        line += separators[rng.bounded(int(std::size(separators)))];
    // Between 0 and 8 pieces. With none the line can be empty, which splits into a single empty
    // item and gives neither a header line nor a pixel.
    const int count = rng.bounded(9);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += separators[rng.bounded(int(std::size(separators)))];
        // The last pieces are not UTF-8.
        const int usable = int(std::size(pieces)) - (damaged ? 0 : 5);
        line += pieces[rng.bounded(usable)];
        // About one piece in fifty is followed by a NUL byte. It is appended as a char, because a
        // string literal "\0" would end at once and add nothing.
        if (rng.bounded(50) == 0)
            line += '\0';
    }
    return line;
}

// Builds a start, then the given number of lines with their ends. With damaged false the text is
// valid UTF-8 throughout. Each draw advances rng, so adding or removing one changes every later
// map of the same seed.
QByteArray randomMap(QRandomGenerator& rng, int lines, bool damaged = true)
{
    // Covers byte order marks in, before and after their usual place, and the marker that turns on
    // column mapping. With "I0 :1" and "I :0" a line "3 4 50 0.5" has its i0 in the item at index
    // 3 (0.5) and its it at index 2 (50); with the marker alone both columns stay 0 and both
    // values come from index 2.
    static const char* const starts[] = {"",
                                         "",
                                         "\xef\xbb\xbf",
                                         "\r\xef\xbb\xbf",
                                         "\xef\xbb\xbf\xef\xbb\xbf",
                                         "# 2003901\n",
                                         "# 2003901\n# I0 :1\n# I :0\n",
                                         "# 1306\n"};
    // A text stream does not end a line at a lone "\r", so after that choice the next line's text
    // runs on in the same line.
    static const char* const ends[] = {"\n", "\n", "\n", "\r\n", "\r\r\n", "\r"};
    QByteArray text = starts[rng.bounded(int(std::size(starts)))];
    for (int i = 0; i < lines; ++i) {
        // One line in three is plain data, so that the maps hold pixels to compare and not only
        // noise. Its two values vary in length, from 1 to 17 significant digits and from 0 to 19
        // decimals, to exercise the number conversion.
        if (rng.bounded(3) == 0) {
            // A plain data line, the usual case.
            text += QByteArray::number(rng.bounded(100)) + ' ' +
                    QByteArray::number(rng.bounded(100)) + ' ' +
                    QByteArray::number(rng.generateDouble() * 1e4, 'g', 1 + rng.bounded(17)) + ' ' +
                    QByteArray::number(rng.generateDouble(), 'e', rng.bounded(20));
        } else {
            text += randomLine(rng, damaged);
        }
        // Lines inside the map get an end each time; the last one only in half of the maps, so
        // that a file stopping in the middle of a line is tested too.
        if (i + 1 < lines || rng.bounded(2) == 0)
            text += ends[rng.bounded(int(std::size(ends)))];
    }
    return text;
}

} // namespace

// QTest runs the private slots in the order of declaration. A slot ending in _data supplies the
// rows for the one of the same name, and init is no test but runs before every test and every row.
class TestA2DData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void clear();
    void deriveSize_data();
    void deriveSize();
    void muT_data();
    void muT();
    void gridCoordinates();
    void plainMap();
    void axisAndEnergyLines();
    void lowerCaseKeys();
    void columnMapped();
    void markerOnlyOnFirstLine();
    void noSize();
    void unopenableTextMap();
    void twoDDataReplacesTextMap();
    void rejected2dDataLeavesEmptySet();
    void sameAsPlainConversions();
    void sameAsPlainConversionsLarge();
    void sameAsPlainOnCommittedFiles();
    void utf16FileReadByTextStream();
    void partsSameAsPlain_data();
    void partsSameAsPlain();

private:
    // One directory serves the whole run and is removed with its files when the test object is
    // destroyed.
    QTemporaryDir dir;
    QString path;
};

// When this check fails, QTest skips the test function it was to prepare.
void TestA2DData::init()
{
    QVERIFY(dir.isValid());
    path = dir.filePath(QStringLiteral("map.dat"));
}

void TestA2DData::clear()
{
    A2DData d;
    d.headerLines = {"# a"};
    d.append(3, 4, 1);
    d.width = 1;
    d.height = 1;
    // Taken after the filling, so that only clear itself can account for the different number at
    // the end.
    const std::uint64_t revision = d.revision();
    d.clear();
    QVERIFY(d.headerLines.isEmpty());
    QCOMPARE(d.pixelCount(), 0);
    QVERIFY(d.x.empty() && d.y.empty());
    QCOMPARE(d.width, 0);
    QCOMPARE(d.height, 0);
    QVERIFY(d.revision() != revision);
}

void TestA2DData::deriveSize_data()
{
    // The coordinates lie flat in one list, x and y in turn: {0, 4, 1, 4, 2, 4} is (0, 4), (1, 4),
    // (2, 4).
    QTest::addColumn<QList<double>>("xy");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("no points") << QList<double>{} << 0 << 0;
    QTest::newRow("one point") << QList<double>{5, 7} << 1 << 1;
    // The width counts the points sharing the first one's y, the height those sharing its x. Here
    // (0, 0) and (1, 0) give 2, and (0, 0) and (0, 1) give 2.
    QTest::newRow("2 x 2") << QList<double>{0, 0, 1, 0, 0, 1, 1, 1} << 2 << 2;
    QTest::newRow("3 x 1") << QList<double>{0, 4, 1, 4, 2, 4} << 3 << 1;
    // The points are (0, 0), (1, 1e-300) and (1e-7, 1). A comparison with a tolerance would take
    // the near zeros as equal and give 2 x 2.
    QTest::newRow("exact equality") << QList<double>{0, 0, 1, 1e-300, 0.0000001, 1} << 1 << 1;
}

void TestA2DData::deriveSize()
{
    QFETCH(QList<double>, xy);
    QFETCH(int, width);
    QFETCH(int, height);
    A2DData d;
    // Neither value fits any row, so a size left untouched shows up, also for the row without
    // points, which must give 0 x 0.
    d.width = d.height = 99;
    for (int i = 0; i + 1 < xy.size(); i += 2)
        d.append(xy.at(i), xy.at(i + 1), 0);
    d.deriveSize();
    QCOMPARE(d.width, width);
    QCOMPARE(d.height, height);
}

void TestA2DData::muT_data()
{
    QTest::addColumn<double>("it");
    QTest::addColumn<double>("i0");
    QTest::addColumn<double>("mut");
    QTest::newRow("ln(i0 / it)") << 0.5 << 2.0 << std::log(4.0);
    QTest::newRow("transmittance") << 0.25 << 1.0 << std::log(4.0);
    // Nothing transmitted is no measurement.
    QTest::newRow("it = 0") << 0.0 << 3.0 << NaN;
    // An i0 of 0 marks it as an absorbance already, so it is passed on unchanged.
    QTest::newRow("i0 = 0") << 0.75 << 0.0 << 0.75;
}

void TestA2DData::muT()
{
    QFETCH(double, it);
    QFETCH(double, i0);
    QFETCH(double, mut);
    QCOMPARE(A2DData::absorbance(it, i0), mut);
    A2DData d;
    d.append(0, 0, A2DData::absorbance(it, i0));
    QCOMPARE(d.muT(0), mut);
    // Indices on either side of the single pixel give 0, not NaN and not a read outside the data.
    QCOMPARE(d.muT(1), 0.0);
    QCOMPARE(d.muT(-1), 0.0);
}

void TestA2DData::gridCoordinates()
{
    // The column and row of every pixel: nothing to store.
    A2DData grid;
    grid.width = 2;
    grid.height = 2;
    // Pixels in row order: v = 3 gives column 1 and row 1, v = 2 gives column 0 and row 1. The
    // width is set beforehand because an index can only be turned into a column and row with it.
    for (double v : {0.0, 1.0, 2.0, 3.0})
        grid.append(std::fmod(v, 2), std::floor(v / 2), v);
    grid.dropGridCoordinates();
    // With both vectors empty, xAt and yAt must work the coordinates out from the index; pixelsOf
    // goes through them below.
    QVERIFY(grid.x.empty() && grid.y.empty());
    QCOMPARE(comparePixels(pixelsOf(grid), {pixel(0, 0, 0, 0), pixel(1, 0, 1, 0), pixel(0, 1, 2, 0),
                                            pixel(1, 1, 3, 0)}),
             QString());
    // Appending after that stores them all again.
    grid.append(7, 8, 4);
    QCOMPARE(grid.x.size(), std::size_t(5));
    // Pixel 3 is the old (1, 1), whose coordinates had been dropped, and pixel 4 is the new (7,
    // 8).
    QCOMPARE(grid.xAt(3), 1.0);
    QCOMPARE(grid.yAt(4), 8.0);

    // Coordinates of another kind stay.
    A2DData other;
    other.width = 2;
    other.height = 1;
    other.append(0, 0, 1);
    // An x of 0.5 is not column 1, and one such pixel is enough to keep the coordinates of all.
    other.append(0.5, 0, 2);
    other.dropGridCoordinates();
    QCOMPARE(other.x.size(), std::size_t(2));
    QCOMPARE(other.xAt(1), 0.5);
}

void TestA2DData::plainMap()
{
    A2DData d;
    QVERIFY(d.readTextMap(fixture("map_plain_3x2.dat")));
    QCOMPARE(d.width, 3);
    QCOMPARE(d.height, 2);
    QVERIFY(d.hasMap());
    QCOMPARE(d.headerLines, (QStringList{"# X-NUM 3", "# Y-NUM 2"}));
    QVERIFY(std::isnan(d.headerEnergy));
    QVERIFY(d.readError.isEmpty());
    QVERIFY(d.readNotes.isEmpty());
    const double it[] = {0.5, 0.25, 1, 2, 0.125, 4};
    const QList<Pixel> expected = {pixel(0, 0, it[0], 1), pixel(1, 0, it[1], 1),
                                   pixel(2, 0, it[2], 1), pixel(0, 1, it[3], 1),
                                   pixel(1, 1, it[4], 1), pixel(2, 1, it[5], 1)};
    QCOMPARE(comparePixels(pixelsOf(d), expected), QString());
    // Pixels are stored row by row with x running fastest. For c = 1 and r = 1 the index is 4, it
    // is 0.125 and the result is ln 8.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 2; ++r)
            QCOMPARE(d.muT(c + r * d.width), std::log(1 / it[c + 3 * r]));
    }
}

void TestA2DData::axisAndEnergyLines()
{
    A2DData d;
    // readTextMapLines takes the lines as they are and does not weigh their number against the
    // declared size. readTextMap adds that check, and a map failing it is emptied, as the end of
    // this test shows.
    QVERIFY(d.readTextMapLines(fixture("map_axis.dat")));
    QCOMPARE(d.width, 100);
    QCOMPARE(d.height, 50);
    // The last line of four items or more counts.
    QCOMPARE(d.headerEnergy, 8341.25);
    QCOMPARE(d.headerLines.size(), 10);
    QCOMPARE(d.headerLines.first(), QStringLiteral("# 1306 marker: read like a file without one"));
    QCOMPARE(d.headerLines.last(), QStringLiteral("# comment line kept as a header line"));
    const QList<Pixel> expected = {pixel(0, 0, 1.5, 3), pixel(1, 0, 2, 1), pixel(2, 0, 0, 2),
                                   pixel(3, 0, 0.5, 0)};
    QCOMPARE(comparePixels(pixelsOf(d), expected), QString());
    QCOMPARE(d.muT(0), std::log(2.0));
    QVERIFY(std::isnan(d.muT(2)));
    QCOMPARE(d.muT(3), 0.5);

    // Four pixel lines are no map of 100 x 50.
    QVERIFY(!d.readTextMap(fixture("map_axis.dat")));
    QCOMPARE(d.readError, fixture("map_axis.dat") +
                              ": 4 pixel lines for the 100 x 50 pixels its header declares");
    QVERIFY(d.pixelCount() == 0);
    QVERIFY(std::isnan(d.headerEnergy));
}

void TestA2DData::lowerCaseKeys()
{
    A2DData d;
    // If the keys were matched by case there would be no size, and readTextMap would refuse the
    // map as in noSize.
    QVERIFY(d.readTextMap(fixture("map_lowercase.dat")));
    QCOMPARE(d.width, 2);
    QCOMPARE(d.height, 1);
    QCOMPARE(d.pixelCount(), 2);
}

// "# I0 :1" and "# I :2": i0 is item 3 and it item 4; the size comes from the coordinates and
// replaces the header's.
void TestA2DData::columnMapped()
{
    A2DData d;
    QVERIFY(d.readTextMap(fixture("map_columns.dat")));
    QCOMPARE(d.width, 2);
    QCOMPARE(d.height, 2);
    QCOMPARE(d.headerLines.size(), 5);
    // An I0 of 0 counted no incident beam: that pixel has no absorbance, not its raw count.
    const QList<Pixel> expected = {pixel(0, 0, 50, 100), pixel(1, 0, 0, 200), pixel(0, 1, NaN, 0),
                                   pixel(1, 1, 30, 300)};
    // The pixel with an i0 of 0 is expected with NaN as its it, because the reference helper hands
    // it back unchanged when i0 is 0.
    QCOMPARE(comparePixels(pixelsOf(d), expected), QString());
    QCOMPARE(d.muT(0), std::log(2.0));
    QVERIFY(std::isnan(d.muT(1)));
    QVERIFY(std::isnan(d.muT(2)));

    // A negative column takes no line: no map.
    writeFile(path, "# 2003901\n# I0 :-1\n# I :2\n0 0 5 100 50\n");
    // Column -1 plus the two coordinates would be index 1, the y item. The line is left out
    // instead of taking a coordinate for an intensity.
    QVERIFY(!d.readTextMap(path));
    QCOMPARE(d.readError, path + ": not a text map or 2dData file");
    QVERIFY(d.pixelCount() == 0);
    QVERIFY(!d.hasMap());
}

void TestA2DData::markerOnlyOnFirstLine()
{
    writeFile(path, "# X-NUM 1\n# 2003901\n# Y-NUM 1\n# I0 :1\n0 0 5 100 50\n");
    A2DData d;
    QVERIFY(d.readTextMap(path));
    QCOMPARE(comparePixels(pixelsOf(d), {pixel(0, 0, 5, 100)}), QString());

    // The marker test is made on the line as read: a leading blank hides it.
    writeFile(path, " # 2003901\n# I0 :1\n# I :2\n0 0 5 100 50\n");
    // Had the marker counted, columns 1 and 2 would give i0 100 and it 50; without it the items at
    // index 2 and 3 give it 5 and i0 100. The file declares no size, so only the line reading can
    // accept it.
    QVERIFY(d.readTextMapLines(path));
    QVERIFY(!d.columnMapped);
    QCOMPARE(comparePixels(pixelsOf(d), {pixel(0, 0, 5, 100)}), QString());
}

void TestA2DData::noSize()
{
    // The coordinates would yield 2 x 1, but a size is derived from them only in column-mapped
    // files.
    writeFile(path, "0 0 1\n1 0 2\n");
    A2DData d;
    QVERIFY(!d.readTextMap(path));
    QCOMPARE(d.readError, path + ": no X-NUM/Y-NUM");
    QVERIFY(d.pixelCount() == 0);
    QVERIFY(!d.hasMap());
}

void TestA2DData::unopenableTextMap()
{
    A2DData d;
    QVERIFY(d.readTextMap(fixture("map_plain_3x2.dat")));
    // A file that cannot be opened leaves the loaded map as it was, whereas one that is read and
    // then refused empties it.
    QVERIFY(!d.readTextMap(dir.filePath("missing.dat")));
    QCOMPARE(d.readError, dir.filePath("missing.dat") + ": no such file");
    QCOMPARE(d.pixelCount(), 6);
    QCOMPARE(d.width, 3);
    QCOMPARE(d.headerLines.size(), 2);
}

void TestA2DData::twoDDataReplacesTextMap()
{
    const QString file = dir.filePath(QStringLiteral("map.2dp"));
    TDData0 map(3, 2);
    for (int i = 0; i < 6; ++i)
        map.setValue(i, 0.5 * i - 1);
    // Index 2 is column 2 of row 0, which must come back as NaN although a value of 0 was set
    // there.
    map.validFlags[2] = false;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QVERIFY(map.save(file));
    qInstallMessageHandler(previous);

    A2DData d;
    // Loads a map with header lines and another size first, so that anything read2dData failed to
    // replace would be noticed.
    QVERIFY(readQuietly(d, fixture("map_axis.dat")));
    QVERIFY(d.read2dData(file));
    QCOMPARE(d.width, 3);
    QCOMPARE(d.height, 2);
    QVERIFY(d.headerLines.isEmpty());
    // A pixel the file marks invalid holds no value.
    QList<Pixel> expected;
    for (int r = 0; r < 2; ++r) {
        // With an i0 of 0 the value itself is the expected absorbance: index 4 gives 0.5 * 4 - 1 =
        // 1.
        for (int c = 0; c < 3; ++c)
            expected.append(pixel(c, r, c + 3 * r == 2 ? NaN : 0.5 * (c + 3 * r) - 1, 0));
    }
    QCOMPARE(comparePixels(pixelsOf(d), expected), QString());
    QCOMPARE(d.muT(4), 1.0);
    QVERIFY(d.hasMap());
}

void TestA2DData::rejected2dDataLeavesEmptySet()
{
    A2DData d;
    QVERIFY(readQuietly(d, fixture("map_plain_3x2.dat")));
    const QString file = fixture("map_plain_3x2.dat");
    // Has to stand before the call that logs. QTest also fails the test if the announced message
    // never comes.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(file + " is not a TDData0 file."));
    QVERIFY(!d.read2dData(file));
    QCOMPARE(d.readError, file + ": not a 2dData file");
    QVERIFY(d.pixelCount() == 0);
    QVERIFY(d.headerLines.isEmpty());
    QCOMPARE(d.width, 0);
    QCOMPARE(d.height, 0);
    QVERIFY(!d.hasMap());

    // A refused size is a rejection too.
    const QString huge = dir.filePath(QStringLiteral("huge.2dp"));
    // The padding fills the header to the 256 bytes it declares. 65536 x 65536 is 2^32 pixels,
    // which wraps to 0 in 32 bits, so a limit tested on a wrapped product would let this size
    // through.
    writeFile(huge, QByteArray("2dData-V0.0 HeaderSize: 256\nWIDTH: 65536\nHEIGHT: 65536\n")
                        .leftJustified(256, '\0'));
    QVERIFY(readQuietly(d, fixture("map_plain_3x2.dat")));
    QTest::ignoreMessage(QtDebugMsg, qPrintable(huge + " 2dData size 65536 x 65536 refused: more "
                                                       "than 16777216 pixels or negative"));
    QVERIFY(!d.read2dData(huge));
    QVERIFY(d.pixelCount() == 0);
}

// Random maps, damaged ones included: the reader gives exactly what the plain conversions give.
void TestA2DData::sameAsPlainConversions()
{
    QRandomGenerator rng(7);
    for (int round = 0; round < 1000; ++round) {
        const QByteArray text = randomMap(rng, 1 + rng.bounded(30));
        writeFile(path, text);
        const TextMapReference expected = referenceRead(path);
        A2DData d;
        // Damaged content is no reason to return false: lines that make no sense still have to be
        // read as the reference reads them.
        QVERIFY(readQuietly(d, path));
        // Percent encoding keeps control and broken bytes legible in the failure message, so the
        // map can be rebuilt from it; blanks and # stay as they are.
        const QString context = QStringLiteral("round %1: %2")
                                    .arg(round)
                                    .arg(QString::fromLatin1(text.toPercentEncoding(" #")));
        QVERIFY2(d.headerLines == expected.headerLines, qPrintable(context));
        QVERIFY2(sameBits(d.headerEnergy, expectedEnergy(expected)), qPrintable(context));
        QVERIFY2(d.width == expected.width && d.height == expected.height, qPrintable(context));
        const QString points = comparePixels(pixelsOf(d), expected.points);
        QVERIFY2(points.isEmpty(), qPrintable(points + ", " + context));
    }
}

// The committed files: every text map fixture and the fuzzing seeds of the text map reader.
void TestA2DData::sameAsPlainOnCommittedFiles()
{
    QStringList files;
    for (const QString& folder : {QStringLiteral(ZELV_TEST_DIR "/fixtures"),
                                  QStringLiteral(ZELV_TEST_DIR "/../../fuzz/corpus/textmap")}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files))
            files << dir.filePath(name);
    }
    // A missing folder lists as empty, and the loop would then pass without comparing anything.
    QVERIFY(files.size() > 5);
    int maps = 0;
    for (const QString& file : std::as_const(files)) {
        // These are binary maps, for which the plain text reading is no reference.
        if (TDData0::is2dDataFile(file))
            continue;
        const TextMapReference expected = referenceRead(file);
        A2DData d;
        QVERIFY(readQuietly(d, file));
        QVERIFY2(d.headerLines == expected.headerLines, qPrintable(file));
        QVERIFY2(sameBits(d.headerEnergy, expectedEnergy(expected)), qPrintable(file));
        QVERIFY2(d.width == expected.width && d.height == expected.height, qPrintable(file));
        const QString points = comparePixels(pixelsOf(d), expected.points);
        QVERIFY2(points.isEmpty(), qPrintable(points + ", " + file));
        maps += d.pixelCount() > 0;
    }
    // At least four files must yield pixels, or the comparisons would mostly be of empty lists.
    QVERIFY(maps > 3);
}

// Lines and carriage returns across the reader's 1 MiB blocks. Valid UTF-8 only: a text stream
// loses the line feed after a broken sequence that straddles its own 16 KiB blocks.
void TestA2DData::sameAsPlainConversionsLarge()
{
    QRandomGenerator rng(11);
    const QByteArray text = randomMap(rng, 150000, false);
    // More than 2 MiB means that at least two block borders fall inside the text.
    QVERIFY(text.size() > (2 << 20));
    writeFile(path, text);
    const TextMapReference expected = referenceRead(path);
    A2DData d;
    QVERIFY(readQuietly(d, path));
    QVERIFY(d.pixelCount() > 50000);
    QCOMPARE(d.headerLines, expected.headerLines);
    QVERIFY(sameBits(d.headerEnergy, expectedEnergy(expected)));
    QCOMPARE(d.width, expected.width);
    QCOMPARE(d.height, expected.height);
    QCOMPARE(comparePixels(pixelsOf(d), expected.points), QString());
}

void TestA2DData::utf16FileReadByTextStream()
{
    const QString text =
        QStringLiteral("# X-NUM 2\n# Y-NUM 1\n# ENERGY = 8340.5\n0 0 0.5\n1 0 2 4\n");
    for (auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        // A new encoder for each file, since it writes the byte order mark only at the start of
        // its output. The mark is what tells the two byte orders apart.
        QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
        writeFile(path, encode(text));
        A2DData d;
        QVERIFY(d.readTextMap(path));
        QCOMPARE(d.width, 2);
        QCOMPARE(d.height, 1);
        QCOMPARE(d.headerEnergy, 8340.5);
        QCOMPARE(comparePixels(pixelsOf(d), {pixel(0, 0, 0.5, 1), pixel(1, 0, 2, 4)}), QString());
    }
}

void TestA2DData::partsSameAsPlain_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("inParts"); // read in parts; else line by line again from the start

    // Over the size below which a map is read line by line.
    const int side = 500;
    // Makes a map of 250000 pixels: start, three header lines, then one line per pixel with at
    // least four items. The second value stays at 0.25 or above, so no i0 is zero.
    const auto grid = [side](const char* start, const char* end, int columns) {
        QByteArray t = start;
        t += "# X-NUM " + QByteArray::number(side) + end + "# Y-NUM " + QByteArray::number(side) +
             end + "# ENERGY = 8.3405" + end;
        for (int i = 0; i < side * side; ++i) {
            // i * 7919 scatters the values over 1000 to 5999. It reaches 1979742081 here, just
            // within int; a side above 520 would overflow.
            t += QByteArray::number(i % side) + ' ' + QByteArray::number(i / side) + ' ' +
                 QByteArray::number(1000 + (i * 7919) % 5000) + '\t' +
                 QByteArray::number(0.25 + (i % 97) * 1e-3, 'g', 12);
            // With six columns the items at index 4 and 5 are 12 + i % 11 and 15 + i % 11, which
            // "I :2" and "I0 :3" select as it and i0.
            for (int c = 4; c < columns; ++c)
                t += ' ' + QByteArray::number(c * 3 + i % 11);
            // The last line keeps its end only for "\n"; the "\r\n" map stops right after the last
            // number.
            if (i + 1 < side * side || *end == '\n')
                t += end;
        }
        return t;
    };
    QTest::newRow("plain") << grid("", "\n", 4) << true;
    QTest::newRow("BOM, CR LF, no last line end") << grid("\xef\xbb\xbf", "\r\n", 4) << true;
    QTest::newRow("column-mapped") << grid("# 2003901\n# I0 :3\n# I :2\n", "\n", 6) << true;
    QByteArray header = grid("", "\n", 4);
    // Half the size may fall inside a data line, which is then cut, and its rest runs on behind
    // the inserted text. That does no harm, as the reference reads the same bytes.
    header.insert(header.size() / 2, "\n# ENERGY = 8350");
    QTest::newRow("a header line half-way") << header << false;
    QByteArray accent = grid("", "\n", 4);
    accent.insert(accent.size() / 3, "\n1 1 \xc3\xa9 2");
    QTest::newRow("a line of UTF-8 a third of the way") << accent << false;
    QRandomGenerator rng(23);
    QTest::newRow("random lines") << grid("", "\n", 4) + "\n" + randomMap(rng, 2000, false)
                                  << false;
}

// A long map read in parts gives what the plain reading gives, the parts run in any order or
// at once.
void TestA2DData::partsSameAsPlain()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, inParts);

    writeFile(path, text);
    const TextMapReference expected = referenceRead(path);
    // Makes sure the rows really are long maps; a short one would be read line by line and leave
    // the parts untested.
    QVERIFY(expected.points.size() > 200000);
    // Backwards on this thread, then on four threads at once.
    std::atomic<int> calls{0};
    // Both runners carry out task(0) to task(count - 1) once each and return only when all are
    // done. Going backwards shows that no part relies on an earlier one having run.
    const A2DData::Tasks backwards = [&calls](int count, const std::function<void(int)>& task) {
        ++calls;
        for (int k = count - 1; k >= 0; --k)
            task(k);
    };
    const A2DData::Tasks threads = [&calls](int count, const std::function<void(int)>& task) {
        ++calls;
        std::atomic<int> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < 4; ++t)
            pool.emplace_back([&] {
                // next++ is atomic, so each index goes to exactly one thread, and a thread stops
                // once the indices run out.
                for (int k = next++; k < count; k = next++)
                    task(k);
            });
        // The threads hold references to next, count and task, so they must have ended before this
        // function returns.
        for (std::thread& t : pool)
            t.join();
    };
    for (const A2DData::Tasks& tasks : {backwards, threads}) {
        calls = 0;
        A2DData d;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        const bool read = d.readTextMapLines(path, tasks);
        // Put back before the checks, because a failing QVERIFY returns at once and would leave
        // the messages silenced.
        qInstallMessageHandler(previous);
        QVERIFY(read);
        // The file in one window, then its end; a refused part ends the first.
        QCOMPARE(calls == 2, inParts);
        QCOMPARE(d.headerLines, expected.headerLines);
        QVERIFY(sameBits(d.headerEnergy, expectedEnergy(expected)));
        QCOMPARE(d.width, expected.width);
        QCOMPARE(d.height, expected.height);
        // The pixels must stand in file order, whichever part finished first.
        QCOMPARE(comparePixels(pixelsOf(d), expected.points), QString());
    }
}

// Runs the tests without an application object, so none of them may depend on an event loop.
QTEST_APPLESS_MAIN(TestA2DData)
#include "tst_a2ddata.moc"
