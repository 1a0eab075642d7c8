/*
 * Drives one AEPoint row through its child widgets and compares what it then holds, shows and
 * emits. The loading cases drop a file on the row's selector or choose it in the dialog, then look
 * at the map in the A2DData base, the loaded flag, and the signals caught by Recorder or
 * QSignalSpy. Where a good map is loaded first, the recorder is attached after it, so its log
 * holds just the step under test. Files written by the cases share one temporary directory, but
 * each test function builds its own row, so no row state passes from one to the next.
 */
#include "app/startup.h"
#include "data/aepoint.h"
#include "data/tddata0.h"
#include "selectors/afileselect.h"

#include "tests/useractions.h"
#include "tests/bytenamedfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <QtTest>

#include <cmath>
#include <cstdio>

#include <sys/stat.h>

namespace {

// ZELV_TEST_DIR must be a string literal set by the build: it is joined to the text after it at
// compile time.
QString fixture(const QString& name)
{
    return QStringLiteral(ZELV_TEST_DIR "/fixtures/") + name;
}

// Returns the path on success and a null string if the file cannot be opened, so callers can check
// the result with isEmpty(). An existing file of that name is truncated, which lets every data row
// of a test reuse one name.
QString writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    // The text is buffered; the destructor of f flushes and closes it on return, before the caller
    // lets the row read the file.
    f.write(text);
    return path;
}

// A 3 × 2 2dData map with the values 0.5, 1, …, 3 row by row.
QString write2dData(const QString& path)
{
    // Values go in by linear index, column + 3 · row: index 4 is column 1 of row 1 and gets 0.5 ·
    // 5 = 2.5. twoDDataThroughDialog() reads them back by the same formula.
    TDData0 map(3, 2);
    for (int i = 0; i < 6; ++i)
        map.setValue(i, 0.5 * (i + 1));
    map.dataId = QStringLiteral("abc");
    return map.save(path) ? path : QString();
}

// Drops a file onto the row's file selector, as a file manager does.
void dropFile(AEPoint& p, const QString& path)
{
    UserActions::dropFile(p.FileSelect, path);
}

// Every signal of a row, with its arguments, in emission order.
class Recorder : public QObject
{
public:
    // The recorder is the context object of every connection, so they end with it. It must not
    // outlive its use of the row's signals in the test, hence it is declared after the row and
    // destroyed before it.
    explicit Recorder(AEPoint* p)
    {
        connect(p, &AEPoint::newDir, this,
                [this](const QString& d) { log << QStringLiteral("newDir(%1)").arg(d); });
        // The number is written in its short general form, so 7118.0 is logged as newEnergy(7118)
        // and 8341.25 as newEnergy(8341.25); the expected logs are spelled that way.
        connect(p, &AEPoint::newEnergy, this,
                [this](double e) { log << QStringLiteral("newEnergy(%1)").arg(e); });
        connect(p, &AEPoint::newData, this, [this] { log << QStringLiteral("newData()"); });
        connect(p, &AEPoint::changedCB, this, [this] { log << QStringLiteral("changedCB()"); });
    }

    // The log without the newDir() entries.
    QStringList withoutDirs() const
    {
        // removeIf() edits in place, so it works on a copy and the full log stays available to the
        // caller.
        QStringList l = log;
        l.removeIf([](const QString& s) { return s.startsWith(QLatin1String("newDir")); });
        return l;
    }

    // One list for all four signals keeps their relative order, which separate spies would lose;
    // textMap() relies on it to see newEnergy() come before newData().
    QStringList log;
};

} // namespace

class TestAEPoint : public QObject
{
    Q_OBJECT

private slots:
    void form_data();
    void form();
    void formSettings();
    void textMap_data();
    void textMap();
    void textMapFixture();
    void nameThatIsNotUtf8();
    void refusedMapsSayWhy_data();
    void refusedMapsSayWhy();
    void twoDDataThroughDialog();
    void rejected2dData_data();
    void rejected2dData();
    void unopenableKeepsData();
    void notARegularFile_data();
    void notARegularFile();
    void readEnergyAndMus_data();
    void readEnergyAndMus();
    void checkBoxClicks();
    void energyEdit_data();
    void energyEdit();
    void a2dDataCast();
    void japanese();

private:
    // Lives as long as the test object, so a file left by one test function is still there in the
    // next. Names that must not exist yet, such as none.dat or fifo, have to stay unused
    // elsewhere.
    QTemporaryDir tmp;
    // Initialised from tmp.path(), so it must stay declared after tmp: members are constructed in
    // declaration order.
    const ByteNamedFiles latin1{tmp.path()};
};

