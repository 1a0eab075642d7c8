/*
 * Checks ARefFile, a row with a use button, a spectrum file selector, a valence and two display
 * fields, and RefFiles, which joins several rows. Rows connects four of them to one relay:
 * changedUse and selectedFile of a row are passed on as the relay's own signals, and usedValence()
 * looks the rows up through the relay's refs. A file reaches a row through its dialog's signal or
 * a drop; the row loads it, announces the edge if one is found, and only then reports
 * selectedFile.
 */
#include "app/startup.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"
#include "selectors/reffiles.h"
#include "widgets/fieldwidth.h"

#include "tests/useractions.h"

#include <QApplication>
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

#include <memory>
#include <vector>

namespace {

using UserActions::dropFile;

// A plain table whose steepest rise is between 8300 and 8310: the edge found is 8305.
QString writeSpectrum(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    // The absorption rises by 1.0 from 8300 to 8310 and changes by at most 0.1 in the other steps,
    // which puts the edge at the middle, 8305. The six lines are also the six points that
    // selectedFileAfterLoading() counts.
    f.write("8280 0.2\n8290 0.2\n8300 0.3\n8310 1.3\n8320 1.2\n8330 1.2\n");
    return path;
}

const QString Yellow = QStringLiteral("background-color: rgb(255, 255, 220);");

// Four rows and their relay, wired as the analysis panel wires them.
struct Rows
{
    Rows()
    {
        for (int i = 0; i < 4; ++i) {
            // Widgets can be neither copied nor moved, so the vector holds pointers. The rows keep
            // their addresses while it grows, and the plain pointers in the relay stay valid.
            rows.push_back(std::make_unique<ARefFile>());
            ARefFile* r = rows.back().get();
            // The order of appending is the order in which usedValence() counts the rows. The
            // relay does not own them; the vector does.
            relay.refs.append(r);
            QObject::connect(r, &ARefFile::changedUse, &relay, &RefFiles::changedUse);
            QObject::connect(r, &ARefFile::selectedFile, &relay, &RefFiles::selectedFile);
        }
    }

    // Declared before the rows and so destroyed after them. Qt drops the connections of each row
    // as it goes.
    RefFiles relay;
    std::vector<std::unique_ptr<ARefFile>> rows;
};

} // namespace

class TestARefFile : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void useButton();
    void setUse_data();
    void setUse();
    void usedValence_data();
    void usedValence();
    void selectedFileAfterLoading();
    void foundNewEdgeRelayed();
    void japanese();
};

void TestARefFile::form()
{
    ARefFile r;
    const Ui_ARefFile& ui = r.ui();
    QCOMPARE(r.objectName(), QStringLiteral("ARefFile"));
    QCOMPARE(r.size(), QSize(400, 113));
    QCOMPARE(r.frameShape(), QFrame::NoFrame);
    QCOMPARE(r.frameShadow(), QFrame::Raised);
    QCOMPARE(r.windowTitle(), QStringLiteral("Frame"));
    QCOMPARE(ui.gridLayout->spacing(), 3);
    QCOMPARE(ui.gridLayout->contentsMargins(), QMargins(0, 0, 0, 0));

    // Two parallel lists, widgets and their object names, in column order: index 0 is column 0,
    // index 8 the last. The count is compared too, so an extra item in the layout fails the test.
    const QList<QWidget*> row{ui.RefName, ui.UseCB,     ui.XafsFS,  ui.label_20,  ui.Valence,
                              ui.label,   ui.RatioDisp, ui.label_2, ui.AmountDisp};
    const QStringList names{"RefName", "UseCB",     "XafsFS",  "label_20",  "Valence",
                            "label",   "RatioDisp", "label_2", "AmountDisp"};
    QCOMPARE(ui.gridLayout->count(), row.size());
    for (int i = 0; i < row.size(); ++i) {
        QCOMPARE(row[i]->objectName(), names[i]);
        int rr = -1, c = -1, rs = 0, cs = 0;
        ui.gridLayout->getItemPosition(ui.gridLayout->indexOf(row[i]), &rr, &c, &rs, &cs);
        QCOMPARE(rr, 0);
        QCOMPARE(c, i);
    }

    QCOMPARE(ui.RefName->text(), QStringLiteral("Ref 1"));
    QCOMPARE(ui.RefName->minimumWidth(), 50);
    QCOMPARE(ui.UseCB->text(), QStringLiteral("Use"));
    QVERIFY(!ui.UseCB->isChecked());
    // Auto-exclusive buttons switch each other off only among siblings, and a lone one can be
    // switched off by a click, which useButton() relies on. A second radio button under the same
    // parent would end that.
    QVERIFY(ui.UseCB->autoExclusive());
    QCOMPARE(ui.UseCB->group(), nullptr);
    QVERIFY(qobject_cast<AXafsFileSelect*>(ui.XafsFS));
    QCOMPARE(ui.XafsFS->frameShape(), QFrame::NoFrame);
    QCOMPARE(ui.XafsFS->frameShadow(), QFrame::Raised);
    QCOMPARE(ui.XafsFS->mode(), 0);
    QCOMPARE(ui.label_20->text(), QStringLiteral("Valence"));
    QCOMPARE(ui.Valence->text(), QStringLiteral("1"));
    QCOMPARE(ui.Valence->maximumWidth(), 40);
    QVERIFY(ui.Valence->alignment() & Qt::AlignRight);
    QCOMPARE(ui.label->text(), QStringLiteral("Ratio"));
    QCOMPARE(ui.label_2->text(), QStringLiteral("dMut"));
    for (QLineEdit* e : {ui.RatioDisp, ui.AmountDisp}) {
        // Wide enough for the numbers, at a fixed width.
        QCOMPARE(e->maximumWidth(), FieldWidth::forNumbers(e));
        QCOMPARE(e->minimumWidth(), e->maximumWidth());
        QCOMPARE(e->styleSheet(), Yellow);
        QVERIFY(e->text().isEmpty());
    }
}

