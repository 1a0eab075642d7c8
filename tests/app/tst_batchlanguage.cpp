// zela-batch's help and usage errors in the language the command line chooses, by the window's
// rule: Japanese unless -e comes after any -j.
#include "tests/app/batchprocess.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The option names a help text lists: the words starting with "-" at the start of its lines.
QStringList optionNames(const QString& help)
{
    // The names keep the order of the text, and repeated ones stay, so comparing two lists also
    // compares order and number.
    QStringList names;
    // Takes one name per line, directly after two blanks: "  -h, --help" gives only -h, as the
    // comma ends the match. Deeper indented lines are passed over, and MultilineOption lets ^
    // match after every newline.
    static const QRegularExpression option(QStringLiteral("^  (-[-a-z0-9]*)"),
                                           QRegularExpression::MultilineOption);
    for (auto it = option.globalMatch(help); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

// Both tests start the program anew for each row and compare its output with literal text in the
// chosen language, so a change of wording in zela-batch has to be made here too.
class TestBatchLanguage : public QObject
{
    Q_OBJECT

private slots:
    void help_data();
    void help();
    void usageErrors_data();
    void usageErrors();
};

// Each row expects a first line and a phrase from further down, so a help text translated only at
// its top would fail.
void TestBatchLanguage::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("phrase");

    const QString japanese = QStringLiteral("使い方: zela-batch [オプション] --out RESULT");
    const QString english = QStringLiteral("Usage: zela-batch [options] --out RESULT");
    QTest::newRow("default") << QStringList{"--help"} << japanese
                             << QStringLiteral("  -h, --help             この説明\n");
    QTest::newRow("-j") << QStringList{"-j", "-h"} << japanese
                        << QStringLiteral("2 使い方の\n誤り。\n");
    QTest::newRow("-e") << QStringList{"-e", "--help"} << english
                        << QStringLiteral("  -h, --help             this text\n");
    // The last of the two switches wins, here -j and in the next row -e.
    QTest::newRow("-e -j") << QStringList{"-e", "-j", "--help"} << japanese
                           << QStringLiteral("非等価法 (既定)、4 点法");
    // The -e comes after --help and still counts, so the language has to be settled from the whole
    // command line before the help is printed.
    QTest::newRow("-j -e") << QStringList{"-j", "--help", "-e"} << english
                           << QStringLiteral("non-equivalent method (default), four points method");
}

void TestBatchLanguage::help()
{
    QFETCH(QStringList, args);
    QFETCH(QString, firstLine);
    QFETCH(QString, phrase);

    const Run r = runBatch(args);
    QCOMPARE(r.status, 0);
    // Help that was asked for goes to stdout with status 0, and stderr stays empty.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0), firstLine);
    QVERIFY2(r.out.contains(phrase), qPrintable(r.out));
    // Every option of the English help, in its order, also in the Japanese one.
    const QStringList names = optionNames(r.out);
    // For the English rows this compares the English help with itself; the Japanese rows are the
    // ones it tests.
    QCOMPARE(names, optionNames(runBatch({"-e", "--help"}).out));
    // Guards the comparison above, which two empty lists would pass if the pattern stopped
    // matching the layout of the help.
    for (const char* name : {"--ref", "--stack", "--align", "--roi", "--jobs", "--version"})
        QVERIFY2(names.contains(QLatin1String(name)), name);
}

void TestBatchLanguage::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // Only the Japanese rows set it. Qt's English messages are built in and need no catalogue, so
    // "unknown option, -e" has false.
    QTest::addColumn<bool>("qtText"); // the message is Qt's own, from its Japanese catalogue

    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << "zela-batch: 'bogus' は未知のオプションです。" << true;
    QTest::newRow("unknown option, -e")
        << QStringList{"-e", "--bogus"} << "zela-batch: Unknown option 'bogus'." << false;
    // --edge must stay the last argument, or the word after it would be taken as its value.
    QTest::newRow("missing value") << QStringList{"--out", "r.dat", "--edge"}
                                   << "zela-batch: '--edge' の後の値が欠けています。" << true;
    QTest::newRow("not a number") << QStringList{"--pre-end", "x", "--out", "r.dat"}
                                  << "zela-batch: --pre-end: 'x' は数値ではありません" << false;
    // The -e stands after the faulty value and still sets the language, so the message cannot be
    // chosen while the options are being read in order.
    QTest::newRow("not a number, -e") << QStringList{"--pre-end", "x", "-e", "--out", "r.dat"}
                                      << "zela-batch: --pre-end: 'x' is not a number" << false;
    QTest::newRow("not a number, -e -j")
        << QStringList{"-e", "-j", "--pre-end", "x", "--out", "r.dat"}
        << "zela-batch: --pre-end: 'x' は数値ではありません" << false;
    QTest::newRow("no output") << QStringList{"--edge", "8350"}
                               << "zela-batch: --out RESULT が必要です (または --tiff、--png、--h5)"
                               << false;
    QTest::newRow("four points without a V point")
        << QStringList{"--method", "points", "--out", "r.dat"}
        << "zela-batch: --method points には --v-point が必要です" << false;
    QTest::newRow("alignment option without --align")
        << QStringList{"--align-ref", "8350", "--out", "r.dat"}
        << "zela-batch: --align-ref には --align が必要です" << false;
    QTest::newRow("alignment option without --align, -e")
        << QStringList{"--align-ref", "8350", "--out", "r.dat", "-e"}
        << "zela-batch: --align-ref needs --align" << false;
    QTest::newRow("bad tile") << QStringList{"--tile", "3/2", "--out", "r.dat"}
                              << "zela-batch: --tile: '3/2' は I/N (N 個のうちタイル I、1 <= I "
                                 "<= N) ではありません"
                              << false;
    // DIR stands for the temporary folder, whose path is known only at run time; usageErrors()
    // puts it in.
    QTest::newRow("no such file") << QStringList{"--target", "missing.dat", "--out", "r.dat"}
                                  << "zela-batch: ファイル 'DIR/missing.dat' はありません" << false;
    QTest::newRow("no such file, -e")
        << QStringList{"-e", "--target", "missing.dat", "--out", "r.dat"}
        << "zela-batch: no such file 'DIR/missing.dat'" << false;
}

void TestBatchLanguage::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QFETCH(bool, qtText);

    // Without the catalogue Qt would give its English text and the row would fail for a reason
    // that lies in the installation, so it is skipped.
    if (qtText && !QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                 QStringLiteral("/qtbase_ja.qm")))
        QSKIP("Qt's Japanese catalogue qtbase_ja.qm is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Moves each .dat argument, inputs and outputs alike, into the temporary folder. The file
    // named by --target is then sure to be missing, and a result written by mistake would show up
    // in the check at the end. QFETCH made a local copy, so the row's data stay as they are.
    for (QString& a : args) {
        if (a.endsWith(QLatin1String(".dat")))
            a = dir.filePath(a);
    }
    const Run r = runBatch(args);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    // An exact match: one line with nothing before or after it, not even a hint at --help.
    QCOMPARE(r.err, QString(error).replace(QLatin1String("DIR"), dir.path()) + '\n');
    // A usage error must be found before any output is opened, so the folder has to be empty
    // still.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A console program needs no window system, so neither does its test.
QTEST_GUILESS_MAIN(TestBatchLanguage)
#include "tst_batchlanguage.moc"
