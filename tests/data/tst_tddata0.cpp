/*
 * Checks that TDData0 keeps pixels, flags and limits right in memory and carries them through a
 * file unchanged. A test fills a map, saves it to the shared temporary path and then reads it into
 * a second map or looks at the raw bytes. For refusals it writes a damaged or foreign file by hand
 * and checks that the map read into is untouched. The helpers build the exact header text, so a
 * single changed character in what save writes shows up. Debug messages are announced before the
 * call that prints them, because Qt Test fails a test whose announced message never comes.
 */
#include "data/tddata0.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// The fixed line between DATA_ID and the size keys. Its spaces, the one before the line end
// included, count towards the 328 characters that roundTrip and headerRounding start from.
const char* const Structure = "DATA_STRUCTURE: Header of Size ( HeaderSize: ), Row Double Data "
                              "Block of pixels ( WIDTH: * HEIGHT ), Row Bool Valid Flag Block of "
                              "pixels ( WIDTH: * HEIGHT ) \n";

// The header text save writes for these fields.
QString headerText(int headerSize, int w, int h, const QString& id, const QString& min,
                   const QString& max)
{
    // The padding puts the end of the first line at byte 64, however many digits the header size
    // has.
    QString first = QStringLiteral("2dData-V0.0 HeaderSize: %1").arg(headerSize);
    first = first.leftJustified(64, u' ');
    // The identifier goes in with the last arg call, so a % in it is not taken for a place marker.
    return first + QStringLiteral("\nWIDTH: %1\nHEIGHT: %2\nDATA_ID: %3\n").arg(w).arg(h).arg(id) +
           QLatin1String(Structure) + QStringLiteral("SIZE_OF_DOUBLE: 8\nSIZE_OF_BOOL: 1\n") +
           QStringLiteral("MIN_VAL: %1\nMAX_VAL: %2\nEND_OF_HEADER:\n").arg(min, max);
}

// Announces the message save prints: the header text and its length before any padding. The text
// must hold no place marker such as %1, since the second arg call would fill it in.
void expectSave(const QString& text)
{
    QTest::ignoreMessage(
        QtDebugMsg, qPrintable(QStringLiteral("2dData save: %1 %2").arg(text).arg(text.size())));
}

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A failed check returns from this helper only: the test is marked as failed, but its next lines
// still run.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The 3 × 2 map of the round trip: minimum 0, maximum 1.5, values that need all 17 digits.
void fillSample(TDData0& map)
{
    // These three characters are part of the 328 of the sample's header text; headerRounding
    // lengthens the identifier from there.
    map.dataId = QStringLiteral("abc");
    const double v[] = {0.0, 0.1, 1.0 / 3.0, 1.5, 1.25, 2.5e-7};
    for (int i = 0; i < 6; ++i)
        map.setValue(i, v[i]);
    // setValue marks its pixel valid, so the two flags can be cleared only after the values are
    // in.
    map.validFlags[1] = false;
    map.validFlags[4] = false;
}

// Compares the stored bytes. QCOMPARE lets doubles differ by a small relative amount, and == takes
// 0.0 and -0.0 for equal; this accepts neither.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Qt Test calls the private slots in the order declared; a slot ending in _data supplies the rows
// for the one it is named after. One object serves the whole run, so dir and path are shared
// between the tests.
class TestTDData0 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void construction();
    void setSizeKeepsLimits();
    void setValue();
    void roundTrip();
    void headerRounding_data();
    void headerRounding();
    void limitsAsText();
    void emptyIdentifier();
    void anyVersionAccepted();
    void headerSizeNotANumber();
    void shortFile_data();
    void shortFile();
    void refusedSizes_data();
    void refusedSizes();
    void notA2dDataFile();
    void unopenable();
    void saveUnopenable();
    void region();

private:
    QTemporaryDir dir;
    QString path;
};

