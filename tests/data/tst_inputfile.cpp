// What the readers share: the checks before a file is opened, files named by bytes that are not
// valid UTF-8, and the energies they take for X-ray energies.
#include "app/startup.h"
#include "data/amute.h"
#include "data/inputfile.h"
#include "data/xrayenergy.h"
#include "tests/bytenamedfiles.h"

#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

namespace {

// Writes bytes into the file named by the raw name bytes inside dir, past QString.
bool writeRaw(const QString& dir, const QByteArray& name, const QByteArray& bytes)
{
    // The path is joined as bytes: only the folder goes through encodeName, so a name that is not
    // valid UTF-8 reaches open() unchanged.
    const QByteArray path = QFile::encodeName(dir) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    // A short write counts as failure. The result is kept until after close(), which stands first
    // in the return expression so that the descriptor is closed even when the write failed.
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

// The marker text sets a file that could not be opened apart from an empty one when a comparison
// fails.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not opened)");
}

// The byte 0xE9 opens a three-byte sequence in UTF-8, but the "i" after it cannot continue one, so
// the name is invalid. The escape ends there because "i" is no hex digit.
const QByteArray Latin1Name = "lat\xe9in.dat";

} // namespace

// Qt Test runs the slots in the order declared here, and they share one folder. A file written by
// one test is still there for the next, so each test writes the contents it relies on.
class TestInputFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void validNamesAsThey_data();
    void validNamesAsThey();
    void latin1NameOpens();
    void sameNameAgainFollowsTheFile();
    void missingLatin1Name();
    void latin1PipeDoesNotBlock();
    void spectrumByItsBytes();
    void problem_data();
    void problem();
    void energyFromText_data();
    void energyFromText();
    void japanese();

private:
    // Must stay above latin1: members are initialised in the order declared, and latin1 is built
    // from this folder's path.
    QTemporaryDir dir;
    const ByteNamedFiles latin1{dir.path()};
};

void TestInputFile::initTestCase()
{
    // A failure here keeps the other tests from running, since nearly all of them need the folder.
    QVERIFY(dir.isValid());
}

void TestInputFile::validNamesAsThey_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QByteArray("/w/a.dat");
    // Two blanks inside and one at the end show that nothing is trimmed or collapsed.
    QTest::newRow("blanks") << QByteArray("/w/a  b .dat ");
    QTest::newRow("UTF-8") << QByteArray("/w/\xe8\xa9\xa6\xe6\x96\x99 1.dat");
    QTest::newRow("relative") << QByteArray("a.dat");
}

// A name QString holds is handed back as it decodes, whether or not the file exists.
void TestInputFile::validNamesAsThey()
{
    QFETCH(QByteArray, bytes);
    const QString path = InputFile::fromLocal8Bit(bytes);
    QCOMPARE(path, QString::fromUtf8(bytes));
    QCOMPARE(InputFile::shown(path), path);
}

void TestInputFile::latin1NameOpens()
{
    QVERIFY(writeRaw(dir.path(), Latin1Name, "8000 1\n"));
    const QByteArray bytes = QFile::encodeName(dir.path()) + '/' + Latin1Name;
    // The name as QString decodes it does not lead to the file.
    QVERIFY(!QFileInfo::exists(QFile::decodeName(bytes)));

    // The returned path has to differ from the plain decoded name, which was just shown to lead
    // nowhere, and yet open the same file.
    const QString path = InputFile::fromLocal8Bit(bytes);
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY(InputFile::problem(path).isEmpty());
    QCOMPARE(contents(path), QByteArray("8000 1\n"));
    // Shown as well as it decodes: the folder as it is, the byte that is no UTF-8 replaced.
    const QString shown = InputFile::shown(path);
    QCOMPARE(shown, dir.path() + QStringLiteral("/lat\ufffdin.dat"));
}

// The file the name has now is read, however often the name is given.
void TestInputFile::sameNameAgainFollowsTheFile()
{
    QVERIFY(writeRaw(dir.path(), Latin1Name, "first\n"));
    const QByteArray bytes = QFile::encodeName(dir.path()) + '/' + Latin1Name;
    const QString first = InputFile::fromLocal8Bit(bytes);
    QCOMPARE(contents(first), QByteArray("first\n"));

    // Replaced by a new file of the same name, as an editor saves it.
    QVERIFY(writeRaw(dir.path(), "new.tmp", "second\n"));
    // rename() puts another file under the old name, so a path still bound to the first file would
    // go on reading "first\n".
    QCOMPARE(::rename((QFile::encodeName(dir.path()) + "/new.tmp").constData(), bytes.constData()),
             0);
    const QString again = InputFile::fromLocal8Bit(bytes);
    // The path text stays the same for the same name; only what it leads to changes.
    QCOMPARE(again, first);
    QCOMPARE(contents(again), QByteArray("second\n"));
}

void TestInputFile::missingLatin1Name()
{
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/gon\xe9.dat";
    const QString path = InputFile::fromLocal8Bit(bytes);
    // With no file to lead to, the result is the plain decoded name, replacement character
    // included, so the message can start with it as it is.
    QCOMPARE(path, QFile::decodeName(bytes));
    QCOMPARE(InputFile::problem(path), path + QStringLiteral(": no such file"));
}

void TestInputFile::latin1PipeDoesNotBlock()
{
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/pip\xe9";
    // Nothing ever writes to this pipe. An ordinary open for reading would wait for a writer, and
    // the test would hang instead of failing.
    QCOMPARE(::mkfifo(bytes.constData(), 0600), 0);
    const QString path = InputFile::fromLocal8Bit(bytes);
    QCOMPARE(InputFile::problem(path), dir.path() + QStringLiteral("/pip\ufffd: not a file"));
}