// One row per child widget with its object name, grid column, class and text. The columns run from
// 0 to 24 without 3 and 4, which makes 23 widgets, the item count formSettings() expects of the
// layout.
void TestAEPoint::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("className");
    // Compared for labels and buttons. Line edits are checked to be empty without it, and for the
    // plain frames and the file selector it has no effect.
    QTest::addColumn<QString>("text");

    QTest::newRow("NumDisp") << "NumDisp" << 0 << "QLabel"
                             << "No. ";
    QTest::newRow("line_2") << "line_2" << 1 << "QFrame"
                            << "";
    QTest::newRow("UseCB") << "UseCB" << 2 << "QCheckBox"
                           << "";
    QTest::newRow("VPointCB") << "VPointCB" << 5 << "QCheckBox"
                              << "";
    QTest::newRow("LCFCB") << "LCFCB" << 6 << "QCheckBox"
                           << "";
    QTest::newRow("line") << "line" << 7 << "QFrame"
                          << "";
    // The leading blanks belong to the text and are compared too; the Japanese label keeps the
    // same two.
    QTest::newRow("label") << "label" << 8 << "QLabel"
                           << "  Energy(eV)";
    QTest::newRow("Energy") << "Energy" << 9 << "QLineEdit"
                            << "";
    QTest::newRow("label_2") << "label_2" << 10 << "QLabel"
                             << "  mut(Ref 1)";
    QTest::newRow("Mut1") << "Mut1" << 11 << "QLineEdit"
                          << "";
    QTest::newRow("label_3") << "label_3" << 12 << "QLabel"
                             << "  mut(Ref 2)";
    QTest::newRow("Mut2") << "Mut2" << 13 << "QLineEdit"
                          << "";
    QTest::newRow("label_5") << "label_5" << 14 << "QLabel"
                             << "mut(Ref 3)";
    QTest::newRow("Mut3") << "Mut3" << 15 << "QLineEdit"
                          << "";
    QTest::newRow("label_6") << "label_6" << 16 << "QLabel"
                             << "mut(Ref 4)";
    QTest::newRow("Mut4") << "Mut4" << 17 << "QLineEdit"
                          << "";
    QTest::newRow("label_7") << "label_7" << 18 << "QLabel"
                             << "  mut(Target)";
    QTest::newRow("MutT") << "MutT" << 19 << "QLineEdit"
                          << "";
    QTest::newRow("label_4") << "label_4" << 20 << "QLabel"
                             << "   2D ";
    QTest::newRow("FileSelect") << "FileSelect" << 21 << "AFileSelect"
                                << "";
    QTest::newRow("ShowMapB") << "ShowMapB" << 22 << "QRadioButton"
                              << "";
    QTest::newRow("ShiftX") << "ShiftX" << 23 << "QLineEdit"
                            << "";
    QTest::newRow("ShiftY") << "ShiftY" << 24 << "QLineEdit"
                            << "";
}

void TestAEPoint::form()
{
    QFETCH(QString, name);
    QFETCH(int, column);
    QFETCH(QString, className);
    QFETCH(QString, text);

    AEPoint p;
    // The lookup goes by object name and descends into nested widgets, so the parent is checked
    // next to make sure the match sits directly in the row.
    QWidget* w = p.findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), &p);
    // className() names the most derived class known to the meta-object system, so this asks for
    // the exact class, not for a base of it.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    // getItemPosition() leaves its outputs alone for an index that does not exist. A widget
    // missing from the layout has index -1, keeps r at -1 and fails the first comparison.
    int r = -1, c = -1, rs = 0, cs = 0;
    p.gridLayout->getItemPosition(p.gridLayout->indexOf(w), &r, &c, &rs, &cs);
    QCOMPARE(r, 0);
    QCOMPARE(c, column);
    QCOMPARE(rs, 1);
    QCOMPARE(cs, 1);
    if (auto* l = qobject_cast<QLabel*>(w))
        QCOMPARE(l->text(), text);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        QCOMPARE(b->text(), text);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        QVERIFY(e->text().isEmpty());
}