// Runs before each test and each data row. Removing the file keeps a test from reading what an
// earlier one saved; often there is nothing to remove, so the result is not checked.
void TestTDData0::init()
{
    QVERIFY(dir.isValid());
    path = dir.filePath(QStringLiteral("map.2dp"));
    QFile::remove(path);
}

void TestTDData0::construction()
{
    const TDData0 empty;
    QCOMPARE(empty.width, 0);
    QCOMPARE(empty.height, 0);
    QVERIFY(empty.values.isEmpty());
    // The limits start crossed, so an ordinary value lies both below the minimum and above the
    // maximum.
    QCOMPARE(empty.minValue, 1e300);
    QCOMPARE(empty.maxValue, -1e300);
    QVERIFY(empty.region.isNull());
    QVERIFY(!empty.regionSet);

    const TDData0 map(3, 2);
    QCOMPARE(map.values, QList<double>(6, 0.0));
    QCOMPARE(map.validFlags, QList<bool>(6, false));
    // With pixels the limits start at 0, the range of the zeros, although no pixel is valid yet.
    QCOMPARE(map.minValue, 0.0);
    QCOMPARE(map.maxValue, 0.0);

    // A negative side gives empty lists; the product, here -6, is never a list size.
    const TDData0 negative(-3, 2);
    QVERIFY(negative.values.isEmpty());
    QVERIFY(negative.validFlags.isEmpty());
}

// setSize resets pixels and flags but not the limits, which can then be wider than the data: here
// -4 to 9 over four zeros.
void TestTDData0::setSizeKeepsLimits()
{
    TDData0 map(2, 1);
    map.setValue(0, -4.0);
    map.setValue(1, 9.0);
    map.setSize(2, 2);
    QCOMPARE(map.width, 2);
    QCOMPARE(map.height, 2);
    QCOMPARE(map.values, QList<double>(4, 0.0));
    QCOMPARE(map.validFlags, QList<bool>(4, false));
    QCOMPARE(map.minValue, -4.0);
    QCOMPARE(map.maxValue, 9.0);
}

void TestTDData0::setValue()
{
    TDData0 map(2, 2);
    map.setValue(3, 2.5);
    QCOMPARE(map.values.at(3), 2.5);
    QVERIFY(map.validFlags.at(3));
    QVERIFY(!map.validFlags.at(2));
    QCOMPARE(map.maxValue, 2.5);
    map.setValue(2, -1.0);
    QCOMPARE(map.minValue, -1.0);
    // Outside the map nothing is written.
    map.setValue(4, 100.0);
    map.setValue(-1, -100.0);
    QCOMPARE(map.values.size(), 4);
    // A refused index leaves the limits alone too; 100 and -100 would have widened both.
    QCOMPARE(map.maxValue, 2.5);
    QCOMPARE(map.minValue, -1.0);
}

// Follows one map through save and read: first the bytes on disk, block by block, then the header
// alone, then the whole map.
void TestTDData0::roundTrip()
{
    TDData0 map(3, 2);
    fillSample(map);
    const QString text = headerText(512, 3, 2, "abc", "0", "1.5");
    QCOMPARE(text.size(), 328);
    expectSave(text);
    QVERIFY(map.save(path));

    const QByteArray bytes = contents(path);
    // 512 bytes of header, 6 x 8 bytes of values and 6 flags of one byte.
    QCOMPARE(bytes.size(), 566);
    QCOMPARE(bytes.left(64), QByteArray("2dData-V0.0 HeaderSize: 512").leftJustified(64, ' '));
    QCOMPARE(bytes.at(64), '\n');
    QCOMPARE(bytes.left(328), text.toLatin1());
    // The rest of the header block, 184 bytes from 328 to 512, is filled with zero bytes.
    QCOMPARE(bytes.mid(328, 512 - 328), QByteArray(512 - 328, '\0'));
    for (int i = 0; i < 6; ++i) {
        // Read as little-endian explicitly, so the file format is checked whatever the byte order
        // of the machine.
        QCOMPARE(qFromLittleEndian<double>(bytes.constData() + 512 + 8 * i), map.values.at(i));
        // The flags follow the values: 512 + 48 = 560.
        QCOMPARE(bytes.at(560 + i), map.validFlags.at(i) ? '\1' : '\0');
    }

    QVERIFY(TDData0::is2dDataFile(path));
    TDData0::Header header;
    QVERIFY(TDData0::readHeader(path, header));
    QVERIFY(header.ok);
    QCOMPARE(header.headerSize, 512);
    QCOMPARE(header.width, 3);
    QCOMPARE(header.height, 2);

    TDData0 back;
    QVERIFY(back.read(path));
    QCOMPARE(back.width, 3);
    QCOMPARE(back.height, 2);
    QCOMPARE(back.dataId, QStringLiteral("abc"));
    QCOMPARE(back.values.size(), 6);
    for (int i = 0; i < 6; ++i)
        QVERIFY(sameBits(back.values.at(i), map.values.at(i)));
    QCOMPARE(back.validFlags, map.validFlags);
    QCOMPARE(back.minValue, 0.0);
    QCOMPARE(back.maxValue, 1.5);
}

