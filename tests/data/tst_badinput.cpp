// Bad input for every reader: each row a small crafted file and what the reader must make of it,
// a refusal with its diagnostics or the partial result the reader documents.
#include "data/a2ddata.h"
#include "data/amute.h"
#include "data/takeitem.h"
#include "data/tddata0.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <limits>

namespace {

// How a row's path is made.
enum Make {
    File,         // a file holding the row's bytes
    Directory,    // a folder
    NoPermission, // a file holding the row's bytes that its reader may not read
};

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const qsizetype TenMB = 10 * 1024 * 1024;

bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool same(const QList<double>& a, const QList<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!same(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

QString show(const QList<double>& v)
{
    QStringList s;
    for (double d : v)
        s.append(QString::number(d, 'g', 17));
    return QLatin1Char('[') + s.join(QLatin1String(", ")) + QLatin1Char(']');
}

// Bytes no reader takes for a number, a blank or a quote, with line ends among them.
QByteArray garbage()
{
    QRandomGenerator rng(20240611);
    QByteArray bytes;
    while (bytes.size() < 4096) {
        const int b = rng.bounded(256);
        const bool text = (b >= 0x20 && b < 0x80) || (b >= '\t' && b <= '\r');
        // Lead bytes of the UTF-8 forms of Unicode white space, which simplified() would blank.
        const bool spaceLead = b == 0xc2 || (b >= 0xe1 && b <= 0xe3);
        if ((!text && !spaceLead) || b == '\n')
            bytes.append(char(b));
    }
    // No byte order mark, no format's first bytes.
    bytes[0] = char(0x80);
    return bytes;
}

// Records every debug message and passes it on to the test's own handler, which checks the
// expected ones (QTest::ignoreMessage): a missing message fails there, an extra one here.
class Recorder
{
public:
    Recorder()
    {
        recorded().clear();
        chained() = qInstallMessageHandler(record);
    }
    ~Recorder() { qInstallMessageHandler(chained()); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    static QStringList& recorded()
    {
        static QStringList messages;
        return messages;
    }

private:
    static QtMessageHandler& chained()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        recorded().append(text);
        if (chained() != nullptr)
            chained()(type, context, text);
    }
};

// The messages of a row, "%1" standing for its path; announced to the test before the read.
QStringList expectedMessages(const QStringList& messages, const QString& path)
{
    QStringList out;
    for (const QString& m : messages)
        out.append(QString(m).replace(QLatin1String("%1"), path));
    return out;
}

void ignore(const QStringList& messages)
{
    for (const QString& m : messages)
        QTest::ignoreMessage(QtDebugMsg, qPrintable(m));
}

// While it lives, a test run by root runs as the user "nobody" (root may read any file), with
// root kept as the saved user so that it can come back.
class Unprivileged
{
public:
    Unprivileged()
    {
        if (geteuid() != 0) {
            ok = true;
            return;
        }
        const passwd* pw = getpwnam("nobody");
        const uid_t nobody = pw != nullptr ? pw->pw_uid : 65534;
        ok = dropped = setresuid(nobody, nobody, 0) == 0;
    }
    ~Unprivileged()
    {
        if (dropped && setresuid(0, 0, 0) != 0)
            qFatal("can't get root back");
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    bool ok = false;

private:
    bool dropped = false;
};

// A 9809 header of channels with the given modes (from the fourth column of the Mode line).
QByteArray header9809(const QByteArray& modes)
{
    return "  9809     TEST-RING   BL00\n"
           " crafted for the bad input test\n"
           "      Mode         0         0 " +
           modes +
           "\n"
           "    Offset         0         0       0.0       0.0       0.0\n";
}

// A 256-byte 2dData header block behind the given first line.
QByteArray header2dData(const QByteArray& first, int w, int h)
{
    return (first + "\nWIDTH: " + QByteArray::number(w) + "\nHEIGHT: " + QByteArray::number(h) +
            "\nEND_OF_HEADER:\n")
        .leftJustified(256, '\0');
}

QByteArray doubles(std::initializer_list<double> values)
{
    QByteArray bytes;
    for (double v : values) {
        char b[8];
        qToLittleEndian(v, b);
        bytes.append(b, 8);
    }
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(Make)

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void spectrum_data();
    void spectrum();
    void textMap_data();
    void textMap();
    void twoDData_data();
    void twoDData();
    void takeItem_data();
    void takeItem();

private:
    // The path of the row: its bytes in a file, a folder, or an unreadable file.
    QString makeInput(Make make, const QByteArray& bytes);

    QTemporaryDir dir;
    int inputs = 0;
};

void TestBadInput::initTestCase()
{
    QVERIFY(dir.isValid());
    // "nobody" must reach the files to be refused by their own permissions.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ExeGroup |
                                                  QFile::ExeOther));
}

QString TestBadInput::makeInput(Make make, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("input%1.dat").arg(++inputs));
    if (make == Directory) {
        if (!QDir().mkdir(path))
            return QString();
        return path;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    file.close();
    if (make == NoPermission && !QFile::setPermissions(path, QFileDevice::WriteOwner))
        return QString();
    return path;
}

void TestBadInput::spectrum_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QList<double>>("mu");     // of every point read
    QTest::addColumn<QList<double>>("energy"); // of every point, or empty when not checked
    QTest::addColumn<QStringList>("messages");

    const QList<double> none;
    QTest::newRow("empty file") << File << QByteArray() << false << none << none << QStringList();
    QTest::newRow("binary garbage") << File << garbage() << false << none << none << QStringList();
    // Non-numbers read as 0, and a zero energy is not refused.
    QTest::newRow("garbage with blanks")
        << File << QByteArray("\x80\xfe\x01 \x02\x89\n\x80\x81\t\x82 \x83\n") << true
        << QList<double>{0, 0} << QList<double>{0, 0} << QStringList();

    // Rows that lack I0 or a channel of their measurement are skipped; the rest is read.
    const QByteArray fluo = header9809("1 3 3") + "  17.41446  17.41440  1.00  1000  10  30\n";
    QTest::newRow("9809 cut in a row")
        << File << fluo + "  17.38000  17.38000  1.00  2000  40" << true
        << QList<double>{10.0 / 1000 + 30.0 / 1000} << none << QStringList();
    const QByteArray trans = header9809("1 2 2") + "  17.41446  17.41440  1.00  1000  500  30\n";
    QTest::newRow("9809 cut in the I0 value")
        << File << trans + "  17.38000  17.38000  1.00  20" << true << QList<double>{std::log(2.0)}
        << none << QStringList();
    QTest::newRow("9809 without Offset")
        << File << QByteArray("9809\n Mode 0 0 1 2\n 17.4 17.4 1.0 1000 500\n") << false << none
        << none << QStringList();
    QTest::newRow("9809 without mode-1 channel")
        << File << header9809("2 2") + "  17.41446  17.41440  1.00  1000  10\n"
        << false << none << none << QStringList{"No I0 channel (mode 1) in a XAFS file %1"};
    QTest::newRow("9809 without Mode line")
        << File << QByteArray("9809\n Offset 0 0 0\n 17.4 17.4 1.0 1000 500\n") << false << none
        << none << QStringList{"No I0 channel (mode 1) in a XAFS file %1"};

    // Such numbers are taken as they are (1e400 as an infinity) and carried into the points.
    QTest::newRow("nan inf 1e400 in a table")
        << File << QByteArray("8000 nan\n8010 inf\n1e400 0.5\n8020 -1e400\n-inf 0.1\n") << true
        << QList<double>{NaN, Inf, 0.5, -Inf, 0.1} << QList<double>{8000, 8010, Inf, 8020, -Inf}
        << QStringList();
    QTest::newRow("nan inf 1e400 in a 9809 file")
        << File
        << header9809("1 2") + "  17.41  17.41  1.00  nan  500\n"
                               "  17.40  17.40  1.00  1000  inf\n"
                               "  17.39  17.39  1.00  1e400  500\n"
                               "  1e400  17.38  1.00  1000  500\n"
        << true << QList<double>{NaN, -Inf, Inf, std::log(2.0)} << none << QStringList();

    QTest::newRow("10 MB line without line end")
        << File << QByteArray("8000 0.5\n8010 0.25 ") + QByteArray(TenMB, 'x') << true
        << QList<double>{0.5, 0.25} << QList<double>{8000, 8010} << QStringList();
    QTest::newRow("directory") << Directory << QByteArray() << false << none << none
                               << QStringList();
    QTest::newRow("no read permission") << NoPermission << QByteArray("8000 0.5\n8010 0.25\n")
                                        << false << none << none << QStringList();
}

void TestBadInput::spectrum()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QFETCH(QList<double>, mu);
    QFETCH(QList<double>, energy);
    QFETCH(QStringList, messages);
    const QString path = makeInput(make, bytes);
    QVERIFY(!path.isEmpty());
    const QStringList expected = expectedMessages(messages, path);

