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
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>

namespace {

// How a row's path is made.
enum Make {
    File,         // a file holding the row's bytes
    Directory,    // a folder
    NoPermission, // a file holding the row's bytes that its reader may not read
    Fifo,         // a named pipe no one writes to
    Missing,      // nothing
    Sparse,       // the row's bytes, then zero bytes up to 3 GiB that take no disk space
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
    void mapFile_data();
    void mapFile();
    void notEnoughMemory();
    void takeItem_data();
    void takeItem();

private:
    // The path of the row: its bytes in a file, a folder, a pipe, an unreadable file or none.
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
    if (make == Missing)
        return path;
    if (make == Directory)
        return QDir().mkdir(path) ? path : QString();
    if (make == Fifo)
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    if (make == Sparse && !file.resize(qint64(3) << 30))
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
    QTest::addColumn<QStringList>("messages"); // on the debug output
    QTest::addColumn<QString>("error");        // readError, "%1" standing for the path
    QTest::addColumn<QStringList>("notes");    // readNotes

    const QList<double> none;
    const QStringList quiet;
    const auto tooFew = [](int n) {
        return QStringLiteral("%1: not a spectrum: ") + QString::number(n) +
               QStringLiteral(" points with a finite energy and absorbance, at least 5 needed");
    };
    const QString notText = QStringLiteral("%1: not a text file");
    const QList<double> ramp{0.1, 0.2, 0.3, 0.4, 0.5};
    const QList<double> eV{8000, 8010, 8020, 8030, 8040};
    const QByteArray table = "8000 0.1\n8010 0.2\n8020 0.3\n8030 0.4\n8040 0.5\n";

    QTest::newRow("empty file") << File << QByteArray() << false << none << none << quiet
                                << tooFew(0) << quiet;
    QTest::newRow("binary garbage")
        << File << garbage() << false << none << none << quiet << notText << quiet;
    // Neither a zero byte nor a number: no point.
    QByteArray noZero = garbage();
    noZero.replace('\0', '\x01');
    QTest::newRow("binary garbage without zero bytes")
        << File << noZero << false << none << none << quiet << tooFew(0) << quiet;
    QTest::newRow("garbage with blanks")
        << File << QByteArray("\x80\xfe\x01 \x02\x89\n\x80\x81\t\x82 \x83\n") << false << none
        << none << quiet << tooFew(0) << quiet;
    QTest::newRow("a TIFF image") << File << QByteArray("II*\0\x08\0\0\0\x0e\0", 10) + noZero
                                  << false << none << none << quiet << notText << quiet;
    QTest::newRow("four points") << File << QByteArray("8000 0.1\n8010 0.2\n8020 0.3\n8030 0.4\n")
                                 << false << none << none << quiet << tooFew(4) << quiet;
    QTest::newRow("five points") << File << table << true << ramp << eV << quiet << QString()
                                 << quiet;
    // Column titles, a footer or a stray word are no point at energy 0.
    QTest::newRow("lines that are no numbers")
        << File << "energy mu\n" + table + "end of data\n0x10 1\n"
        << true << ramp << eV << quiet << QString() << quiet;

    // Rows that lack I0 or a channel of their measurement are skipped; the rest is read.
    QByteArray fluo = header9809("1 3 3");
    QList<double> fluoMu;
    for (int i = 0; i < 5; ++i) {
        fluo += "  17.4" + QByteArray::number(i) + "  17.4" + QByteArray::number(i) +
                "  1.00  1000  10  " + QByteArray::number(30 + i) + "\n";
        fluoMu.prepend(10.0 / 1000 + (30.0 + i) / 1000); // sorted by energy: largest angle first
    }
    QTest::newRow("9809 cut in a row") << File << fluo + "  17.38000  17.38000  1.00  2000  40"
                                       << true << fluoMu << none << quiet << QString() << quiet;
    QTest::newRow("9809 cut in the I0 value")
        << File << fluo + "  17.38000  17.38000  1.00  20" << true << fluoMu << none << quiet
        << QString() << quiet;
    QTest::newRow("9809 without Offset")
        << File << QByteArray("9809\n Mode 0 0 1 2\n 17.4 17.4 1.0 1000 500\n") << false << none
        << none << quiet << "%1: no Offset line before the data of a 9809 file" << quiet;
    QTest::newRow("9809 without mode-1 channel")
        << File << header9809("2 2") + "  17.41446  17.41440  1.00  1000  10\n"
        << false << none << none << QStringList{"No I0 channel (mode 1) in a XAFS file %1"}
        << "%1: no I0 channel (mode 1) in its Mode line" << quiet;
    QTest::newRow("9809 without Mode line")
        << File << QByteArray("9809\n Offset 0 0 0\n 17.4 17.4 1.0 1000 500\n") << false << none
        << none << QStringList{"No I0 channel (mode 1) in a XAFS file %1"}
        << "%1: no I0 channel (mode 1) in its Mode line" << quiet;