// The header size is the next multiple of 256 strictly above the text length, (length / 256 + 1) *
// 256. So 511 gives 512, but 512 gives 768: at least one zero byte follows the text.
void TestTDData0::headerRounding_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("headerSize");
    // A header text is at least 323 characters, so the multiples of 256 above it show the rule.
    QTest::newRow("328") << 328 << 512;
    QTest::newRow("511") << 511 << 512;
    QTest::newRow("512") << 512 << 768;
    QTest::newRow("767") << 767 << 768;
    QTest::newRow("768") << 768 << 1024;
}

void TestTDData0::headerRounding()
{
    QFETCH(int, length);
    QFETCH(int, headerSize);
    TDData0 map(3, 2);
    fillSample(map);
    // The identifier takes up the difference to the sample's 328 characters: for 511 it is 511 -
    // 328 + 3 = 186 long.
    map.dataId = QString(length - 328 + 3, u'x');
    const QString text = headerText(headerSize, 3, 2, map.dataId, "0", "1.5");
    QCOMPARE(text.size(), length);
    expectSave(text);
    QVERIFY(map.save(path));
    QCOMPARE(contents(path).size(), headerSize + 54);

    TDData0 back;
    QVERIFY(back.read(path));
    QCOMPARE(back.dataId, map.dataId);
    QCOMPARE(back.values, map.values);
}

void TestTDData0::limitsAsText()
{
    TDData0 map; // no pixels: the limits stay at their start values
    expectSave(headerText(512, 0, 0, "", "1e+300", "-1e+300"));
    QVERIFY(map.save(path));
    // Starts with a pixel of its own, so read has to shrink it to 0 x 0.
    TDData0 back(1, 1);
    QVERIFY(back.read(path));
    QCOMPARE(back.minValue, 1e300);
    QCOMPARE(back.maxValue, -1e300);
    QCOMPARE(back.width, 0);
    QCOMPARE(back.values.size(), 0);

    // The limits keep 6 significant digits, the values all of theirs.
    TDData0 precise(1, 1);
    precise.setValue(0, 0.123456789);
    // Set directly, since setValue alone would leave the minimum at the 0 a sized map starts with.
    precise.minValue = 0.123456789;
    precise.maxValue = 98765.4321;
    expectSave(headerText(512, 1, 1, "", "0.123457", "98765.4"));
    QVERIFY(precise.save(path));
    QVERIFY(back.read(path));
    QCOMPARE(back.minValue, 0.123457);
    QCOMPARE(back.maxValue, 98765.4);
    QCOMPARE(back.values.at(0), 0.123456789);
}