    AMutE s;
    bool result = false;
    {
        const Unprivileged unprivileged;
        if (make == NoPermission && !unprivileged.ok)
            QSKIP("can't give up root to read without permission");
        const Recorder recorder;
        ignore(expected);
        result = s.readFile(path);
    }
    QCOMPARE(Recorder::recorded(), expected);
    QCOMPARE(result, read);
    QCOMPARE(s.valid, read);
    // A path that is no readable file changes nothing, not even the path.
    QCOMPARE(s.filePath, make == File ? path : QString());

    QList<double> gotMu;
    QList<double> gotEnergy;
    for (const MuPoint& p : std::as_const(s.points)) {
        gotMu.append(p.mu);
        gotEnergy.append(p.energy);
    }
    QVERIFY2(same(gotMu, mu), qPrintable(show(gotMu)));
    if (!energy.isEmpty())
        QVERIFY2(same(gotEnergy, energy), qPrintable(show(gotEnergy)));
    if (s.points.isEmpty() && make == File) {
        QCOMPARE(s.energyMin, 1e300);
        QCOMPARE(s.energyMax, -1e300);
    }
}

void TestBadInput::textMap_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<double>>("pixels"); // x, y, it, i0 of every point
    QTest::addColumn<bool>("hasMap");

    const QList<double> none;
    QTest::newRow("empty file") << File << QByteArray() << true << 0 << 0 << none << false;
    QTest::newRow("binary garbage") << File << garbage() << true << 0 << 0 << none << false;
    QTest::newRow("nan inf 1e400")
        << File << QByteArray("# X-NUM 3\n# Y-NUM 1\n0 0 nan\n1 0 inf 1e400\n2 0 1e-400 -inf\n")
        << true << 3 << 1 << QList<double>{0, 0, NaN, 1, 1, 0, Inf, Inf, 2, 0, 0, -Inf} << true;
    // The header's size stands; the pixels beyond the three read count as missing.
    QTest::newRow("million-pixel header, three lines")
        << File << QByteArray("# X-NUM 1000\n# Y-NUM 1000\n0 0 1\n1 0 2\n2 0 3\n") << true << 1000
        << 1000 << QList<double>{0, 0, 1, 1, 1, 0, 2, 1, 2, 0, 3, 1} << true;
    QTest::newRow("cut in a row") << File << QByteArray("# X-NUM 2\n# Y-NUM 1\n0 0 1 4\n1 0")
                                  << true << 2 << 1 << QList<double>{0, 0, 1, 4} << true;
    QTest::newRow("negative sizes") << File << QByteArray("# X-NUM -3\n# Y-NUM -2\n0 0 1\n") << true
                                    << -3 << -2 << QList<double>{0, 0, 1, 1} << false;
    QTest::newRow("axis count beyond int")
        << File << QByteArray("# AXIS 0 x 0 1 0 2147483647\n# AXIS 1 y 0 1 0 0\n0 0 1\n") << true
        << 0 << 1 << QList<double>{0, 0, 1, 1} << false;
    QTest::newRow("column beyond int")
        << File << QByteArray("# 2003901\n# I0 :2147483647\n# I :0\n0 0 1 2\n") << true << 0 << 0
        << none << false;
    // Millions of items on one line: the first four make the point.
    QByteArray items = "# X-NUM 1\n# Y-NUM 1\n0 0 0.5 2";
    while (items.size() < TenMB)
        items.append(" 9");
    QTest::newRow("10 MB line without line end")
        << File << items << true << 1 << 1 << QList<double>{0, 0, 0.5, 2} << true;
    QTest::newRow("directory") << Directory << QByteArray() << false << 0 << 0 << none << false;
    QTest::newRow("no read permission")
        << NoPermission << QByteArray("# X-NUM 1\n0 0 1\n") << false << 0 << 0 << none << false;
}