void TestInputFile::spectrumByItsBytes()
{
    const QByteArray name = "sp\xe9"
                            "ctre.dat";
    QVERIFY(writeRaw(dir.path(), name, "8000 0.1\n8010 0.2\n8020 0.3\n8030 0.4\n8040 0.5\n"));
    const QString path = InputFile::fromLocal8Bit(QFile::encodeName(dir.path()) + '/' + name);
    AMutE s;
    QVERIFY2(s.readFile(path), qPrintable(s.readError));
    QCOMPARE(s.points.size(), 5);
    QCOMPARE(s.fileName, QStringLiteral("sp\ufffdctre.dat"));

    // Its messages name it as it is shown.
    QVERIFY(writeRaw(dir.path(), name, "8000 0.1\n"));
    // The same file now holds a single point, which is too little for a spectrum, whereas the five
    // points above were read.
    QVERIFY(!s.readFile(InputFile::fromLocal8Bit(QFile::encodeName(dir.path()) + '/' + name)));
    QVERIFY2(s.readError.startsWith(dir.path() + QStringLiteral("/sp\ufffdctre.dat: not a "
                                                                "spectrum")),
             qPrintable(s.readError));
}

void TestInputFile::problem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem"); // "%1" standing for the path
    QTest::newRow("regular file") << "file"
                                  << "";
    QTest::newRow("missing") << "missing"
                             << "%1: no such file";
    QTest::newRow("folder") << "dir"
                            << "%1: not a file";
    QTest::newRow("named pipe") << "fifo"
                                << "%1: not a file";
    QTest::newRow("device") << "device"
                            << "%1: not a file";
    QTest::newRow("link to a file") << "link"
                                    << "";
}

void TestInputFile::problem()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    // The kind doubles as the file name. "missing" has no branch below, so nothing is created for
    // it.
    QString path = dir.filePath(kind);
    if (kind == QLatin1String("file") || kind == QLatin1String("link")) {
        QVERIFY(writeRaw(dir.path(), "target", "x"));
        // The regular file is the target itself; the link keeps its own path and points there.
        // Both rows write the target, so either can run alone.
        path = kind == QLatin1String("file") ? dir.filePath("target") : path;
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(dir.filePath("target"), path));
    } else if (kind == QLatin1String("dir")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/null");
    }
    // replace() changes the string in place, hence the copy. An empty expectation has no "%1" and
    // stays empty, meaning no problem.
    QCOMPARE(InputFile::problem(path), QString(problem).replace(QLatin1String("%1"), path));
}

void TestInputFile::energyFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("eV");
    // Whether the number was taken as keV, which is expected even in rows where the energy is
    // refused.
    QTest::addColumn<bool>("keV");

    QTest::newRow("eV") << "8340.5" << true << 8340.5 << false;
    QTest::newRow("keV") << "8.25" << true << 8250.0 << true;
    // Numbers below 100 are multiplied by 1000: 99.5 becomes 99500 eV, while 100 in the next row
    // stays 100 eV.
    QTest::newRow("just below 100: keV") << "99.5" << true << 99500.0 << true;
    QTest::newRow("100 is eV") << "100" << true << 100.0 << false;
    QTest::newRow("blanks around") << " 7112 " << true << 7112.0 << false;
    QTest::newRow("highest") << "500000" << true << 500000.0 << false;
    QTest::newRow("above the highest") << "500001" << false << 0.0 << false;
    QTest::newRow("1e308") << "1e308" << false << 0.0 << false;
    // 0.005 keV is 5 eV, still refused, but the flag reports the conversion. Zero and negative
    // numbers also lie below 100 and set it too.
    QTest::newRow("too low even as keV") << "0.005" << false << 0.0 << true;
    QTest::newRow("zero") << "0" << false << 0.0 << true;
    QTest::newRow("negative") << "-7112" << false << 0.0 << true;
    QTest::newRow("nan") << "nan" << false << 0.0 << false;
    QTest::newRow("inf") << "inf" << false << 0.0 << false;
    QTest::newRow("not a number") << "8keV" << false << 0.0 << false;
    QTest::newRow("empty") << "" << false << 0.0 << false;
}

void TestInputFile::energyFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, eV);
    QFETCH(bool, keV);
    double e = -1;
    // Starts as the opposite of the expected value, so a call that leaves the flag untouched fails
    // in every row. The -1 above does the same for the NaN expected on refusal.
    bool converted = !keV;
    QCOMPARE(XrayEnergy::fromText(text, e, &converted), ok);
    QCOMPARE(converted, keV);
    if (ok)
        QCOMPARE(e, eV);
    else
        QVERIFY(std::isnan(e));
    // The range check must agree with the parser: accepted energies pass it, and the NaN left by a
    // refusal does not.
    QCOMPARE(XrayEnergy::plausible(e), ok);
}

// The readers' messages are translated; zela-batch prints them as the window shows them.
void TestInputFile::japanese()
{
    QTranslator translator;
    Startup::setUpTranslation(*QCoreApplication::instance(), translator, true);
    const QString missing = dir.filePath(QStringLiteral("none.dat"));
    QCOMPARE(InputFile::problem(missing), missing + QStringLiteral(": ファイルがありません"));
    AMutE s;
    QVERIFY(!s.readFile(missing));
    QCOMPARE(s.readError, missing + QStringLiteral(": ファイルがありません"));
    // Messages go back to the untranslated text, which the other tests compare against, before the
    // local translator goes out of scope.
    QCoreApplication::removeTranslator(&translator);
}

// Creates a QCoreApplication, which japanese() fetches through instance(), and needs no display.
QTEST_GUILESS_MAIN(TestInputFile)
#include "tst_inputfile.moc"