    // Points without a finite energy and absorbance are left out, and said so. The first item of
    // a 9809 row is not used.
    const QString leftOut = QStringLiteral("%1: %2 points without a finite energy and absorbance "
                                           "left out");
    QTest::newRow("nan inf 1e400 in a table")
        << File << "8000 nan\n8010 inf\n1e400 0.5\n8020 -1e400\n-inf 0.1\n" + table << true << ramp
        << eV << quiet << QString() << QStringList{leftOut.arg("%1", "5")};
    const QByteArray trans = header9809("1 2") + "  17.41  17.41  1.00  nan  500\n"
                                                 "  17.40  17.40  1.00  1000  inf\n"
                                                 "  17.39  17.39  1.00  1e400  500\n"
                                                 "  1e400  17.38  1.00  1000  500\n"
                                                 "  17.37  17.37  1.00  0  500\n";
    QByteArray good;
    for (int i = 0; i < 5; ++i)
        good += "  17.3" + QByteArray::number(i) + "  17.3" + QByteArray::number(i) +
                "  1.00  1000  500\n";
    QTest::newRow("nan inf 1e400 and a zero I0 in a 9809 file")
        << File << trans + good << true << QList<double>(6, std::log(2.0)) << none << quiet
        << QString() << QStringList{leftOut.arg("%1", "4")};

    // Energies below 100 are keV; what still makes no sense is refused.
    QTest::newRow("keV table") << File << QByteArray("8 0.1\n8.25 0.2\n8.5 0.3\n8.75 0.4\n9 0.5\n")
                               << true << ramp << QList<double>{8000, 8250, 8500, 8750, 9000}
                               << quiet << QString() << QStringList{"energies of %1 read as keV"};
    const QString notXray = QStringLiteral("%1: energies from %2 to %3 eV; X-ray energies lie from "
                                           "10 to 500000 eV");
    QTest::newRow("keV table of no X-ray energies")
        << File << QByteArray("0.001 1\n0.002 2\n0.003 3\n0.004 4\n0.005 5\n") << false << none
        << none << quiet << notXray.arg("%1", "1", "5") << quiet;
    QTest::newRow("negative energies")
        << File << "-" + QByteArray(table).replace("\n8", "\n-8") << false << none << none << quiet
        << notXray.arg("%1", "-8.04e+06", "-8e+06") << quiet;
    QTest::newRow("zero energies")
        << File << QByteArray("0 0.1\n0 0.2\n0 0.3\n0 0.4\n0 0.5\n") << false << none << none
        << quiet << notXray.arg("%1", "0", "0") << quiet;
    QTest::newRow("an energy of 1e308") << File << "1e308 0.6\n" + table << false << none << none
                                        << quiet << notXray.arg("%1", "8000", "1e+308") << quiet;
    // Written from high to low energy: sorted as read.
    QTest::newRow("descending energies")
        << File << QByteArray("8040 0.5\n8030 0.4\n8020 0.3\n8010 0.2\n8000 0.1\n") << true << ramp
        << eV << quiet << QString() << quiet;