// Covers the fixed look of a new row and its empty start state: no map, nothing loaded, nothing
// checked.
void TestAEPoint::formSettings()
{
    AEPoint p;
    QCOMPARE(p.objectName(), QStringLiteral("AEPoint"));
    QCOMPARE(p.size(), QSize(1196, 37));
    QCOMPARE(p.frameShape(), QFrame::NoFrame);
    QCOMPARE(p.frameShadow(), QFrame::Raised);
    QCOMPARE(p.windowTitle(), QStringLiteral("Frame"));
    QCOMPARE(p.gridLayout->spacing(), 1);
    QCOMPARE(p.gridLayout->contentsMargins(), QMargins(1, 1, 1, 1));
    QCOMPARE(p.gridLayout->count(), 23); // columns 3 and 4 stay empty
    QCOMPARE(p.gridLayout->itemAtPosition(0, 3), nullptr);
    QCOMPARE(p.gridLayout->itemAtPosition(0, 4), nullptr);

    QCOMPARE(p.NumDisp->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    QCOMPARE(p.NumDisp->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    for (QFrame* line : {p.line_2, p.line}) {
        QCOMPARE(line->frameShape(), QFrame::VLine);
        QCOMPARE(line->frameShadow(), QFrame::Sunken);
    }
    for (QCheckBox* cb : {p.UseCB, p.VPointCB, p.LCFCB}) {
        QCOMPARE(cb->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
        QCOMPARE(cb->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QVERIFY(!cb->isChecked());
    }
    QCOMPARE(p.Energy->maximumWidth(), 70);
    // AlignTrailing is another name for the AlignRight bit, so the value tested is right-aligned
    // and vertically centred.
    QCOMPARE(p.Energy->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    for (QLineEdit* e : {p.Energy, p.Mut1, p.Mut2, p.Mut3, p.Mut4, p.MutT}) {
        QCOMPARE(e->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(e->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // Energy is in the list for its size policy; its width limit of 70 is checked above, the
        // other five fields have 60.
        if (e != p.Energy)
            QCOMPARE(e->maximumWidth(), 60);
    }
    QCOMPARE(p.FileSelect->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(p.FileSelect->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(p.FileSelect->frameShape(), QFrame::NoFrame);
    QCOMPARE(p.FileSelect->frameShadow(), QFrame::Raised);
    QCOMPARE(p.FileSelect->mode(), 0);
    QVERIFY(!p.ShowMapB->isChecked());

    // The position in this list is the reference number that readEnergyAndMus() takes: 0 is Mut1,
    // 3 is Mut4. MutT is not part of it.
    QCOMPARE(p.muEdits, (QList<QLineEdit*>{p.Mut1, p.Mut2, p.Mut3, p.Mut4}));
    QVERIFY(!p.loaded);
    QCOMPARE(p.pixelCount(), 0);
    // The qualifier selects the map's member; without it the name would collide with
    // QWidget::width(), which the row inherits as well.
    QCOMPARE(p.A2DData::width, 0);
    QCOMPARE(p.A2DData::height, 0);
}

// File contents with the state a row must reach after loading them. Of several energy lines the
// last usable one counts: 8340.5 is replaced by 8341.25, whose unit text is not applied, and
// "ENERGY 9000", with neither "=" nor ":", is passed over.
void TestAEPoint::textMap_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("energy"); // the field afterwards
    // Expected signals in order, without the newDir() entries; textMap() checks the first of those
    // on its own.
    QTest::addColumn<QStringList>("log");
    // What the message box would show, "%1" standing for the file.
    QTest::addColumn<QStringList>("messages");

    // Three columns times two rows need six pixel lines. With no energy in the header the field
    // stays empty and newEnergy() is not emitted.
    QTest::newRow("plain 3 x 2") << QByteArray("# X-NUM 3\n# Y-NUM 2\n0 0 1\n1 0 2\n2 0 3\n"
                                               "0 1 4\n1 1 5\n2 1 6\n")
                                 << true << 3 << 2 << 6 << "" << QStringList{"newData()"}
                                 << QStringList();
    // The energy is announced before the map, so a receiver of newData() finds the row's energy
    // already set.
    QTest::newRow("energy header")
        << QByteArray("# ENERGY = 8340.5\n# X-NUM 2\n# Y-NUM 1\n0 0 1 2\n1 0 1 2\n") << true << 2
        << 1 << 2 << "8340.5" << QStringList{"newEnergy(8340.5)", "newData()"} << QStringList();
    // Announced once, when the map is taken.
    QTest::newRow("later energy line wins")
        << QByteArray("# ENERGY = 8340.5\n# energy : 8341.25 keV\n# ENERGY 9000\n# X-NUM 1\n"
                      "# Y-NUM 1\n0 0 1\n")
        << true << 1 << 1 << 1 << "8341.25" << QStringList{"newEnergy(8341.25)", "newData()"}
        << QStringList();
    // A value this small is taken as keV and multiplied by 1000: 7.118 becomes 7118 in the field
    // and in the signal, and a message tells the user.
    QTest::newRow("energy in keV")
        << QByteArray("# ENERGY = 7.118\n# X-NUM 1\n# Y-NUM 1\n0 0 1\n") << true << 1 << 1 << 1
        << "7118" << QStringList{"newEnergy(7118)", "newData()"}
        << QStringList{"energies of %1 read as keV"};
    // The map is good; the energy is left to the user.
    QTest::newRow("energy that is not a number")
        << QByteArray("# ENERGY = high\n# X-NUM 1\n# Y-NUM 1\n0 0 1\n") << true << 1 << 1 << 1 << ""
        << QStringList{"newData()"}
        << QStringList{"%1: ENERGY high is no X-ray energy and is not used"};
    // No X-NUM or Y-NUM here, yet the map is 2 x 2: the size follows from the coordinates, which
    // run from 0 to 1 both ways. Plain pixel lines without a size are refused in the next row.
    QTest::newRow("column-mapped")
        << QByteArray("# 2003901\n# I0 :1\n# I :2\n0 0 5 100 50\n1 0 5 200 20\n0 1 5 300 30\n"
                      "1 1 5 400 40\n")
        << true << 2 << 2 << 4 << "" << QStringList{"newData()"} << QStringList();
    // A refused map sets no energy either.
    QTest::newRow("no size") << QByteArray("# ENERGY = 8000\n0 0 1\n1 0 2\n") << false << 0 << 0
                             << 0 << "" << QStringList{} << QStringList{"%1: no X-NUM/Y-NUM"};
    // A declared size alone is not enough: the header asks for 2 · 2 = 4 pixel lines and there are
    // none, so the size is not kept either.
    QTest::newRow("size without points")
        << QByteArray("# X-NUM 2\n# Y-NUM 2\n") << false << 0 << 0 << 0 << "" << QStringList{}
        << QStringList{"%1: 0 pixel lines for the 2 x 2 pixels its header declares"};
    QTest::newRow("empty file") << QByteArray() << false << 0 << 0 << 0 << "" << QStringList{}
                                << QStringList{"%1: not a text map or 2dData file"};
}

void TestAEPoint::textMap()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loaded);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, points);
    QFETCH(QString, energy);
    QFETCH(QStringList, log);
    QFETCH(QStringList, messages);

    QVERIFY(tmp.isValid());
    // Every data row overwrites the same map.dat; the path is also what the expected messages and
    // the file field are compared with.
    const QString path = writeText(QDir(tmp.path()).filePath(QStringLiteral("map.dat")), content);
    QVERIFY(!path.isEmpty());

    AEPoint p;
    p.loaded = true; // as after an earlier map: every load decides afresh
    Recorder rec(&p);
    QStringList said;
    // Messages are collected apart from the recorder, so the signal log and the texts for the user
    // are compared independently.
    connect(&p, &AEPoint::newMessage, &p, [&said](const QString& m) { said.append(m); });
    // Mutes debug output during the drop alone. The old handler goes back before the first
    // comparison, because a failing QCOMPARE returns from the function and would leave the mute in
    // place for later tests.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    dropFile(p, path);
    qInstallMessageHandler(previous);
    QCOMPARE(p.loaded, loaded);
    QCOMPARE(p.A2DData::width, width);
    QCOMPARE(p.A2DData::height, height);
    QCOMPARE(p.pixelCount(), points);
    QCOMPARE(p.Energy->text(), energy);
    // setText() leaves the cursor at the end of the text, so the row has to move it back to 0 for
    // a long number to show from its first digit.
    QCOMPARE(p.Energy->cursorPosition(), 0);
    // The directory is announced first, for refused files as well, and in canonical form with
    // symbolic links resolved.
    QCOMPARE(rec.log.first(), QStringLiteral("newDir(%1)").arg(QFileInfo(path).canonicalPath()));
    QCOMPARE(rec.withoutDirs(), log);
    QStringList expected;
    for (const QString& m : std::as_const(messages))
        expected.append(QString(m).arg(path));
    QCOMPARE(said, expected);
    // The row shows the file it holds, or none.
    QCOMPARE(p.FileSelect->ui().FileName->text(), loaded ? path : QString());
}

void TestAEPoint::textMapFixture()
{
    AEPoint p;
    QSignalSpy data(&p, &AEPoint::newData);
    dropFile(p, fixture(QStringLiteral("map_plain_3x2.dat")));
    QVERIFY(p.loaded);
    QCOMPARE(data.size(), 1);
    // Header lines are kept as written, with their "#" and in file order.
    QCOMPARE(p.headerLines, (QStringList{"# X-NUM 3", "# Y-NUM 2"}));
    // Pixel (1, 1) is 1 + 1 · 3: a transmittance of 0.125.
    QCOMPARE(p.xAt(4), 1.0);
    QCOMPARE(p.yAt(4), 1.0);
    // A text map holds transmittance and the row turns it into ln(1 / T): 0.125 gives ln 8, about
    // 2.079. Values of a 2dData file are taken over unchanged, as twoDDataThroughDialog() shows.
    QCOMPARE(p.muT(4), std::log(1 / 0.125));
}

// Dropped from a file manager, a Latin-1 name is opened by its bytes.
void TestAEPoint::nameThatIsNotUtf8()
{
    QVERIFY(tmp.isValid());
    // The bytes are joined by hand because a QString cannot carry the lone byte 0xE9 through
    // UTF-8. The hex escape ends at the "i", which is no hex digit.
    const QByteArray bytes = QFile::encodeName(tmp.path()) + "/lat\xe9in.dat";
    // fopen() takes the name as bytes, so the file gets exactly this name without passing through
    // Qt's encoding.
    FILE* f = std::fopen(bytes.constData(), "w");
    QVERIFY(f);
    std::fputs("# X-NUM 2\n# Y-NUM 1\n0 0 0.5\n1 0 0.25\n", f);
    std::fclose(f);

    AEPoint p;
    QSignalSpy messages(&p, &AEPoint::newMessage);
    UserActions::dropFileBytes(p.FileSelect, bytes);
    QVERIFY(p.loaded);
    QCOMPARE(p.pixelCount(), 2);
    QCOMPARE(messages.size(), 0);
    // The field shows the undecodable byte as U+FFFD. That text no longer names the file, so the
    // row must open it by the bytes and not by what it displays.
    QCOMPARE(p.FileSelect->ui().FileName->text(), tmp.path() + QStringLiteral("/lat\ufffdin.dat"));
}

// One line per reason for refusal, with the exact message. The numbers in it come from the file:
// what was found against what its header declares.
void TestAEPoint::refusedMapsSayWhy_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // "%1" standing for the file

    // The length is given because the data contain zero bytes; without it the array would end at
    // the first one, after three characters.
    QTest::newRow("TIFF image") << QByteArray("II*\0\x08\0\0\0\x0e\0", 10)
                                << "%1: not a text map or 2dData file";
    QTest::newRow("spectrum") << QByteArray("8000 0.1\n8010 0.2\n")
                              << "%1: not a text map or 2dData file";
    QTest::newRow("no size") << QByteArray("0 0 1\n") << "%1: no X-NUM/Y-NUM";
    QTest::newRow("ends early") << QByteArray("# X-NUM 64\n# Y-NUM 64\n0 0 1\n")
                                << "%1: 1 pixel lines for the 64 x 64 pixels its header declares";
    // Padding to 256 bytes gives a complete header and no pixels. The size in the message is 256 +
    // 4096 · 4096 · 9 = 150995200 bytes, and it is compared with the file size before a map is
    // accepted.
    QTest::newRow("2dData cut short")
        << QByteArray("2dData-V0.0 HeaderSize: 256\nWIDTH: 4096\nHEIGHT: 4096\n")
               .leftJustified(256, '\0')
        << "%1: 2dData file of 256 bytes; its 4096 x 4096 map needs 150995200 bytes";
}

// A map that was loaded, then a file that is none: the row is left without a map and says why;
// its field shows no file.
void TestAEPoint::refusedMapsSayWhy()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QVERIFY(tmp.isValid());
    const QString bad = writeText(QDir(tmp.path()).filePath(QStringLiteral("bad.dat")), content);

    AEPoint p;
    dropFile(p, fixture(QStringLiteral("map_plain_3x2.dat")));
    QVERIFY(p.loaded);
    // Stands for an energy the user typed; a refused file must leave it alone, which the last line
    // checks.
    p.Energy->setText(QStringLiteral("8333"));

    Recorder rec(&p);
    QSignalSpy messages(&p, &AEPoint::newMessage);
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    dropFile(p, bad);
    qInstallMessageHandler(previous);
    QVERIFY(!p.loaded);
    // The earlier map is gone, not just marked as unloaded. This differs from a path that cannot
    // be opened, where the old pixels stay, see unopenableKeepsData().
    QVERIFY(!p.hasMap());
    QVERIFY(rec.withoutDirs().isEmpty());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QString(message).arg(bad));
    QVERIFY(p.FileSelect->ui().FileName->text().isEmpty());
    QCOMPARE(p.Energy->text(), QStringLiteral("8333"));
}

void TestAEPoint::twoDDataThroughDialog()
{
    QVERIFY(tmp.isValid());
    // Loaded first so there is something to replace: one pixel and three header lines, the note
    // included.
    const QString text = writeText(QDir(tmp.path()).filePath(QStringLiteral("text.dat")),
                                   "# X-NUM 1\n# Y-NUM 1\n# note\n0 0 7 8\n");
    // Told by its first bytes, not by its name.
    const QString map = write2dData(QDir(tmp.path()).filePath(QStringLiteral("map2d.dat")));
    QVERIFY(!text.isEmpty() && !map.isEmpty());

    AEPoint p;
    // The clicks and keys below go to real windows, so the row, and later the dialog, must be
    // exposed before they are sent.
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    dropFile(p, text);
    QVERIFY(p.loaded);
    QCOMPARE(p.headerLines.size(), 3);

    // The user opens the dialog with "Sel.", types the name and presses Return.
    Recorder rec(&p);
    QFileDialog* d = p.FileSelect->fileDialog();
    // The name is typed without a directory, so the dialog has to stand in the one that holds the
    // file.
    d->setDirectory(tmp.path());
    QTest::mouseClick(p.FileSelect->ui().SelectB, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // This is the object name of the input field in Qt's own file dialog. A native dialog has no
    // such child and the check below would fail.
    auto* nameEdit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    QTest::keyClicks(nameEdit, QStringLiteral("map2d.dat"));
    QTest::keyClick(nameEdit, Qt::Key_Return);
    QVERIFY(!d->isVisible());

    // Browsing onto the file may have loaded it already; each load is one newData().
    QVERIFY(rec.withoutDirs().contains(QStringLiteral("newData()")));
    // Compares with a list of equal length made of newData() alone, so the number of loads is free
    // but any other signal, such as newEnergy(), fails.
    QCOMPARE(rec.withoutDirs(), QStringList(rec.withoutDirs().size(), QStringLiteral("newData()")));
    QVERIFY(p.loaded);
    QCOMPARE(p.A2DData::width, 3);
    QCOMPARE(p.A2DData::height, 2);
    // The text map is replaced entirely.
    QVERIFY(p.headerLines.isEmpty());
    QCOMPARE(p.pixelCount(), 6);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Pixels are stored row by row: index 5 is column 2 of row 1, with coordinates (2, 1)
            // and the value 3.
            QCOMPARE(p.xAt(c + 3 * r), double(c));
            QCOMPARE(p.yAt(c + 3 * r), double(r));
            QCOMPARE(p.muT(c + 3 * r), 0.5 * (c + 3 * r + 1));
        }
    }
}

// 2dData headers whose size cannot give a map.
void TestAEPoint::rejected2dData_data()
{
    QTest::addColumn<QByteArray>("content");
    // Either side fits into an int, but their product, 4 · 10^18, is far beyond 32 bits; a size
    // check has to be done in a wider type or before multiplying.
    QTest::newRow("huge size") << QByteArray("2dData-V0.0 HeaderSize: 256\nWIDTH: 2000000000\n"
                                             "HEIGHT: 2000000000\nEND_OF_HEADER:\n");
    QTest::newRow("negative size")
        << QByteArray("2dData-V0.0 HeaderSize: 256\nWIDTH: -3\nHEIGHT: 2\nEND_OF_HEADER:\n");
    // Accepted by the reader as an empty map, which is no map for a row.
    QTest::newRow("header size not a number") << QByteArray("2dData-V0.0 HeaderSize: many\n");
}

void TestAEPoint::rejected2dData()
{
    QFETCH(QByteArray, content);

    QVERIFY(tmp.isValid());
    const QString bad = writeText(QDir(tmp.path()).filePath(QStringLiteral("bad.2dp")), content);
    QVERIFY(!bad.isEmpty());

    AEPoint p;
    dropFile(p, fixture(QStringLiteral("map_plain_3x2.dat")));
    QVERIFY(p.loaded);

    Recorder rec(&p);
    // The file is opened and found bad, so the first map is dropped entirely: pixels, header lines
    // and size go back to their start values.
    dropFile(p, bad);
    QVERIFY(!p.loaded);
    QVERIFY(rec.withoutDirs().isEmpty());
    QVERIFY(p.pixelCount() == 0);
    QVERIFY(p.headerLines.isEmpty());
    QCOMPARE(p.A2DData::width, 0);
    QCOMPARE(p.A2DData::height, 0);
}

// A path that cannot be opened clears the loaded flag but not the map, so loaded and pixelCount()
// may disagree: here false and 6. Code that needs a current map must look at the flag.
void TestAEPoint::unopenableKeepsData()
{
    AEPoint p;
    dropFile(p, fixture(QStringLiteral("map_plain_3x2.dat")));
    QVERIFY(p.loaded);

    Recorder rec(&p);
    QSignalSpy messages(&p, &AEPoint::newMessage);
    const QString missing = QDir(tmp.path()).filePath(QStringLiteral("none.dat"));
    dropFile(p, missing);
    QVERIFY(!p.loaded);
    QCOMPARE(p.pixelCount(), 6);
    QCOMPARE(p.A2DData::width, 3);
    QVERIFY(rec.withoutDirs().isEmpty());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), missing + ": no such file");
    QVERIFY(p.FileSelect->ui().FileName->text().isEmpty());

    // "Clear" chooses the empty path: the row is no longer loaded, its data stay; nothing to say.
    p.loaded = true;
    // Loaded was set again by hand so that the click has something to reset. The message count
    // stays at the one from the missing file.
    QTest::mouseClick(p.FileSelect->ui().ClearB, Qt::LeftButton);
    QVERIFY(!p.loaded);
    QCOMPARE(p.pixelCount(), 6);
    QCOMPARE(messages.size(), 1);
}