void TestBadInput::textMap()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opened);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<double>, pixels);
    QFETCH(bool, hasMap);
    const QString path = makeInput(make, bytes);
    QVERIFY(!path.isEmpty());
    const QStringList expected =
        opened ? QStringList{QStringLiteral("size %1 %2").arg(width).arg(height)} : QStringList();

    // What an energy point held before: an unopenable file must leave it.
    A2DData map;
    map.headerLines.append(QStringLiteral("# before"));
    map.points.append(MapPoint{7, 7, 7, 7, {}});
    map.width = map.height = 1;

    bool result = false;
    {
        const Unprivileged unprivileged;
        if (make == NoPermission && !unprivileged.ok)
            QSKIP("can't give up root to read without permission");
        const Recorder recorder;
        ignore(expected);
        result = map.readTextMap(path);
    }
    QCOMPARE(Recorder::recorded(), expected);
    QCOMPARE(result, opened);
    if (!opened) {
        QCOMPARE(map.headerLines, QStringList{"# before"});
        QCOMPARE(map.points.size(), 1);
        QCOMPARE(map.width, 1);
        return;
    }
    QCOMPARE(map.width, width);
    QCOMPARE(map.height, height);
    QList<double> got;
    for (const MapPoint& p : std::as_const(map.points))
        got << p.x << p.y << p.it << p.i0;
    QVERIFY2(same(got, pixels), qPrintable(show(got)));
    QCOMPARE(map.hasMap(), hasMap);
    // A pixel beyond the points read is missing, not an error.
    QCOMPARE(map.muT(int(map.points.size())), 0.0);
}