    // A line longer than 1 MiB ends the read; nothing of the file is taken.
    QTest::newRow("10 MB line without line end")
        << File << table + QByteArray("8050 0.25 ") + QByteArray(TenMB, 'x') << false << none
        << none << quiet << "%1: line 6 is longer than 1 MiB; the file is not read" << quiet;
    // Only the first bytes are looked at to tell the format: no line is read in full.
    QTest::newRow("3 GiB of zero bytes after 9809")
        << Sparse << QByteArray("9809 ") << false << none << none << quiet << notText << quiet;
    QTest::newRow("missing") << Missing << QByteArray() << false << none << none << quiet
                             << "%1: no such file" << quiet;
    QTest::newRow("directory") << Directory << QByteArray() << false << none << none << quiet
                               << "%1: not a file" << quiet;
    QTest::newRow("named pipe") << Fifo << QByteArray() << false << none << none << quiet
                                << "%1: not a file" << quiet;
    QTest::newRow("no read permission")
        << NoPermission << table << false << none << none << quiet << "%1: can't be read" << quiet;
}

// Read into a spectrum that holds one already: a refused file leaves it as it was.
void TestBadInput::spectrum()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QFETCH(QList<double>, mu);
    QFETCH(QList<double>, energy);
    QFETCH(QStringList, messages);
    QFETCH(QString, error);
    QFETCH(QStringList, notes);
    const QString path = makeInput(make, bytes);
    QVERIFY(!path.isEmpty());
    const QStringList expected = expectedMessages(messages, path);

    const QString before = makeInput(File, "7000 1\n7010 2\n7020 3\n7030 4\n7040 5\n7050 6\n");
    AMutE s;
    QVERIFY(s.readFile(before));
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
    QVERIFY(s.valid);
    QCOMPARE(s.readError, QString(error).replace(QLatin1String("%1"), path));
    QCOMPARE(s.readNotes, expectedMessages(notes, path));
    if (!read) {
        QCOMPARE(s.filePath, before);
        QCOMPARE(s.points.size(), 6);
        QCOMPARE(s.energyMax, 7050.0);
        return;
    }
    QCOMPARE(s.filePath, path);

    QList<double> gotMu;
    QList<double> gotEnergy;
    for (const MuPoint& p : std::as_const(s.points)) {
        gotMu.append(p.mu);
        gotEnergy.append(p.energy);
    }
    QVERIFY2(same(gotMu, mu), qPrintable(show(gotMu)));
    if (!energy.isEmpty())
        QVERIFY2(same(gotEnergy, energy), qPrintable(show(gotEnergy)));
    QCOMPARE(s.energyMin, gotEnergy.first());
    QCOMPARE(s.energyMax, gotEnergy.last());
}