void TestAEPoint::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    // The kind also serves as the name of the entry made in the temporary directory.
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("directory") << "dir";
}

// A pipe or a directory dropped onto the row is refused at once, silently, without blocking
// on an open that waits for a writer.
void TestAEPoint::notARegularFile()
{
    QFETCH(QString, kind);

    AEPoint p;
    dropFile(p, fixture(QStringLiteral("map_plain_3x2.dat")));
    QVERIFY(p.loaded);

    const QString path = QDir(tmp.path()).filePath(kind);
    // mkfifo() fails if the name exists, so it may run once per directory. The pipe gets no
    // writer, and opening it for reading would block the test.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(path));

    Recorder rec(&p);
    dropFile(p, path);
    QVERIFY(!p.loaded);
    // As with a missing file, the flag is cleared and the six old pixels stay.
    QCOMPARE(p.pixelCount(), 6);
    QVERIFY(rec.withoutDirs().isEmpty());
}

// The four reference fields hold 0.25, -1.5, "x" and 1e-3. The outputs follow the order asked for,
// so refs 3 and 2 give 1e-3 and then 0.0, as "x" is no number and reads as zero. An energy that is
// no number or empty reads as zero too.
void TestAEPoint::readEnergyAndMus_data()
{
    QTest::addColumn<QString>("energy");
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("j");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("muI");
    QTest::addColumn<double>("muJ");

    QTest::newRow("refs 0 and 1") << "8350.5" << 0 << 1 << 8350.5 << 0.25 << -1.5;
    QTest::newRow("refs 3 and 2") << "8350.5" << 3 << 2 << 8350.5 << 1e-3 << 0.0;
    QTest::newRow("same ref twice") << "8000" << 1 << 1 << 8000.0 << -1.5 << -1.5;
    QTest::newRow("energy not a number") << "E0" << 0 << 3 << 0.0 << 0.25 << 1e-3;
    QTest::newRow("empty energy") << "" << 2 << 0 << 0.0 << 0.0 << 0.25;
}