void TestTDData0::emptyIdentifier()
{
    TDData0 map(1, 1);
    const QString text = headerText(512, 1, 1, "", "0", "0");
    QVERIFY(text.contains(QLatin1String("\nDATA_ID: \n")));
    expectSave(text);
    QVERIFY(map.save(path));
    TDData0 back;
    // An old identifier must be replaced by the empty one, not kept.
    back.dataId = QStringLiteral("old");
    QVERIFY(back.read(path));
    QCOMPARE(back.dataId, QString());
}

// Only the third item of the first line counts; keys of other lines are matched exactly, and a
// repeated key takes the later value.
void TestTDData0::anyVersionAccepted()
{
    QByteArray head = "2dData-V7.3x whatever: 256\nWIDTH: 2\nHEIGHT: 1\nWIDTH: 1\n"
                      "width: 5\nDATA_ID: two words \nMIN_VAL: -2\nMAX_VAL: 7\nEND_OF_HEADER:\n";
    // Padded to the 256 bytes the first line names, so the value starts where the reader looks for
    // it.
    head = head.leftJustified(256, '\0');
    QByteArray block(8, '\0');
    qToLittleEndian(3.75, block.data());
    // A flag byte other than 1 still counts as valid.
    write(path, head + block + QByteArray(1, '\x7f'));

    TDData0 map;
    QVERIFY(map.read(path));
    QCOMPARE(map.width, 1);
    QCOMPARE(map.height, 1);
    QCOMPARE(map.dataId, QStringLiteral("two words "));
    QCOMPARE(map.minValue, -2.0);
    QCOMPARE(map.maxValue, 7.0);
    QCOMPARE(map.values, QList<double>{3.75});
    QCOMPARE(map.validFlags, QList<bool>{true});
}

// Without a header size the read succeeds with an empty map: the WIDTH and HEIGHT that follow are
// not used, and the 2 x 2 pixels held before are dropped.
void TestTDData0::headerSizeNotANumber()
{
    write(
        path,
        QByteArray("2dData-V0.0 HeaderSize: big\nWIDTH: 3\nHEIGHT: 2\n").leftJustified(256, '\0'));
    TDData0 map(2, 2);
    QVERIFY(map.read(path));
    QCOMPARE(map.width, 0);
    QCOMPARE(map.height, 0);
    QVERIFY(map.values.isEmpty());
}

// The complete file has 566 bytes. The cuts fall inside the header, right after it, in the middle
// of the third value (20 = 2 x 8 + 4) and among the flags.
void TestTDData0::shortFile_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("header only") << 512;
    QTest::newRow("header cut") << 300;
    QTest::newRow("two values and a half") << 512 + 20;
    QTest::newRow("values, three flags") << 512 + 48 + 3;
    QTest::newRow("one flag missing") << 512 + 48 + 5;
}

// A file cut anywhere in its blocks is refused: the pixels it lacks would pass for data. The map
// read into keeps what it held.
void TestTDData0::shortFile()
{
    QFETCH(int, length);
    TDData0 map(3, 2);
    fillSample(map);
    map.validFlags.fill(true);
    expectSave(headerText(512, 3, 2, "abc", "0", "1.5"));
    QVERIFY(map.save(path));
    // The argument is read in full before write opens and truncates the same file.
    write(path, contents(path).left(length));

    TDData0 back(1, 1);
    back.setValue(0, 42.0);
    QVERIFY(!back.read(path));
    QCOMPARE(back.readError,
             QStringLiteral("%1: 2dData file of %2 bytes; its 3 x 2 map needs 566 bytes")
                 .arg(path)
                 .arg(length));
    QCOMPARE(back.width, 1);
    QCOMPARE(back.values, QList<double>{42.0});

    // Complete, it reads.
    expectSave(headerText(512, 3, 2, "abc", "0", "1.5"));
    QVERIFY(map.save(path));
    QVERIFY(back.read(path));
    // The failed read above set readError on this same object; a successful one clears it.
    QVERIFY(back.readError.isEmpty());
    QCOMPARE(back.values, map.values);
}