// Clicks the second of four wired rows and counts twice, at the row and at the relay, so a signal
// lost or doubled on the way shows up.
void TestARefFile::useButton()
{
    Rows rs;
    ARefFile* r = rs.rows[1].get();
    r->show();
    QVERIFY(QTest::qWaitForWindowExposed(r));
    QSignalSpy own(r, &ARefFile::changedUse);
    QSignalSpy relayed(&rs.relay, &RefFiles::changedUse);

    // The lone radio button toggles with each click.
    QTest::mouseClick(r->ui().UseCB, Qt::LeftButton);
    QVERIFY(r->ui().UseCB->isChecked());
    QTest::mouseClick(r->ui().UseCB, Qt::LeftButton);
    QVERIFY(!r->ui().UseCB->isChecked());
    QCOMPARE(own.size(), 2);
    QCOMPARE(own.at(0).first().toBool(), true);
    QCOMPARE(own.at(1).first().toBool(), false);
    QCOMPARE(relayed.size(), 2);
}

// changedUse tells of a change, not of a call: setting the state the button already has emits
// nothing.
void TestARefFile::setUse_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("f");
    QTest::addColumn<int>("emitted");

    QTest::newRow("off to on") << false << true << 1;
    QTest::newRow("on to off") << true << false << 1;
    QTest::newRow("on stays on") << true << true << 0;
    QTest::newRow("off stays off") << false << false << 0;
}

void TestARefFile::setUse()
{
    QFETCH(bool, start);
    QFETCH(bool, f);
    QFETCH(int, emitted);

    ARefFile r;
    // Done before the spy exists, so the signal this may cause is not counted.
    r.ui().UseCB->setChecked(start);
    QSignalSpy spy(&r, &ARefFile::changedUse);
    r.setUse(f);
    QCOMPARE(r.ui().UseCB->isChecked(), f);
    QCOMPARE(spy.size(), emitted);
    // With nothing emitted the spy is empty, and first() must not be called on it.
    if (emitted > 0)
        QCOMPARE(spy.first().first().toBool(), f);
}

// n counts the used rows only, from 0. With rows 0 and 2 used and valences 0.5, 1, 2.5 and 3, n =
// 1 means row 2 and gives 2.5, while n = 2 finds no third used row and gives 0.
void TestARefFile::usedValence_data()
{
    QTest::addColumn<QList<bool>>("used");
    QTest::addColumn<QStringList>("valences");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("valence");

    const QList<bool> rows02{true, false, true, false};
    const QStringList vs{"0.5", "1", "2.5", "3"};
    QTest::newRow("rows 0 and 2 used: first") << rows02 << vs << 0 << 0.5;
    QTest::newRow("rows 0 and 2 used: second") << rows02 << vs << 1 << 2.5;
    QTest::newRow("rows 0 and 2 used: third is missing") << rows02 << vs << 2 << 0.0;
    QTest::newRow("negative n") << rows02 << vs << -1 << 0.0;
    QTest::newRow("none used") << QList<bool>{false, false, false, false} << vs << 0 << 0.0;
    QTest::newRow("all used: last") << QList<bool>{true, true, true, true} << vs << 3 << 3.0;
    // Text that is no number reads as 0, the same result as for a missing row, so a caller cannot
    // tell the two apart by the value.
    QTest::newRow("valence not a number")
        << rows02 << QStringList{"two", "1", "2", "3"} << 0 << 0.0;
    QTest::newRow("valence empty") << rows02 << QStringList{"0", "1", "", "3"} << 1 << 0.0;
}