void TestAEPoint::readEnergyAndMus()
{
    QFETCH(QString, energy);
    QFETCH(int, i);
    QFETCH(int, j);
    QFETCH(double, e);
    QFETCH(double, muI);
    QFETCH(double, muJ);

    AEPoint p;
    p.Energy->setText(energy);
    const QStringList mus{"0.25", "-1.5", "x", "1e-3"};
    for (int k = 0; k < 4; ++k)
        p.muEdits[k]->setText(mus[k]);
    // A value found in no expected result, so a mix-up of the target field with a reference would
    // show.
    p.MutT->setText(QStringLiteral("99"));
    // Start values that no data row expects: an output left unwritten cannot pass for a zero.
    double outE = -1, outI = -1, outJ = -1;
    p.readEnergyAndMus(i, j, outE, outI, outJ);
    QCOMPARE(outE, e);
    QCOMPARE(outI, muI);
    QCOMPARE(outJ, muJ);
}

void TestAEPoint::checkBoxClicks()
{
    AEPoint p;
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    Recorder rec(&p);
    QTest::mouseClick(p.UseCB, Qt::LeftButton);
    QTest::mouseClick(p.LCFCB, Qt::LeftButton);
    QTest::mouseClick(p.VPointCB, Qt::LeftButton);
    // One signal per click whichever box is hit; it carries no argument, so a receiver has to look
    // at the boxes itself.
    QCOMPARE(rec.log, QStringList(3, QStringLiteral("changedCB()")));
    QVERIFY(p.UseCB->isChecked() && p.LCFCB->isChecked() && p.VPointCB->isChecked());
    QTest::mouseClick(p.VPointCB, Qt::LeftButton);
    // Unchecking by a click counts as a change just like checking.
    QCOMPARE(rec.log.size(), 4);
    QVERIFY(!p.VPointCB->isChecked());

    // Only the user's clicks count; the map button is not one of the three.
    p.UseCB->setChecked(false);
    QTest::mouseClick(p.ShowMapB, Qt::LeftButton);
    QVERIFY(p.ShowMapB->isChecked());
    // Still four: neither setChecked() nor the click on the map button has added an entry.
    QCOMPARE(rec.log.size(), 4);
}