void TestBadInput::textMap_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<double>>("pixels"); // x, y, it, i0 of every point
    QTest::addColumn<QList<double>>("muTs");   // muT of every point
    QTest::addColumn<double>("energy");        // headerEnergy
    QTest::addColumn<QString>("error");        // "%1" standing for the path
    QTest::addColumn<QStringList>("notes");

    const QList<double> none;
    const QStringList quiet;
    const QString notAMap = QStringLiteral("%1: not a text map or 2dData file");
    const QString noSize = QStringLiteral("%1: no X-NUM/Y-NUM");
    const QString fewer = QStringLiteral("%1: %2 pixel lines for the %3 pixels its header "
                                         "declares");
    const QByteArray oneByOne = "# X-NUM 1\n# Y-NUM 1\n0 0 0.5\n";
    const QList<double> half{0, 0, 0.5, 1};

    QTest::newRow("empty file") << File << QByteArray() << false << 0 << 0 << none << none << NaN
                                << notAMap << quiet;
    // Not read at all.
    QTest::newRow("binary garbage")
        << File << garbage() << false << 0 << 0 << none << none << NaN << notAMap << quiet;
    QTest::newRow("a TIFF image") << File
                                  << QByteArray("II*\0\x08\0\0\0\x0e\0\0\x01\x03\0\x01\0\0\0\x40\0",
                                                20)
                                  << false << 0 << 0 << none << none << NaN << notAMap << quiet;
    QTest::newRow("a spectrum") << File << QByteArray("# energy mu\n8000 0.1\n8010 0.2\n8020 0.3\n")
                                << false << 0 << 0 << none << none << NaN << notAMap << quiet;
    QTest::newRow("nan inf 1e400")
        << File << QByteArray("# X-NUM 3\n# Y-NUM 1\n0 0 nan\n1 0 inf 1e400\n2 0 1e-400 -inf\n")
        << true << 3 << 1 << QList<double>{0, 0, NaN, 1, 1, 0, Inf, Inf, 2, 0, 0, -Inf}
        << QList<double>{NaN, NaN, NaN} << NaN << QString() << quiet;
    // Missing pixels would be read as data.
    QTest::newRow("million-pixel header, three lines")
        << File << QByteArray("# X-NUM 1000\n# Y-NUM 1000\n0 0 1\n1 0 2\n2 0 3\n") << false << 0
        << 0 << none << none << NaN << fewer.arg("%1", "3", "1000 x 1000") << quiet;
    QTest::newRow("4096 x 4096 header in 30 bytes")
        << File << QByteArray("# X-NUM 4096\n# Y-NUM 4096\n") << false << 0 << 0 << none << none
        << NaN << fewer.arg("%1", "0", "4096 x 4096") << quiet;
    QTest::newRow("cut in a row") << File << QByteArray("# X-NUM 2\n# Y-NUM 1\n0 0 1 4\n1 0")
                                  << false << 0 << 0 << none << none << NaN
                                  << fewer.arg("%1", "1", "2 x 1") << quiet;
    QTest::newRow("no size") << File << QByteArray("0 0 1\n1 0 2\n") << false << 0 << 0 << none
                             << none << NaN << noSize << quiet;
    QTest::newRow("negative sizes") << File << QByteArray("# X-NUM -3\n# Y-NUM -2\n0 0 1\n")
                                    << false << 0 << 0 << none << none << NaN << noSize << quiet;
    QTest::newRow("axis count beyond int")
        << File << QByteArray("# AXIS 0 x 0 1 0 2147483647\n# AXIS 1 y 0 1 0 0\n0 0 1\n") << false
        << 0 << 0 << none << none << NaN << noSize << quiet;
    QTest::newRow("column beyond int")
        << File << QByteArray("# 2003901\n# I0 :2147483647\n# I :0\n0 0 1 2\n") << false << 0 << 0
        << none << none << NaN << notAMap << quiet;
    QTest::newRow("column-mapped rows cut short")
        << File << QByteArray("# 2003901\n# I0 :0\n# I :1\n0 0 1 2\n1 0 1 2\n0 1 1 2\n") << false
        << 0 << 0 << none << none << NaN
        << "%1: 3 pixel lines for the 2 x 2 pixels its coordinates span" << quiet;

    // Pixels without a measurement: an I0 of 0 in the column-mapped variant, nothing transmitted.
    QTest::newRow("column-mapped I0 of 0")
        << File << QByteArray("# 2003901\n# I0 :0\n# I :1\n0 0 0 50\n1 0 100 50\n") << true << 2
        << 1 << QList<double>{0, 0, NaN, 0, 1, 0, 50, 100} << QList<double>{NaN, std::log(2.0)}
        << NaN << QString() << quiet;
    QTest::newRow("transmitted intensity 0")
        << File << QByteArray("# X-NUM 2\n# Y-NUM 1\n0 0 0 100\n1 0 25 100\n") << true << 2 << 1
        << QList<double>{0, 0, 0, 100, 1, 0, 25, 100} << QList<double>{NaN, std::log(4.0)} << NaN
        << QString() << quiet;

    // Header energies: keV converted, what is no X-ray energy left out with a note.
    QTest::newRow("energy in keV") << File << "# ENERGY = 7.118\n" + oneByOne << true << 1 << 1
                                   << half << QList<double>{std::log(2.0)} << 7118.0 << QString()
                                   << QStringList{"energies of %1 read as keV"};
    for (const char* e : {"nan", "inf", "-inf", "1e308", "-8000", "0", "7.118e-5", "high"}) {
        QTest::newRow(qPrintable(QStringLiteral("energy %1").arg(QLatin1String(e))))
            << File << "# ENERGY = " + QByteArray(e) + "\n" + oneByOne << true << 1 << 1 << half
            << QList<double>{std::log(2.0)} << NaN << QString()
            << QStringList{"%1: ENERGY " + QString::fromLatin1(e) +
                           " is no X-ray energy and is not used"};
    }

    QByteArray items = "# X-NUM 1\n# Y-NUM 1\n0 0 0.5 2";
    while (items.size() < TenMB)
        items.append(" 9");
    QTest::newRow("10 MB line without line end")
        << File << items << false << 0 << 0 << none << none << NaN
        << "%1: line 3 is longer than 1 MiB; the file is not read" << quiet;
    QTest::newRow("3 GiB of zero bytes") << Sparse << QByteArray("# X-NUM 1\n") << false << 0 << 0
                                         << none << none << NaN << notAMap << quiet;
    // The data set is left as it was.
    QTest::newRow("missing") << Missing << QByteArray() << false << 1 << 1 << none << none << NaN
                             << "%1: no such file" << quiet;
    QTest::newRow("directory") << Directory << QByteArray() << false << 1 << 1 << none << none
                               << NaN << "%1: not a file" << quiet;
    QTest::newRow("no read permission") << NoPermission << oneByOne << false << 1 << 1 << none
                                        << none << NaN << "%1: can't be read" << quiet;
}