void TestBadInput::twoDData_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The values read into a 1 × 1 map that held 42, and those of an energy point's pixels.
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("its");
    QTest::addColumn<qsizetype>("idLength");
    QTest::addColumn<QStringList>("messages");

    const QList<double> none;
    const QStringList notMap{"%1 is not a TDData0 file."};
    const QStringList cantOpen{"can't open %1", "%1 is not a TDData0 file."};
    const auto refused = [](int w, int h) {
        return QStringLiteral("%1 2dData size ") + QString::number(w) + QStringLiteral(" x ") +
               QString::number(h) +
               QStringLiteral(" refused: more than 16777216 pixels or negative");
    };
    const QByteArray first = "2dData-V0.0 HeaderSize: 256";

    QTest::newRow("empty file") << File << QByteArray() << false << 0 << 0 << none << none
                                << qsizetype(0) << notMap;
    QTest::newRow("binary garbage")
        << File << garbage() << false << 0 << 0 << none << none << qsizetype(0) << notMap;
    QTest::newRow("WIDTH 2000000000")
        << File << header2dData(first, 2000000000, 1) << false << 0 << 0 << none << none
        << qsizetype(0) << QStringList{refused(2000000000, 1)};
    QTest::newRow("both sizes 2000000000")
        << File << header2dData(first, 2000000000, 2000000000) << false << 0 << 0 << none << none
        << qsizetype(0) << QStringList{refused(2000000000, 2000000000)};
    // A header alone would make an energy point of some 4 GB.
    QTest::newRow("8192 x 8192 header without data")
        << File << header2dData(first, 8192, 8192) << false << 0 << 0 << none << none
        << qsizetype(0) << QStringList{refused(8192, 8192)};
    // No pixels: a size, not a refusal, however many rows of nothing it claims.
    QTest::newRow("0 x 2000000000") << File << header2dData(first, 0, 2000000000) << true << 0
                                    << 2000000000 << none << none << qsizetype(0) << QStringList();
    // A positive product of two negative sizes is refused as well.
    QTest::newRow("negative sizes")
        << File << header2dData(first, -3, -2) + doubles({1, 2, 3, 4, 5, 6}) << false << 0 << 0
        << none << none << qsizetype(0) << QStringList{refused(-3, -2)};
    // A header that claims more than the file holds: the pixels the file lacks keep what the
    // map held, 0 in the fresh map of an energy point.
    QTest::newRow("header size beyond the file")
        << File << header2dData("2dData-V0.0 HeaderSize: 100000", 2, 1) + doubles({1.5, 2.5})
        << true << 2 << 1 << QList<double>{42, 0} << QList<double>{0, 0} << qsizetype(0)
        << QStringList();
    QTest::newRow("header size beyond int")
        << File << header2dData("2dData-V0.0 HeaderSize: 99999999999", 2, 1) + doubles({1, 2})
        << true << 0 << 0 << none << none << qsizetype(0) << QStringList();
    QTest::newRow("negative header size")
        << File << header2dData("2dData-V0.0 HeaderSize: -256", 2, 1) + doubles({1, 2}) << true << 0
        << 0 << none << none << qsizetype(0) << QStringList();
    // The identifier runs to the end of the header block.
    const QByteArray longId = "2dData-V0.0 HeaderSize: " + QByteArray::number(TenMB + 64) +
                              "\nWIDTH: 2\nHEIGHT: 1\nDATA_ID: ";
    QTest::newRow("10 MB line without line end")
        << File
        << longId + QByteArray(TenMB + 64 - longId.size(), 'x') + doubles({1.5, 2.5}) + "\1\1"
        << true << 2 << 1 << QList<double>{1.5, 2.5} << QList<double>{1.5, 2.5}
        << qsizetype(TenMB + 64 - longId.size()) << QStringList();
    QTest::newRow("directory") << Directory << QByteArray() << false << 0 << 0 << none << none
                               << qsizetype(0) << cantOpen;
    QTest::newRow("no read permission")
        << NoPermission << header2dData(first, 1, 1) + doubles({1}) << false << 0 << 0 << none
        << none << qsizetype(0) << cantOpen;
}