void TestARefFile::usedValence()
{
    QFETCH(QList<bool>, used);
    QFETCH(QStringList, valences);
    QFETCH(int, n);
    QFETCH(double, valence);

    Rows rs;
    for (int i = 0; i < 4; ++i) {
        // The buttons sit in separate rows and are not siblings, so auto-exclusion does not reach
        // across them and several rows can be in use at once.
        rs.rows[i]->setUse(used[i]);
        rs.rows[i]->ui().Valence->setText(valences[i]);
    }
    QCOMPARE(rs.relay.usedValence(n), valence);
}

void TestARefFile::selectedFileAfterLoading()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString file = writeSpectrum(QDir(tmp.path()).filePath(QStringLiteral("ref2.dat")));
    QVERIFY(!file.isEmpty());

    Rows rs;
    ARefFile* r = rs.rows[2].get();
    AXafsFileSelect* fs = r->ui().XafsFS;
    QStringList log;
    // Both receivers record the flag at the moment of the signal. Had selectedFile come before
    // loading, the entry would read valid=0.
    connect(r, &ARefFile::selectedFile, r,
            [&] { log << QStringLiteral("row valid=%1").arg(fs->valid); });
    connect(&rs.relay, &RefFiles::selectedFile, r,
            [&] { log << QStringLiteral("relay valid=%1").arg(fs->valid); });

    // Chosen through the dialog, as the user's choice arrives.
    emit fs->fileDialog()->fileSelected(file);
    // The relay was connected first, as in the panel.
    QCOMPARE(log, (QStringList{"relay valid=1", "row valid=1"}));
    QCOMPARE(fs->points.size(), 6);

    // Another row's choice is relayed as well, and only its own row speaks.
    log.clear();
    // The flag in the log is still that of row 2, loaded above, hence valid=1. What counts is that
    // the relay speaks once and the receiver on row 2 stays silent.
    dropFile(rs.rows[0]->ui().XafsFS, file);
    QCOMPARE(log, QStringList{"relay valid=1"});
}

void TestARefFile::foundNewEdgeRelayed()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString file = writeSpectrum(QDir(tmp.path()).filePath(QStringLiteral("ref.dat")));
    QVERIFY(!file.isEmpty());

    ARefFile r;
    QSignalSpy edges(&r, &ARefFile::foundNewEdge);
    // Counted as well because a QCOMPARE inside a lambda leaves only the lambda; the sizes checked
    // below show that the receiver was reached.
    QSignalSpy selected(&r, &ARefFile::selectedFile);
    // The edge is announced while loading, before the choice itself is reported.
    connect(&r, &ARefFile::selectedFile, &r, [&] { QCOMPARE(edges.size(), 1); });
    dropFile(r.ui().XafsFS, file);
    QCOMPARE(edges.size(), 1);
    // The value is the middle of the steepest step: (8300 + 8310) / 2 = 8305.
    QCOMPARE(edges.first().first().toDouble(), 8305.0);
    QCOMPARE(selected.size(), 1);

    // Not a spectrum: chosen, but no edge.
    dropFile(r.ui().XafsFS, QDir(tmp.path()).filePath(QStringLiteral("none.dat")));
    // A path that cannot be loaded is still reported as a choice, so a receiver of selectedFile
    // has to look at the selector's valid flag itself.
    QCOMPARE(selected.size(), 2);
    QCOMPARE(edges.size(), 1);
}

void TestARefFile::japanese()
{
    QTranslator translator;
    Startup::setUpTranslation(*QCoreApplication::instance(), translator, true);
    {
        // Built after the translator is installed and destroyed before it is removed, so the row
        // takes its Japanese texts during construction.
        ARefFile r;
        QCOMPARE(r.ui().RefName->text(), QStringLiteral("標準1"));
        QCOMPARE(r.ui().UseCB->text(), QStringLiteral("使用"));
        QCOMPARE(r.ui().label_20->text(), QStringLiteral("価数"));
        QCOMPARE(r.ui().label->text(), QStringLiteral("比率"));
        QCOMPARE(r.ui().label_2->text(), QStringLiteral("Δμt"));
        QCOMPARE(r.windowTitle(), QStringLiteral("フレーム"));
    }
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestARefFile)
#include "tst_areffile.moc"