// The limit is 4096 x 4096 = 16777216 pixels, and 4096 x 4097 is one row more. The square of
// 2147483647 would wrap to 1 in 32 bits and pass for a tiny map, so the product needs a wider
// type.
void TestTDData0::refusedSizes_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("huge") << 100000 << 100000;
    QTest::newRow("product overflows") << 2147483647 << 2147483647;
    QTest::newRow("just above the limit") << 4096 << 4097;
    QTest::newRow("negative width") << -3 << 2;
    QTest::newRow("negative height") << 3 << -2;
}

// Refused before anything is allocated; the map keeps what it held.
void TestTDData0::refusedSizes()
{
    QFETCH(int, w);
    QFETCH(int, h);
    // The file ends with its header, yet the message expected below is about the size of the map
    // and not about missing bytes.
    write(path, QStringLiteral("2dData-V0.0 HeaderSize: 256\nWIDTH: %1\nHEIGHT: %2\n")
                    .arg(w)
                    .arg(h)
                    .toLatin1()
                    .leftJustified(256, '\0'));
    TDData0 map(3, 2);
    fillSample(map);
    const QList<double> values = map.values;
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("%1 2dData size %2 x %3 refused: more than "
                                                   "16777216 pixels or negative")
                                        .arg(path)
                                        .arg(w)
                                        .arg(h)));
    QVERIFY(!map.read(path));
    QCOMPARE(map.width, 3);
    QCOMPARE(map.height, 2);
    QCOMPARE(map.dataId, QStringLiteral("abc"));
    QCOMPARE(map.values, values);
}

// The name at the start of the first line decides: one missing letter is enough for a refusal, and
// so is an empty file.
void TestTDData0::notA2dDataFile()
{
    write(path, "2dDat-V0.0 HeaderSize: 256\n");
    QVERIFY(!TDData0::is2dDataFile(path));
    TDData0::Header header;
    QVERIFY(!TDData0::readHeader(path, header));
    QVERIFY(!header.ok);
    TDData0 map(1, 1);
    QTest::ignoreMessage(QtDebugMsg, qPrintable(path + " is not a TDData0 file."));
    QVERIFY(!map.read(path));
    QCOMPARE(map.width, 1);

    write(path, "");
    QVERIFY(!TDData0::is2dDataFile(path));
}

// is2dDataFile prints one message for a missing file, read prints two: that it can't be opened and
// that it is not of this format.
void TestTDData0::unopenable()
{
    const QString missing = dir.filePath("missing.2dp");
    QTest::ignoreMessage(QtDebugMsg, qPrintable("can't open " + missing));
    QVERIFY(!TDData0::is2dDataFile(missing));
    TDData0 map;
    QTest::ignoreMessage(QtDebugMsg, qPrintable("can't open " + missing));
    QTest::ignoreMessage(QtDebugMsg, qPrintable(missing + " is not a TDData0 file."));
    QVERIFY(!map.read(missing));
}

// save does not create missing folders. It prints the header text even when the file can't be
// opened, so both messages are announced.
void TestTDData0::saveUnopenable()
{
    const QString bad = dir.filePath("no/such/dir/map.2dp");
    TDData0 map(1, 1);
    expectSave(headerText(512, 1, 1, "", "0", "0"));
    QTest::ignoreMessage(QtDebugMsg, qPrintable("can't open " + bad + " to save 2dData"));
    QVERIFY(!map.save(bad));
}

// Clearing only lowers regionSet; the rectangle stays, so regionSet has to be asked before region
// is used.
void TestTDData0::region()
{
    TDData0 map;
    map.setRegion(QRect(1, 2, 3, 4));
    QCOMPARE(map.region, QRect(1, 2, 3, 4));
    QVERIFY(map.regionSet);
    map.regionCleared();
    QVERIFY(!map.regionSet);
    QCOMPARE(map.region, QRect(1, 2, 3, 4));
}

QTEST_APPLESS_MAIN(TestTDData0)
#include "tst_tddata0.moc"