void TestBadInput::textMap()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<double>, pixels);
    QFETCH(QList<double>, muTs);
    QFETCH(double, energy);
    QFETCH(QString, error);
    QFETCH(QStringList, notes);
    const QString path = makeInput(make, bytes);
    QVERIFY(!path.isEmpty());

    // What an energy point held before: a file that can't be opened must leave it.
    A2DData map;
    map.headerLines.append(QStringLiteral("# before"));
    map.append(7, 7, 7);
    map.width = map.height = 1;

    bool result = false;
    {
        const Unprivileged unprivileged;
        if (make == NoPermission && !unprivileged.ok)
            QSKIP("can't give up root to read without permission");
        const Recorder recorder;
        result = map.readTextMap(path);
    }
    // A read says what it found in its error and notes, nothing on the message log.
    QCOMPARE(Recorder::recorded(), QStringList());
    QCOMPARE(result, read);
    QCOMPARE(map.readError, QString(error).replace(QLatin1String("%1"), path));
    QCOMPARE(map.readNotes, expectedMessages(notes, path));
    QVERIFY(same(map.headerEnergy, energy));
    QCOMPARE(map.width, width);
    QCOMPARE(map.height, height);
    if (!read && width == 1) {
        QCOMPARE(map.headerLines, QStringList{"# before"});
        QCOMPARE(map.pixelCount(), 1);
        return;
    }
    QCOMPARE(map.hasMap(), read);
    // The coordinates of each pixel ("pixels" holds x, y, it and i0 of each) and its
    // absorbance, taken when the map is read.
    QList<double> got;
    QList<double> expectedXY;
    QList<double> gotMuT;
    for (std::int64_t i = 0; i < map.pixelCount(); ++i) {
        got << map.xAt(i) << map.yAt(i);
        gotMuT << map.muT(i);
    }
    for (qsizetype k = 0; k + 1 < pixels.size(); k += 4)
        expectedXY << pixels.at(k) << pixels.at(k + 1);
    QVERIFY2(same(got, expectedXY), qPrintable(show(got)));
    QVERIFY2(same(gotMuT, muTs), qPrintable(show(gotMuT)));
    // A pixel beyond the pixels read is missing, not an error.
    QCOMPARE(map.muT(map.pixelCount()), 0.0);
}

