/*
 * Tests the EnergyList functions that get energies from a text file or from file names, settle
 * their unit and match wanted energies to those of a stack. The functions share one contract: they
 * return true exactly when the error text stays empty, and the tests compare that text word for
 * word. Apart from check, which works on its list in place, they must leave the output list as it
 * was on failure. The tests see this by filling the list with a marker value before the call.
 */
#include "stack/energylist.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>

class TestEnergyList : public QObject
{
    Q_OBJECT

private slots:
    void readFile_data();
    void readFile();
    void fromFileNames_data();
    void fromFileNames();
    void defaultListFile();
    void check_data();
    void check();
    void pick_data();
    void pick();
};

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
} // namespace

void TestEnergyList::readFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<double>>("energies");
    QTest::addColumn<QString>("error");

    // The error column doubles as the expected result: an empty text means that the call must
    // succeed.
    QTest::newRow("one a line") << QByteArray("7100\n7105.5\n7110\n")
                                << QList<double>{7100, 7105.5, 7110} << QString();
    // Lines starting with # or * and blank lines are skipped, spaces and the carriage return
    // around a number are dropped, and 7.2e3 is read as 7200. The last line counts without a
    // newline too.
    QTest::newRow("comments, blanks, CRLF, no last newline")
        << QByteArray("# energy (eV)\r\n* from the beamline\r\n\r\n  7100 \r\n7.2e3")
        << QList<double>{7100, 7200} << QString();
    // A space or a tab ends the number, and what follows on the line is ignored.
    QTest::newRow("first item of a line")
        << QByteArray("7100 0.5 i0\n7105\t12\n") << QList<double>{7100, 7105} << QString();
    QTest::newRow("a word") << QByteArray("# e\n7100\nseven\n") << QList<double>{}
                            << QString("Line 3 of e.txt is not a number.");
    // A comma neither separates items nor stands for a decimal point, so 7100,5 is refused as a
    // whole instead of being read as 7100.
    QTest::newRow("a comma") << QByteArray("7100,5\n") << QList<double>{}
                             << QString("Line 1 of e.txt is not a number.");
    QTest::newRow("one in eV among keV")
        << QByteArray("# keV\n7.100\n7.105\n7112.5\n7.115\n") << QList<double>{}
        << QString("The energy on line 4 of e.txt is 7112.5, in eV among energies in keV: give "
                   "the list in one unit.");
    QTest::newRow("one in keV among eV")
        << QByteArray("7100\n7.105\n7110\n") << QList<double>{}
        << QString("The energy on line 2 of e.txt is 7.105, in keV among energies in eV: give "
                   "the list in one unit.");
    QTest::newRow("an energy twice")
        << QByteArray("7100\n7105\n# again\n7100\n") << QList<double>{}
        << QString("The energies on line 1 of e.txt and line 4 of e.txt are both 7100.");
    // A list without energies is an error, not an empty success.
    QTest::newRow("nothing") << QByteArray("# only a comment\n\n") << QList<double>{}
                             << QString("The energy list e.txt holds no energies.");
}

void TestEnergyList::readFile()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<double>, energies);
    QFETCH(QString, error);

    // The folder has a new name on each run. The expected messages can be fixed texts only because
    // they give the bare file name.
    QTemporaryDir dir;
    QFile f(dir.filePath("e.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Closing writes out the buffered text; without it readFile could find the file still empty.
    f.close();
    // No row expects 1.0. On success it must be gone, so the list is replaced and not appended to;
    // on failure it must still be there.
    QList<double> got{1.0};
    QString e;
    QCOMPARE(EnergyList::readFile(f.fileName(), got, e), error.isEmpty());
    QCOMPARE(e, error);
    QCOMPARE(got, error.isEmpty() ? energies : QList<double>{1.0});
}

void TestEnergyList::fromFileNames_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<double>>("energies");
    QTest::addColumn<QString>("error");

    // Energies come back in the order of the files. The running number _001 after the energy is
    // ignored because no eV follows it.
    QTest::newRow("integer and fraction")
        << QStringList{"/data/Fe_7112eV.tif", "/data/Fe_7112.5eV_001.tif"}
        << QList<double>{7112, 7112.5} << QString();
    QTest::newRow("the last number before eV counts")
        << QStringList{"scan3_7100eV_7105eV.tif"} << QList<double>{7105} << QString();
    // Only the last part of the path is searched: the 8000eV of the folder must not become the
    // energy of a file that names none.
    QTest::newRow("the folder does not")
        << QStringList{"/data/8000eV/sample.tif"} << QList<double>{}
        << QString("The file name sample.tif holds no energy (a number followed by eV, e.g. "
                   "7112.5eV).");
    // In 7.1keV the number is followed by k, so it doesn't match. Taking it would mean an energy
    // of 7.1 eV.
    QTest::newRow("keV is no eV") << QStringList{"a_7.1keV.tif"} << QList<double>{}
                                  << QString("The file name a_7.1keV.tif holds no energy (a "
                                             "number followed by eV, e.g. 7112.5eV).");
}