// The reader itself, then the loading of an energy point through it.
void TestBadInput::twoDData()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, its);
    QFETCH(qsizetype, idLength);
    QFETCH(QStringList, messages);
    const QString path = makeInput(make, bytes);
    QVERIFY(!path.isEmpty());
    const QStringList expected = expectedMessages(messages, path);

    TDData0 map(1, 1);
    map.setValue(0, 42.0);
    A2DData points;
    points.points.append(MapPoint{7, 7, 7, 7, {}});
    bool result = false;
    bool loaded = false;
    {
        const Unprivileged unprivileged;
        if (make == NoPermission && !unprivileged.ok)
            QSKIP("can't give up root to read without permission");
        const Recorder recorder;
        ignore(expected + expected);
        result = map.read(path);
        loaded = points.read2dData(path);
    }
    QCOMPARE(Recorder::recorded(), expected + expected);
    QCOMPARE(result, read);
    QCOMPARE(loaded, read);
    if (!read) {
        // The map is unchanged, the energy point's data set empty.
        QCOMPARE(map.width, 1);
        QCOMPARE(map.values, QList<double>{42.0});
        QVERIFY(points.points.isEmpty());
        return;
    }
    QCOMPARE(map.width, width);
    QCOMPARE(map.height, height);
    QVERIFY2(same(map.values, values), qPrintable(show(map.values)));
    QCOMPARE(map.dataId.size(), idLength);
    QCOMPARE(points.width, width);
    QCOMPARE(points.height, height);
    QList<double> got;
    for (const MapPoint& p : std::as_const(points.points))
        got.append(p.it);
    QVERIFY2(same(got, its), qPrintable(show(got)));
}

void TestBadInput::takeItem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::addColumn<qsizetype>("restLength");
    QTest::addColumn<bool>("openQuote"); // the diagnostic of a quote not closed

    QTest::newRow("empty") << QString() << QString() << qsizetype(0) << false;
    // Control characters, a replacement character and a lone surrogate are no white space.
    QString junk;
    for (char16_t c : {0x0000, 0x0001, 0xfffd, 0xd800, 0x00a0, 0x0078})
        junk.append(QChar(c));
    QTest::newRow("garbage") << junk + QStringLiteral(" rest") << junk << qsizetype(5) << false;
    const QString ten(TenMB, u'x');
    QTest::newRow("10 MB line without line end") << ten << ten << qsizetype(0) << false;
    QTest::newRow("10 MB after an open quote")
        << QStringLiteral(" \"") + ten << ten << qsizetype(0) << true;
    QTest::newRow("nan inf 1e400")
        << QStringLiteral("nan inf 1e400") << QStringLiteral("nan") << qsizetype(10) << false;
}

void TestBadInput::takeItem()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QFETCH(qsizetype, restLength);
    QFETCH(bool, openQuote);
    QStringList expected;
    if (openQuote)
        expected.append(
            QStringLiteral("In a line [%1] item is started from quote but not ended by quote")
                .arg(line));
    QString got = QStringLiteral("stale");
    QString rest;
    {
        const Recorder recorder;
        ignore(expected);
        rest = ::takeItem(line, got);
    }
    QVERIFY(Recorder::recorded() == expected);
    QVERIFY(got == item);
    QCOMPARE(rest.size(), restLength);
    QVERIFY(line.endsWith(rest));
}

QTEST_APPLESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
