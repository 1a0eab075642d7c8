/*
 * Tests ShiftsFile, which turns a list of energies with their dx, dy and optional peak into CSV
 * text and back. The text tests hand strings straight to toCsv and fromCsv, where the name s.csv
 * merely turns up in messages; the file tests go through write and read in a temporary folder.
 * Failure is a false return plus a message for the user, so the refusal tests check both. The
 * slots share no state and can run in any order.
 */
#include "align/shiftsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

// QtTest finds the private slots through the meta-object, so a test has to be a slot to run. A
// slot with _data added to another's name is not a test itself: it fills the table of rows, and
// the other slot then runs once per row.
class TestShiftsFile : public QObject
{
    Q_OBJECT

private slots:
    void writesCsv();
    void readsBackExactly();
    void acceptsUsualVariations();
    void peakColumn();
    void refusesBadText_data();
    void refusesBadText();
    void refusesMissingAndUnwritableFiles();
};

void TestShiftsFile::writesCsv()
{
    // No entry here gives a peak, so the fourth column stays out. Numbers take a short form: 3 is
    // written without decimals, 8404.5 keeps its one.
    const std::vector<EnergyShift> shifts{
        {8313, {-1.25, 0.5}}, {8404.5, {3, -0.1}}, {8475, {0, 0}}};
    QCOMPARE(ShiftsFile::toCsv(shifts),
             QStringLiteral("energy,dx,dy\n8313,-1.25,0.5\n8404.5,3,-0.1\n8475,0,0\n"));
    // For an empty list "all have a peak" is true as well, yet the header must be the three-column
    // one.
    QCOMPARE(ShiftsFile::toCsv({}), QStringLiteral("energy,dx,dy\n"));
}

void TestShiftsFile::readsBackExactly()
{
    // Values without a short decimal form must come back as the same doubles.
    const std::vector<EnergyShift> written{{8333.333333333334, {1.0 / 3.0, -2.0 / 7.0}},
                                           {8350.1, {-7.123456789012345, 1e-17}},
                                           {9000, {-8, 8}}};
    // The folder and its contents are removed when dir goes out of scope, also when a failed check
    // returns early.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shifts.csv"));
    // The old text proves that a successful write clears the message instead of leaving it as it
    // was.
    QString message = QStringLiteral("stale");
    QVERIFY2(ShiftsFile::write(path, written, &message), qPrintable(message));
    QVERIFY(message.isEmpty());
    std::vector<EnergyShift> read;
    QVERIFY2(ShiftsFile::read(path, &read, &message), qPrintable(message));
    QCOMPARE(read.size(), written.size());
    // QCOMPARE allows doubles a relative difference of about 1e-12, not an absolute one. A dy of
    // 1e-17 written with a fixed number of decimals would come back as 0 and fail.
    for (std::size_t i = 0; i < read.size(); ++i) {
        QCOMPARE(read[i].energy, written[i].energy);
        QCOMPARE(read[i].shift.dx, written[i].shift.dx);
        QCOMPARE(read[i].shift.dy, written[i].shift.dy);
    }
}

void TestShiftsFile::acceptsUsualVariations()
{
    // A byte order mark, Windows line ends, a spreadsheet's capitals and spaces, comments and
    // blank lines.
    const QString text = QStringLiteral("\xFEFF# drift of run 7\r\nEnergy, dx, dy\r\n\r\n"
                                        " 8313 , -1.5 , 2 \r\n# the next one by hand\r\n"
                                        "8475,0,0\r\n");
    // The header is the first line that is neither blank nor a comment: here the second line of
    // the text, matched despite its capital E and its spaces. Two data lines remain.
    std::vector<EnergyShift> read;
    QString message;
    QVERIFY2(ShiftsFile::fromCsv(text, QStringLiteral("s.csv"), &read, &message),
             qPrintable(message));
    QCOMPARE(int(read.size()), 2);
    QCOMPARE(read[0].energy, 8313.0);
    QCOMPARE(read[0].shift.dx, -1.5);
    QCOMPARE(read[0].shift.dy, 2.0);
    QCOMPARE(read[1].energy, 8475.0);
}

void TestShiftsFile::peakColumn()
{
    // Shifts that all have a peak get a fourth column; the file reads back either layout.
    const std::vector<EnergyShift> withPeaks{{8313, {-1.25, 0.5}, 0.25}, {8475, {0, 0}, 1}};
    const QString text = ShiftsFile::toCsv(withPeaks);
    // The whole text is compared, so the order of the columns and the short forms are fixed too: a
    // peak of 1 is written as 1.
    QCOMPARE(text, QStringLiteral("energy,dx,dy,peak\n8313,-1.25,0.5,0.25\n8475,0,0,1\n"));
    std::vector<EnergyShift> read;
    QString message;
    QVERIFY2(ShiftsFile::fromCsv(text, QStringLiteral("s.csv"), &read, &message),
             qPrintable(message));
    QCOMPARE(int(read.size()), 2);
    QCOMPARE(read[0].shift.dx, -1.25);
    QCOMPARE(read[0].peak, 0.25);
    QCOMPARE(read[1].peak, 1.0);
    // One shift without a peak: the three-column layout, and peaks read as unknown.
    std::vector<EnergyShift> mixed = withPeaks;
    // The entry leaves its peak at the default, which counts as unknown. That one gap drops the
    // column for the whole file, so the 0.25 and 1 of the first two are not written.
    mixed.push_back({8500, {1, 1}});
    QVERIFY(ShiftsFile::toCsv(mixed).startsWith(QStringLiteral("energy,dx,dy\n8313,-1.25,0.5\n")));
    // read still holds the two entries from above. A size of 3 afterwards shows that fromCsv
    // replaces the list and does not append to it.
    QVERIFY(ShiftsFile::fromCsv(ShiftsFile::toCsv(mixed), QStringLiteral("s.csv"), &read,
                                &message));
    QCOMPARE(int(read.size()), 3);
    // NaN stands for an unknown peak and is unequal even to itself, hence isnan and not a
    // comparison.
    QVERIFY(std::isnan(read[0].peak));
}