void TestAEPoint::energyEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("e");
    QTest::newRow("number") << "8333.5" << 8333.5;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestAEPoint::energyEdit()
{
    QFETCH(QString, text);
    QFETCH(double, e);

    AEPoint p;
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QSignalSpy energies(&p, &AEPoint::newEnergy);
    // The click gives the field the keyboard focus before the typing starts.
    QTest::mouseClick(p.Energy, Qt::LeftButton);
    QTest::keyClicks(p.Energy, text);
    // Typing alone announces nothing; half-typed numbers do not reach receivers. Return then sends
    // the value once, as 0.0 if the text is no number.
    QCOMPARE(energies.size(), 0);
    QTest::keyClick(p.Energy, Qt::Key_Return);
    QCOMPARE(energies.size(), 1);
    QCOMPARE(energies.first().first().toDouble(), e);
}

void TestAEPoint::a2dDataCast()
{
    AEPoint p;
    QObject* o = &p;
    // The cast from QObject has to find the map part through the meta-object system, which hands
    // back a void pointer. It is usable only if it already points at the A2DData subobject, since
    // no adjustment can follow.
    A2DData* d = qobject_cast<A2DData*>(o);
    QVERIFY(d);
    QCOMPARE(d, static_cast<A2DData*>(&p));
    QCOMPARE(static_cast<A2DData*>(o->qt_metacast("A2DData")), d);
    // The map part is a subobject of its own, not the QObject's address.
    QVERIFY(static_cast<void*>(d) != static_cast<void*>(o));
    // A write through the cast pointer shows in the row, so both refer to the same object and not
    // to a copy.
    d->width = 4;
    QCOMPARE(p.A2DData::width, 4);
    QCOMPARE(o->qt_metacast("AEPoint"), static_cast<void*>(&p));

    // Other objects are no map.
    QObject plain;
    QCOMPARE(qobject_cast<A2DData*>(&plain), nullptr);
}

void TestAEPoint::japanese()
{
    QTranslator translator;
    // The translator must be installed before the row is built, since the row's texts are looked
    // up when it is set up.
    Startup::setUpTranslation(*QCoreApplication::instance(), translator, true);
    {
        // The inner block destroys the row before the translation is removed.
        AEPoint p;
        QCOMPARE(p.NumDisp->text(), QStringLiteral("番号 "));
        QCOMPARE(p.label->text(), QStringLiteral("  エネルギー(eV)"));
        QCOMPARE(p.label_2->text(), QStringLiteral("  μt(標準1)"));
        QCOMPARE(p.label_6->text(), QStringLiteral("μt(標準4)"));
        QCOMPARE(p.label_7->text(), QStringLiteral("  μt(未知試料)"));
        QCOMPARE(p.label_4->text(), QStringLiteral("   2次元 "));
        QCOMPARE(p.windowTitle(), QStringLiteral("フレーム"));
    }
    // Without this the translation would stay active for anything run later that compares English
    // texts.
    QCoreApplication::removeTranslator(&translator);
}

// Supplies a QApplication, which must exist before any widget is made.
QTEST_MAIN(TestAEPoint)
#include "tst_aepoint.moc"