void TestBadInput::twoDData_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");   // by TDData0::read
    QTest::addColumn<bool>("loaded"); // by A2DData::read2dData, as an energy point loads it
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The values read into a 1 × 1 map that held 42, and those of an energy point's pixels.
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("its");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("error");      // of both, "%1" standing for the path
    QTest::addColumn<QString>("pointError"); // of the energy point when it differs

    const QList<double> none;
    const QStringList notMap{"%1 is not a TDData0 file."};
    const QStringList cantOpen{"can't open %1", "%1 is not a TDData0 file."};
    const auto refusedDebug = [](int w, int h) {
        return QStringLiteral("%1 2dData size ") + QString::number(w) + QStringLiteral(" x ") +
               QString::number(h) +
               QStringLiteral(" refused: more than 16777216 pixels or negative");
    };
    const auto refused = [](int w, int h) {
        return QStringLiteral("%1: 2dData size ") + QString::number(w) + QStringLiteral(" x ") +
               QString::number(h) +
               QStringLiteral(" refused: more than 16777216 pixels or negative");
    };
    const auto cut = [](qint64 bytes, int w, int h, qint64 needed) {
        return QStringLiteral("%1: 2dData file of ") + QString::number(bytes) +
               QStringLiteral(" bytes; its ") + QString::number(w) + QStringLiteral(" x ") +
               QString::number(h) + QStringLiteral(" map needs ") + QString::number(needed) +
               QStringLiteral(" bytes");
    };
    const QString noPixels = QStringLiteral("%1: a 2dData map of no pixels (%2 x %3)");
    const QByteArray first = "2dData-V0.0 HeaderSize: 256";
    const QString notA2dData = QStringLiteral("%1: not a 2dData file");

    QTest::newRow("empty file") << File << QByteArray() << false << false << 0 << 0 << none << none
                                << notMap << notA2dData << QString();
    QTest::newRow("binary garbage") << File << garbage() << false << false << 0 << 0 << none << none
                                    << notMap << notA2dData << QString();
    QTest::newRow("WIDTH 2000000000")
        << File << header2dData(first, 2000000000, 1) << false << false << 0 << 0 << none << none
        << QStringList{refusedDebug(2000000000, 1)} << refused(2000000000, 1) << QString();
    QTest::newRow("both sizes 2000000000")
        << File << header2dData(first, 2000000000, 2000000000) << false << false << 0 << 0 << none
        << none << QStringList{refusedDebug(2000000000, 2000000000)}
        << refused(2000000000, 2000000000) << QString();
    QTest::newRow("8192 x 8192 header without data")
        << File << header2dData(first, 8192, 8192) << false << false << 0 << 0 << none << none
        << QStringList{refusedDebug(8192, 8192)} << refused(8192, 8192) << QString();
    // A header alone would make a job of gigabytes.
    QTest::newRow("4096 x 4096 header without data")
        << File << header2dData(first, 4096, 4096) << false << false << 0 << 0 << none << none
        << QStringList() << cut(256, 4096, 4096, 256 + 9 * 4096 * 4096) << QString();
    // No pixels: a size for the reader, no map for an energy point.
    QTest::newRow("0 x 2000000000")
        << File << header2dData(first, 0, 2000000000) << true << false << 0 << 2000000000 << none
        << none << QStringList() << QString() << noPixels.arg("%1", "0", "2000000000");
    // A positive product of two negative sizes is refused as well.
    QTest::newRow("negative sizes")
        << File << header2dData(first, -3, -2) + doubles({1, 2, 3, 4, 5, 6}) << false << false << 0
        << 0 << none << none << QStringList{refusedDebug(-3, -2)} << refused(-3, -2) << QString();
    // Cut anywhere, even in the last flag: what is missing would pass for data.
    QTest::newRow("last flag missing")
        << File << header2dData(first, 2, 1) + doubles({1.5, 2.5}) + "\1" << false << false << 0
        << 0 << none << none << QStringList() << cut(256 + 17, 2, 1, 256 + 18) << QString();
    QTest::newRow("header size beyond the file")
        << File << header2dData("2dData-V0.0 HeaderSize: 100000", 2, 1) + doubles({1.5, 2.5})
        << false << false << 0 << 0 << none << none << QStringList() << cut(256 + 16, 2, 1, 100018)
        << QString();
    QTest::newRow("header size beyond int")
        << File << header2dData("2dData-V0.0 HeaderSize: 99999999999", 2, 1) + doubles({1, 2})
        << true << false << 0 << 0 << none << none << QStringList() << QString()
        << noPixels.arg("%1", "0", "0");
    QTest::newRow("negative header size")
        << File << header2dData("2dData-V0.0 HeaderSize: -256", 2, 1) + doubles({1, 2}) << true
        << false << 0 << 0 << none << none << QStringList() << QString()
        << noPixels.arg("%1", "0", "0");
    // The header block is not read beyond 1 MiB.
    const QByteArray longId = "2dData-V0.0 HeaderSize: " + QByteArray::number(TenMB + 64) +
                              "\nWIDTH: 2\nHEIGHT: 1\nDATA_ID: ";
    QTest::newRow("10 MB line without line end")
        << File
        << longId + QByteArray(TenMB + 64 - longId.size(), 'x') + doubles({1.5, 2.5}) + "\1\1"
        << false << false << 0 << 0 << none << none << QStringList()
        << QStringLiteral("%1: 2dData header of ") + QString::number(TenMB + 64) +
               QStringLiteral(" bytes refused: more than 1048576 bytes")
        << QString();
    // A pixel whose flag is off holds no value.
    QTest::newRow("validity flag off")
        << File << header2dData(first, 2, 1) + doubles({1.5, 2.5}) + QByteArray("\1\0", 2) << true
        << true << 2 << 1 << QList<double>{1.5, 2.5} << QList<double>{1.5, NaN} << QStringList()
        << QString() << QString();
    // Read three bytes off, every value would be garbage.
    QTest::newRow("UTF-8 byte order mark in front")
        << File << "\xEF\xBB\xBF" + header2dData(first, 2, 1) + doubles({1.5, 2.5}) + "\1\1"
        << false << false << 0 << 0 << none << none << notMap << notA2dData << QString();
    QTest::newRow("directory") << Directory << QByteArray() << false << false << 0 << 0 << none
                               << none << cantOpen << "%1: can't be read" << QString();
    QTest::newRow("no read permission")
        << NoPermission << header2dData(first, 1, 1) + doubles({1}) + "\1" << false << false << 0
        << 0 << none << none << cantOpen << "%1: can't be read" << QString();
}