void TestShiftsFile::refusesBadText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no header") << QStringLiteral("8313,1,2\n")
                               << QStringLiteral("s.csv is not a shifts file: its first line "
                                                 "must be \"energy,dx,dy\".");
    QTest::newRow("other columns") << QStringLiteral("energy,dy,dx\n8313,1,2\n")
                                   << QStringLiteral("s.csv is not a shifts file: its first line "
                                                     "must be \"energy,dx,dy\".");
    QTest::newRow("two fields") << QStringLiteral("energy,dx,dy\n8313,1,2\n8320,1\n")
                                << QStringLiteral(
                                       "Line 3 of s.csv: expected energy, dx and dy, found "
                                       "\"8320,1\".");
    QTest::newRow("four fields") << QStringLiteral("energy,dx,dy\n8313,1,2,3\n")
                                 << QStringLiteral(
                                        "Line 2 of s.csv: expected energy, dx and dy, found "
                                        "\"8313,1,2,3\".");
    QTest::newRow("semicolons") << QStringLiteral("energy,dx,dy\n8313;1;2\n")
                                << QStringLiteral(
                                       "Line 2 of s.csv: expected energy, dx and dy, found "
                                       "\"8313;1;2\".");
    // A dy or dx of 1,5 splits into two fields, giving four in all. The field count catches it
    // before wrong numbers are taken in.
    QTest::newRow("decimal comma")
        << QStringLiteral("energy,dx,dy\n8313,1,5,2\n")
        << QStringLiteral("Line 2 of s.csv: expected energy, dx and dy, found "
                          "\"8313,1,5,2\".");
    // The header decides how many fields a line needs: these three would do under the short
    // header.
    QTest::newRow("peak missing") << QStringLiteral("energy,dx,dy,peak\n8313,1,2\n")
                                  << QStringLiteral("Line 2 of s.csv: expected energy, dx, dy and "
                                                    "peak, found \"8313,1,2\".");
    QTest::newRow("peak not a number")
        << QStringLiteral("energy,dx,dy,peak\n8313,1,2,high\n")
        << QStringLiteral("Line 2 of s.csv: \"high\" is not a number.");
    QTest::newRow("not a number") << QStringLiteral("energy,dx,dy\n8313,one,2\n")
                                  << QStringLiteral("Line 2 of s.csv: \"one\" is not a number.");
    QTest::newRow("empty field") << QStringLiteral("energy,dx,dy\n8313,,2\n")
                                 << QStringLiteral("Line 2 of s.csv: \"\" is not a number.");
    // Number parsers commonly accept nan and inf, so refusing them takes a check beyond a
    // successful conversion.
    QTest::newRow("nan") << QStringLiteral("energy,dx,dy\n8313,nan,2\n")
                         << QStringLiteral("Line 2 of s.csv: \"nan\" is not a number.");
    QTest::newRow("infinite") << QStringLiteral("energy,dx,dy\n8313,1,inf\n")
                              << QStringLiteral("Line 2 of s.csv: \"inf\" is not a number.");
    // 8313 and 8313.0 differ as text but are one energy: duplicates are found by value, and the
    // later line is the one named.
    QTest::newRow("energy twice")
        << QStringLiteral("energy,dx,dy\n8313,1,2\n8320,0,0\n8313.0,3,4\n")
        << QStringLiteral("Line 4 of s.csv: the energy 8313 is listed twice.");
    QTest::newRow("header only") << QStringLiteral("energy,dx,dy\n")
                                 << QStringLiteral("s.csv holds no shifts.");
    // A text without any line gets the message for a missing list, not the one for a wrong header.
    QTest::newRow("empty") << QString() << QStringLiteral("s.csv holds no shifts.");
}

void TestShiftsFile::refusesBadText()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The list starts with an entry whose energy, 1, occurs in no row. Had a good line been stored
    // before the bad one was met, as 8313 in "two fields", the size or the energy would differ.
    std::vector<EnergyShift> read{{1, {2, 3}}};
    QString got;
    QVERIFY(!ShiftsFile::fromCsv(text, QStringLiteral("s.csv"), &read, &got));
    QCOMPARE(got, message);
    // A refused file changes nothing.
    QCOMPARE(int(read.size()), 1);
    QCOMPARE(read[0].energy, 1.0);
}

void TestShiftsFile::refusesMissingAndUnwritableFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::vector<EnergyShift> read;
    QString message;
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    QVERIFY(!ShiftsFile::read(missing, &read, &message));
    // The start alone is compared; the rest of the message is left open.
    QVERIFY2(message.startsWith(QStringLiteral("Cannot read ") + missing), qPrintable(message));

    // The parent folders do not exist, and write must fail rather than create them.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/s.csv"));
    QVERIFY(!ShiftsFile::write(nowhere, {{8313, {1, 2}}}, &message));
    QVERIFY2(message.startsWith(QStringLiteral("Cannot write ") + nowhere), qPrintable(message));
    QVERIFY(!QFile::exists(nowhere));
}

// The guiless main sets up no GUI application, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestShiftsFile)
#include "tst_shiftsfile.moc"