void TestEnergyList::fromFileNames()
{
    QFETCH(QStringList, files);
    QFETCH(QList<double>, energies);
    QFETCH(QString, error);

    QList<double> got{1.0};
    QString e;
    QCOMPARE(EnergyList::fromFileNames(files, got, e), error.isEmpty());
    QCOMPARE(e, error);
    QCOMPARE(got, error.isEmpty() ? energies : QList<double>{1.0});
}

void TestEnergyList::defaultListFile()
{
    // Only the last suffix is replaced, so .ome stays. A name without a suffix gets .txt added.
    QCOMPARE(EnergyList::defaultListFile("/data/run 4/stack.ome.tif"),
             QString("/data/run 4/stack.ome.txt"));
    QCOMPARE(EnergyList::defaultListFile("/data/stack"), QString("/data/stack.txt"));
}

void TestEnergyList::check_data()
{
    QTest::addColumn<QList<double>>("energies");
    QTest::addColumn<QList<double>>("checked");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("error");

    QTest::newRow("eV") << QList<double>{7100, 7105} << QList<double>{7100, 7105} << QString()
                        << QString();
    // Small values are taken as keV and multiplied by 1000, 7.1 becoming 7100, and the note tells
    // the user so.
    QTest::newRow("keV") << QList<double>{7.1, 7.105} << QList<double>{7100, 7105}
                         << QString("energies of e.txt read as keV") << QString();
    // One value that reaches 100 keeps the whole list in eV, so the 99 beside it isn't turned into
    // 99000.
    QTest::newRow("one at 100 keeps eV")
        << QList<double>{99, 100} << QList<double>{99, 100} << QString() << QString();
    // An edge near 100 eV is one unit, not a mix.
    QTest::newRow("around 100 eV")
        << QList<double>{95, 99.5, 104} << QList<double>{95, 99.5, 104} << QString() << QString();
    // Here the values are about a factor of 1000 apart, unlike 95 and 104 in the row before. The
    // list is refused rather than converted in part, and the place counts from 1.
    QTest::newRow("a mix")
        << QList<double>{7100, 7105, 7.11} << QList<double>{} << QString()
        << QString("The energy on place 3 of e.txt is 7.11, in keV among energies in eV: give "
                   "the list in one unit.");
    QTest::newRow("zero") << QList<double>{7.1, 0} << QList<double>{} << QString()
                          << QString("Energy 2 of e.txt is 0; energies must be positive numbers.");
    QTest::newRow("negative") << QList<double>{7100, 7105, -5} << QList<double>{} << QString()
                              << QString("Energy 3 of e.txt is -5; energies must be positive "
                                         "numbers.");
    // NaN needs a row of its own because a test for energy <= 0 is false for it and would let it
    // pass.
    QTest::newRow("NaN") << QList<double>{NaN} << QList<double>{} << QString()
                         << QString("Energy 1 of e.txt is nan; energies must be positive numbers.");
    QTest::newRow("infinite") << QList<double>{7100, Inf} << QList<double>{} << QString()
                              << QString("Energy 2 of e.txt is inf; energies must be positive "
                                         "numbers.");
}

void TestEnergyList::check()
{
    QFETCH(QList<double>, energies);
    QFETCH(QList<double>, checked);
    QFETCH(QString, note);
    QFETCH(QString, error);

    // A copy, since check converts the list in place and the row's own values are still needed for
    // the size below.
    QList<double> e = energies;
    // An old note must not survive a successful call: the eV rows expect it to be empty
    // afterwards.
    QString n = "old";
    QString message;
    QCOMPARE(EnergyList::check(e, "e.txt", n, message), error.isEmpty());
    QCOMPARE(message, error);
    if (error.isEmpty()) {
        QCOMPARE(e, checked);
        QCOMPARE(n, note);
    } else {
        // After a failure only the number of energies is held to; their values and the note are
        // not compared.
        QCOMPARE(e.size(), energies.size());
    }
}