// The reader itself, then the loading of an energy point through it.
void TestBadInput::twoDData()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QFETCH(bool, loaded);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, its);
    QFETCH(QStringList, messages);
    QFETCH(QString, error);
    QFETCH(QString, pointError);
    const QString path = makeInput(make, bytes);
    QVERIFY(!path.isEmpty());
    const QStringList expected = expectedMessages(messages, path);
    const auto withPath = [&path](QString s) {
        return s.replace(QLatin1String("%1"), path);
    };

    TDData0 map(1, 1);
    map.setValue(0, 42.0);
    A2DData points;
    points.append(7, 7, 7);
    bool result = false;
    bool pointLoaded = false;
    {
        const Unprivileged unprivileged;
        if (make == NoPermission && !unprivileged.ok)
            QSKIP("can't give up root to read without permission");
        const Recorder recorder;
        ignore(expected + expected);
        result = map.read(path);
        pointLoaded = points.read2dData(path);
    }
    QCOMPARE(Recorder::recorded(), expected + expected);
    QCOMPARE(result, read);
    QCOMPARE(pointLoaded, loaded);
    QCOMPARE(map.readError, withPath(error));
    QCOMPARE(points.readError, withPath(pointError.isEmpty() ? error : pointError));
    if (!loaded) {
        // The energy point's data set is empty.
        QCOMPARE(points.pixelCount(), 0);
        QCOMPARE(points.width, 0);
    }
    if (!read) {
        // The map is unchanged.
        QCOMPARE(map.width, 1);
        QCOMPARE(map.values, QList<double>{42.0});
        return;
    }
    QCOMPARE(map.width, width);
    QCOMPARE(map.height, height);
    QVERIFY2(same(map.values, values), qPrintable(show(map.values)));
    if (!loaded)
        return;
    QCOMPARE(points.width, width);
    QCOMPARE(points.height, height);
    QList<double> got;
    for (std::int64_t i = 0; i < points.pixelCount(); ++i)
        got.append(points.muT(i));
    QVERIFY2(same(got, its), qPrintable(show(got)));
}

// What an energy point is given: whichever format the file is in, or the reason it is none.
void TestBadInput::mapFile_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width"); // 0: refused
    QTest::addColumn<QString>("error");

    const QByteArray pixels = header2dData("2dData-V0.0 HeaderSize: 256", 2, 1) +
                              doubles({1.5, 2.5}) + QByteArray("\1\1");
    QTest::newRow("2dData") << File << pixels << 2 << QString();
    QTest::newRow("text map") << File << QByteArray("# X-NUM 3\n# Y-NUM 1\n0 0 1\n1 0 1\n2 0 1\n")
                              << 3 << QString();
    QTest::newRow("2dData behind a byte order mark")
        << File << "\xEF\xBB\xBF" + pixels << 0 << "%1: a 2dData file behind a byte order mark";
    QTest::newRow("a TIFF image") << File << QByteArray("MM\0*\0\0\0\x08\0\x0e", 10) << 0
                                  << "%1: not a text map or 2dData file";
    QTest::newRow("a 9809 spectrum")
        << File << header9809("1 2") + "  17.41  17.41  1.00  1000  500\n"
        << 0 << "%1: no X-NUM/Y-NUM";
    QTest::newRow("named pipe") << Fifo << QByteArray() << 0 << "%1: not a file";
    QTest::newRow("missing") << Missing << QByteArray() << 0 << "%1: no such file";
}

void TestBadInput::mapFile()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(QString, error);
    const QString path = makeInput(make, bytes);
    QVERIFY(!path.isEmpty());

    A2DData map;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const bool read = map.readMapFile(path);
    qInstallMessageHandler(previous);
    QCOMPARE(read, width > 0);
    QCOMPARE(map.readError, QString(error).replace(QLatin1String("%1"), path));
    QCOMPARE(map.width, width);
    QCOMPARE(map.hasMap(), read);
}

// A map that does not fit in memory is refused with a message, not an abort.
void TestBadInput::notEnoughMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#endif
#endif
    // 4096 × 4096 pixels: 134 MB of absorbances and 16 MB of flags while the file is read.
    const QString path = makeInput(File, header2dData("2dData-V0.0 HeaderSize: 256", 4096, 4096));
    QVERIFY(QFile::resize(path, 256 + qint64(9) * 4096 * 4096));
    // A text map whose pixels outgrow the limit: four million pixel lines, 96 MB of
    // absorbances and coordinates (all "0 0", so kept).
    QByteArray text = "# X-NUM 2000\n# Y-NUM 2000\n";
    text.reserve(8 * 2000 * 2000 + 32);
    for (int i = 0; i < 2000 * 2000; ++i)
        text += "0 0 1.5\n";
    const QString textPath = makeInput(File, text);
    text.clear();
    text.squeeze();

    QFile statm(QStringLiteral("/proc/self/statm"));
    QVERIFY(statm.open(QIODevice::ReadOnly));
    const qint64 used = statm.readAll().split(' ').first().toLongLong() * sysconf(_SC_PAGESIZE);
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
    rlimit tight = before;
    tight.rlim_cur = rlim_t(used + (100 << 20));
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    A2DData map;
    A2DData textMap;
    bool read = true;
    bool textRead = true;
    {
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        read = map.readMapFile(path);
        tight.rlim_cur = rlim_t(used + (40 << 20));
        setrlimit(RLIMIT_AS, &tight);
        textRead = textMap.readMapFile(textPath);
        qInstallMessageHandler(previous);
    }
    QCOMPARE(setrlimit(RLIMIT_AS, &before), 0);
    QVERIFY(!read);
    QCOMPARE(map.readError, path + ": not enough memory for 4096 x 4096");
    QCOMPARE(map.pixelCount(), 0);
    QVERIFY2(!textRead,
             qPrintable(QString::number(textMap.pixelCount()) + " " + textMap.readError));
    QCOMPARE(textMap.readError, textPath + ": not enough memory for 2000 x 2000");
    QCOMPARE(textMap.pixelCount(), 0);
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