void TestEnergyList::pick_data()
{
    QTest::addColumn<QList<double>>("stack");
    QTest::addColumn<QList<double>>("wanted");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QString>("error");

    const QList<double> even{7100, 7110, 7120, 7130};
    QTest::newRow("exact") << even << QList<double>{7110, 7130} << QList<int>{1, 3} << QString();
    // The indices follow the order of the wanted energies, not of the stack: 7124 takes 7120 at
    // index 2, then 7101 takes 7100 at index 0.
    QTest::newRow("nearest, in the order asked")
        << even << QList<double>{7124, 7101} << QList<int>{2, 0} << QString();
    // 7115 is 5 from both 7110 and 7120; the tie goes to the lower one, index 1.
    QTest::newRow("half way takes the lower")
        << even << QList<double>{7115} << QList<int>{1} << QString();
    // The step is 10, so the limit is 5 and still included: 7095 takes 7100, while 7094.9 in the
    // next row is 5.1 away and fails.
    QTest::newRow("below by half a step")
        << even << QList<double>{7095} << QList<int>{0} << QString();
    QTest::newRow("below by more")
        << even << QList<double>{7094.9} << QList<int>{}
        << QString("No energy of the stack is near 7094.9 eV: the nearest is 7100 eV, farther "
                   "than half the step of the stack's energies there.");
    QTest::newRow("above by more")
        << even << QList<double>{7135.5} << QList<int>{}
        << QString("No energy of the stack is near 7135.5 eV: the nearest is 7130 eV, farther "
                   "than half the step of the stack's energies there.");
    // The step that counts is the local one: fine steps at the edge, coarse above it.
    const QList<double> uneven{7000, 7050, 7100, 7101, 7102, 7200};
    // 7149 is 47 from 7102, within half of the 98 between 7102 and 7200, though the step below
    // 7102 is only 1. 7260 is 60 from 7200, more than 49, and this one miss fails the whole call.
    QTest::newRow("coarse step above the edge")
        << uneven << QList<double>{7149, 7260} << QList<int>{4, 5}
        << QString("No energy of the stack is near 7260 eV: the nearest is 7200 eV, farther than "
                   "half the step of the stack's energies there.");
    // Indices refer to the stack as it was given, so 7101 takes the 7100 at index 1. Neighbours in
    // energy needn't be neighbours in the list.
    QTest::newRow("unsorted stack") << QList<double>{7130, 7100, 7120, 7110}
                                    << QList<double>{7101, 7129} << QList<int>{1, 0} << QString();
    // Each stack energy may be picked once only. The message names the two wanted energies in the
    // order asked.
    QTest::newRow("two pick one") << even << QList<double>{7111, 7109} << QList<int>{}
                                  << QString("7111 eV and 7109 eV both pick the stack's 7110 eV.");
    QTest::newRow("one energy, exact")
        << QList<double>{7100} << QList<double>{7100} << QList<int>{0} << QString();
    // A single energy has no step to take half of, so only an exact match counts.
    QTest::newRow("one energy, off")
        << QList<double>{7100} << QList<double>{7100.5} << QList<int>{}
        << QString("No energy of the stack is near 7100.5 eV: the nearest is 7100 eV, farther "
                   "than half the step of the stack's energies there.");
    // Distances to NaN are NaN and compare as false, so a test for being too far would not catch
    // it.
    QTest::newRow("NaN") << even << QList<double>{NaN} << QList<int>{}
                         << QString("No energy of the stack is near nan eV: the nearest is 7100 "
                                    "eV, farther than half the step of the stack's energies "
                                    "there.");
}

void TestEnergyList::pick()
{
    QFETCH(QList<double>, stack);
    QFETCH(QList<double>, wanted);
    QFETCH(QList<int>, indices);
    QFETCH(QString, error);

    // -7 can't be an index, so it shows whether a failed call has touched the list.
    QList<int> got{-7};
    QString e;
    QCOMPARE(EnergyList::pick(stack, wanted, got, e), error.isEmpty());
    QCOMPARE(e, error);
    QCOMPARE(got, error.isEmpty() ? indices : QList<int>{-7});
}

QTEST_GUILESS_MAIN(TestEnergyList)
#include "tst_energylist.moc"
