// The session the main window keeps as a .zela file beside its settings: what a panel stores a
// new panel takes over (files that still exist loaded again, missing ones named), the main
// window restores it at start and stores it when closed, "Reset to defaults" forgets it, and
// zela-batch neither reads nor writes it. Every test keeps its settings in a temporary folder.
#include "app/body.h"
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "session/analysissession.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include "tests/calc/panelfixture.h"
#include "tests/app/mainwindow.h"
#include "tests/useractions.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QSpinBox>
#include <QTimer>
#include <QMessageBox>
#include <QtTest>

#include <map>
#include <memory>

namespace {

using fixture::Panel;
using UserActions::click;
using UserActions::typeInto;

// A session as the lines of its file.
QByteArrayList stored(const AnalysisSession& s)
{
    // Split at the line ends so that a difference between two sessions can be reported as the one
    // line that differs, not as two whole files.
    return s.toJson(QString()).split('\n');
}

// The check macros return from this function alone, not from the test that calls it: a difference
// is recorded as a failure, and the caller goes on with its next line.
void compareSessions(const AnalysisSession& actual, const AnalysisSession& expected)
{
    const QByteArrayList a = stored(actual);
    const QByteArrayList e = stored(expected);
    // The counts are compared first, as the loop below reads both lists up to the length of the
    // expected one.
    QCOMPARE(a.size(), e.size());
    for (int i = 0; i < e.size(); ++i)
        QVERIFY2(a.at(i) == e.at(i), qPrintable(a.at(i) + ", expected " + e.at(i)));
}

// The panel's analysis through a file and into another panel.
void carry(const Panel& from, Panel& to)
{
    const QString path = Body::rememberedAnalysis();
    // save() writes into this folder, which may not exist yet in a fresh settings folder; mkpath
    // also succeeds when it is already there.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QString error;
    QVERIFY2(from->analysis().save(path, error), qPrintable(error));
    AnalysisSession s;
    QVERIFY2(AnalysisSession::open(path, s, error), qPrintable(error));
    to->openAnalysis(s);
}

// The remembered session as the main window stored it.
AnalysisSession remembered()
{
    AnalysisSession s;
    QString error;
    // QVERIFY cannot stand here, since it returns without a value. A session that cannot be read
    // gives a warning, and the caller's comparison then has to fail on what is returned.
    if (!AnalysisSession::open(Body::rememberedAnalysis(), s, error))
        qWarning("%s", qPrintable(error));
    return s;
}

using Window = MainWindow;

// Every file under dir.
QStringList filesUnder(const QString& dir)
{
    QStringList files;
    // Hidden files are asked for too, so that a dot file left behind is also found. Folders are
    // not listed, so an empty one goes unnoticed.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

// The tests share one settings folder and one place for the remembered session. initTestCase()
// points both into settingsDir once, and init() empties them before each test and each data row,
// so that no test finds what an earlier one stored and they can run singly or in any order.
class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void newPanelTakesItOver();
    void missingFilesAreNamed();
    void lcfMapKept();
    void mainWindowKeepsIt();
    void resetFromTheMenu_data();
    void resetFromTheMenu();
    void threadsFromTheMenu();
    void batchLeavesItAlone();

private:
    // A panel taken through a session by a user: files, fields, boxes, a file type.
    void useThoroughly(Panel& panel, const QTemporaryDir& data);

    // Lives as long as the test object and is deleted with it, so it is there before the first
    // QSettings is made and outlasts the last window.
    QTemporaryDir settingsDir;
};

// A failed check here keeps Qt Test from running any of the tests. That matters because init()
// clears the settings: if they still lay in the user's own folder, the user's settings would be
// lost.
void TestSession::initTestCase()
{
    QVERIFY(settingsDir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    // Has to come before the first QSettings object, as those that exist already keep their path.
    // For the native format this has no effect on Windows and macOS, where the check at the end of
    // this function then stops the run.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    // QSettings made without arguments, as in this file, takes its file's place from these two
    // names.
    QCoreApplication::setOrganizationName(QStringLiteral("zela"));
    QCoreApplication::setApplicationName(QStringLiteral("zela"));
    QVERIFY(QSettings().fileName().startsWith(settingsDir.path()));
}

// Qt Test calls this before each test function and before each data row, so the three rows of
// resetFromTheMenu() each start without a stored session. The result of remove() is not looked at,
// since there is often no file to remove.
void TestSession::init()
{
    QSettings().clear();
    QFile::remove(Body::rememberedAnalysis());
}

// Changes something in each part of the session that newPanelTakesItOver() expects to differ from
// the defaults. A new part added to that list needs a change here too. The checks in here return
// to the caller, which must ask whether the test has failed already.
void TestSession::useThoroughly(Panel& panel, const QTemporaryDir& data)
{
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    panel.loadReference(data, 0, 1.0);
    panel.loadReference(data, 1, 2.0);
    // A mix of the two references' shapes: 0.4 of shape 0 and 0.9 × 2.0 = 1.8 of shape 1, where
    // 2.0 is the number reference 1 is loaded with.
    panel.loadTarget(fixture::writeSpectrum(data, "target.dat", [](double e) {
        return 0.4 * fixture::shape(0, e) + 0.9 * 2.0 * fixture::shape(1, e);
    }));
    // Points 0 to 4 get a map each. The term 0.1 * i keeps the maps' values apart, so that maps
    // put at the wrong points would show: cell x = 3, y = 2 of map 1 is 0.1 + 0.03 + 0.04 = 0.17,
    // still below the 0.2 at which map 2 begins.
    const double energies[] = {8313, 8381, 8390, 8404.5, 8460};
    for (int i = 0; i < 5; ++i)
        panel.loadMap(
            i, fixture::writeMap(data, QStringLiteral("map%1.dat").arg(i), 4, 3, energies[i],
                                 [i](int x, int y) { return 0.1 * i + 0.01 * x + 0.02 * y; }));
    // Emitting the dialog's own signal stands for choosing the file in it, without opening the
    // dialog. The new panel is later expected to have this one display-only spectrum.
    emit panel->DispFSelect->fileDialog()->filesSelected(
        {fixture::writeSpectrum(data, "extra.dat", [](double e) { return 0.001 * (e - 8000); })});

    typeInto(panel.row(0)->ui().Valence, QStringLiteral("2"));
    typeInto(panel.row(1)->ui().Valence, QStringLiteral("3.5"));
    click(panel.row(3)->ui().UseCB);
    typeInto(panel->spectrum(1)->ui().dE, QStringLiteral("1.5"));
    click(panel.point(4)->UseCB);
    click(panel.point(6)->UseCB);
    click(panel.point(1)->LCFCB);
    click(panel.point(2)->LCFCB);
    // Point 6 has no map, as the loop above stops at point 4. Its box and its energy have to come
    // back without a file to go with them.
    typeInto(panel.point(6)->Energy, QStringLiteral("8500"));
    typeInto(panel->EdgeE, QStringLiteral("8345"));
    typeInto(panel->PreEEndDE, QStringLiteral("-40"));
    click(panel->DispCondsB);
    click(panel->NonEquivBGVic);
    click(panel->SubPostEforTarget);
    click(panel->radioButton);
    click(panel->MaskCB);
    typeInto(panel->MaskAmountBelow, QStringLiteral("0.25"));
    typeInto(panel->MaskRFactorAbove, QStringLiteral("0.05"));
    typeInto(panel->SaveFSelect->ui().FileName, data.filePath(QStringLiteral("result.dat")));

    // "All files" chosen in the first reference's dialog, as a user picks a file type.
    QFileDialog* dialog = panel->spectrum(0)->fileDialog();
    // A native dialog has no Qt widgets inside, so the file type box could not be found in it. The
    // option has to be set before the dialog opens.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The click has to return while the dialog is open, as the lines after it work the dialog from
    // here.
    click(panel->spectrum(0)->ui().SelectB);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The name Qt gives this box inside its own file dialog; the check below catches a Qt that
    // names it otherwise.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    // One step down has to reach the last filter, so the last one must directly follow the one
    // selected at first. A further filter in the list needs a further key press.
    QTest::keyClick(types, Qt::Key_Down);
    QCOMPARE(types->currentText(), AXafsFileSelect::spectrumFilters().last());
    // The dialog is cancelled, so the file type has to be kept although no file was chosen.
    QTest::mouseClick(UserActions::dialogButton(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    // Every spectrum dialog offers it first now.
    for (int i = 0; i < FourPs::SpectrumCount; ++i)
        QCOMPARE(panel->spectrum(i)->fileDialog()->selectedNameFilter(),
                 AXafsFileSelect::spectrumFilters().last());
    // Comes last, so that the results compared later are calculated from all the inputs set above.
    click(panel->CalcTargetB);
}

// Fills one panel, carries its session through a file into a second one, and compares the two in
// three ways: the sessions line by line, the loaded data and result texts field by field, and the
// mask as the calculation gets it.
void TestSession::newPanelTakesItOver()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    Panel first;
    useThoroughly(first, data);
    // A failed check in useThoroughly() ends only that function; without this the test would go on
    // with a half-filled panel.
    if (QTest::currentTestFailed())
        return;
    const AnalysisSession used = first->analysis();
    Panel second;
    // Nothing of it is the default any more.
    const AnalysisSession::Parts inputs = AnalysisSession::References | AnalysisSession::Target |
                                          AnalysisSession::Points | AnalysisSession::Edge |
                                          AnalysisSession::Method | AnalysisSession::Mask |
                                          AnalysisSession::Outputs | AnalysisSession::Window;
    // changed() gives a set of flags, cut down here to the parts listed. All of them must be set:
    // if, say, the mask were still at its defaults, its flag would be missing and a mask lost on
    // the way could go unnoticed below.
    QCOMPARE(used.changed(second->analysis()) & inputs, inputs);

    // Set up before the session is carried over, as it counts only the signals sent after it is
    // made.
    QSignalSpy calculated(second.get(), &FourPs::calculated);
    carry(first, second);
    compareSessions(second->analysis(), used);
    // Calculated once, from the same inputs: the same numbers.
    QCOMPARE(calculated.count(), 1);
    for (int i = 0; i < FourPs::SpectrumCount; ++i) {
        QCOMPARE(second->spectrum(i)->valid, first->spectrum(i)->valid);
        QCOMPARE(second->spectrum(i)->energyShift, first->spectrum(i)->energyShift);
    }
    for (int i = 0; i < FourPs::PointCount; ++i) {
        const AEPoint* a = first.point(i);
        const AEPoint* b = second.point(i);
        QCOMPARE(b->loaded, a->loaded);
        for (int j = 0; j < FourPs::RefCount; ++j)
            QCOMPARE(b->muEdits.at(j)->text(), a->muEdits.at(j)->text());
        QCOMPARE(b->MutT->text(), a->MutT->text());
    }
    QCOMPARE(second->displayOnlySpectra().size(), 1);
    // Two empty texts would be equal as well, so the first panel must really have a result.
    QVERIFY(!first->CalcRes->text().isEmpty());
    QCOMPARE(second->CalcRes->text(), first->CalcRes->text());
    QCOMPARE(second->HgATo->text(), first->HgATo->text());
    // The mask as typed, and as the calculation reads it.
    QVERIFY(second->MaskCB->isChecked());
    QCOMPARE(second->MaskAmountBelow->text(), QStringLiteral("0.25"));
    QCOMPARE(second->MaskRFactorAbove->text(), QStringLiteral("0.05"));
    // The fields above show what was typed; this is what a calculation would read from them.
    const MaskInput mask = second->analysisInput().mask;
    QVERIFY(mask.enabled);
    QCOMPARE(mask.amountBelow, 0.25);
    QCOMPARE(mask.rfactorAbove, 0.05);
}

// The LCF map method, its constraint and its constant come back with the session.
void TestSession::lcfMapKept()
{
    Panel first;
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first.get()));
    click(first->TypeLcfMap);
    // Three steps down from the constraint selected at first must end on nonneg-sum1, as checked
    // below. An entry added before it, or another default, changes the number of key presses.
    first->LcfConstraint->setFocus();
    QTest::keyClick(first->LcfConstraint, Qt::Key_Down);
    QTest::keyClick(first->LcfConstraint, Qt::Key_Down);
    QTest::keyClick(first->LcfConstraint, Qt::Key_Down);
    click(first->LcfConstant);
    QTemporaryDir dir;
    const QString file = dir.filePath("lcf.zela");
    QString error;
    QVERIFY2(first->analysis().save(file, error), qPrintable(error));
    Panel second;
    // The new panel starts with another method, so the LCF map method found below can only come
    // from the file.
    QVERIFY(second->TypeNonEquiv->isChecked());
    AnalysisSession opened;
    QVERIFY2(AnalysisSession::open(file, opened, error), qPrintable(error));
    second->openAnalysis(opened);
    QVERIFY(second->TypeLcfMap->isChecked());
    QCOMPARE(second->LcfConstraint->currentText(), QStringLiteral("nonneg-sum1"));
    QVERIFY(second->LcfConstant->isChecked());
    const SpectroInput in = second->analysisInput().spectro;
    QVERIFY(in.lcfMap);
    QVERIFY(in.constraint == LcfConstraint::NonNegSum1);
    QVERIFY(in.constant);
}

// Saves a session while all its files exist, then deletes one of them. Opening must still succeed
// and report that file, the panel must leave its spectrum empty and name it in a message, and
// everything else must be loaded as usual.
void TestSession::missingFilesAreNamed()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    Panel first;
    first.loadReference(data, 0, 1.0);
    first.loadReference(data, 1, 2.0);
    first.loadMap(0, fixture::writeMap(data, "map.dat", 4, 3, 8313, [](int, int) { return 1; }));
    typeInto(first.row(1)->ui().Valence, QStringLiteral("5"));
    const QString gone = first->spectrum(0)->filePath;
    const QString path = Body::rememberedAnalysis();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QString error;
    QVERIFY(first->analysis().save(path, error));
    QVERIFY(QFile::remove(gone));

    Panel second;
    AnalysisSession s;
    QStringList missing;
    QVERIFY(AnalysisSession::open(path, s, error, &missing));
    // Compared as a whole list, so a file that still exists must not be named as missing.
    QCOMPARE(missing, QStringList{gone});
    second->openAnalysis(s);
    QVERIFY(!second->spectrum(0)->valid);
    QVERIFY(second->spectrum(0)->ui().FileName->text().isEmpty());
    QVERIFY(second->spectrum(1)->valid);
    QVERIFY(second.point(0)->loaded);
    QCOMPARE(second.row(1)->ui().Valence->text(), QStringLiteral("5"));
    bool named = false;
    for (const QString& line : second->messages())
        named = named || line.contains(gone);
    QVERIFY2(named, qPrintable(second->messages().join(QLatin1Char('\n'))));
}

// Three windows in turn: one that does not take part in the session, one that stores it when
// closed, and one that restores it. The blocks destroy the first two before the next step looks at
// the settings or opens another window.
void TestSession::mainWindowKeepsIt()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString ref = fixture::writeReference(data, 1, 2.0);
    {
        // Without restoreSession the window neither reads nor writes the settings.
        Window w;
        // A change from the defaults, so that a session stored by mistake when this window closes
        // would have something to hold.
        typeInto(w.panel()->EdgeE, QStringLiteral("8000"));
        w.body->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));
        QVERIFY(w.body->close());
    }
    QVERIFY(QSettings().allKeys().isEmpty());
    QVERIFY(!QFileInfo::exists(Body::rememberedAnalysis()));
    {
        Window w;
        const AnalysisSession first = w.panel()->analysis();
        w.body->restoreSession();
        // init() has removed the session file, so restoring finds nothing and has to leave the
        // panel as it was.
        compareSessions(w.panel()->analysis(), first);
        w.body->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));
        typeInto(w.panel()->refRow(1)->ui().Valence, QStringLiteral("4"));
        UserActions::dropFile(w.panel()->spectrum(1), ref);
        QVERIFY(w.panel()->spectrum(1)->valid);
        QVERIFY(w.body->close());
    }
    // A session file like any other, beside the settings.
    QCOMPARE(QFileInfo(Body::rememberedAnalysis()).absolutePath(),
             QFileInfo(QSettings().fileName()).absolutePath());
    QCOMPARE(remembered().references.at(1).valence, QStringLiteral("4"));
    QCOMPARE(remembered().references.at(1).spectrum.file, QFileInfo(ref).absoluteFilePath());
    Window again;
    again.body->restoreSession();
    FourPs* panel = again.panel();
    QCOMPARE(panel->refRow(1)->ui().Valence->text(), QStringLiteral("4"));
    QVERIFY(panel->spectrum(1)->valid);
    QCOMPARE(panel->spectrum(1)->filePath, QFileInfo(ref).absoluteFilePath());
    // The edge is the one the reference brought, as when it was dropped.
    QCOMPARE(panel->EdgeE->text(), QStringLiteral("8347.5"));
}

void TestSession::resetFromTheMenu_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Yes") << "yes";
    QTest::newRow("No") << "no";
    QTest::newRow("Escape") << "escape";
}

void TestSession::resetFromTheMenu()
{
    QFETCH(QString, answer);
    QTemporaryDir data;
    QVERIFY(data.isValid());
    Window w;
    w.body->restoreSession();
    w.body->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));
    FourPs* panel = w.panel();
    // Taken after restoreSession(), which had no file to read, and before the first change: the
    // state that Yes has to bring back.
    const AnalysisSession defaults = panel->analysis();
    fixture::choose(panel->spectrum(0), fixture::writeReference(data, 0, 1.0));
    fixture::choose(panel->energyPoint(0)->FileSelect,
                    fixture::writeMap(data, "map.dat", 4, 3, 8313, [](int, int) { return 1; }));
    typeInto(panel->refRow(0)->ui().Valence, QStringLiteral("7"));
    typeInto(panel->energyPoint(2)->Energy, QStringLiteral("8391"));
    click(panel->radioButton);
    // Closing stores the session, so there is a file for the reset to remove. The same window is
    // then shown again with its panel still filled.
    QVERIFY(w.body->close());
    QVERIFY(QFileInfo::exists(Body::rememberedAnalysis()));
    w.body->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));

    // Settings, then "Reset to defaults", with the mouse.
    QMenuBar* bar = w.body->menuBar();
    QMenu* menu = bar->findChild<QMenu*>(QStringLiteral("menuSettings"));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(menu->menuAction()).center());
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Found by its place, not by its text: it has to stay the first entry of the menu, as
    // "Threads…" has to stay the second for threadsFromTheMenu().
    QAction* reset = menu->actions().first();
    // The question comes first; only Yes resets.
    QString asked;
    // Set before the click, because the click may not return until the question is answered; the
    // timer then fires from the event loop running meanwhile. A QVERIFY in here leaves just the
    // lambda: without a question, asked stays empty and the wait below fails as well.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        asked = box->text();
        if (answer == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(box->button(answer == "yes" ? QMessageBox::Yes : QMessageBox::No),
                              Qt::LeftButton);
    });
    const AnalysisSession before = panel->analysis();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(reset).center());
    QTRY_VERIFY(!asked.isEmpty());
    // No and Escape must both leave the panel, its loaded files and the stored session untouched.
    if (answer != "yes") {
        compareSessions(panel->analysis(), before);
        QVERIFY(panel->spectrum(0)->valid);
        QVERIFY(panel->energyPoint(0)->loaded);
        QVERIFY(QFileInfo::exists(Body::rememberedAnalysis()));
        return;
    }

    compareSessions(panel->analysis(), defaults);
    QVERIFY(!panel->spectrum(0)->valid);
    QVERIFY(!panel->energyPoint(0)->loaded);
    QVERIFY(panel->energyPoint(0)->Mut1->text().isEmpty());
    // Yes has to clear the settings and the file at once, without the window being closed.
    QVERIFY(QSettings().allKeys().isEmpty());
    QVERIFY(!QFileInfo::exists(Body::rememberedAnalysis()));
}

void TestSession::threadsFromTheMenu()
{
    Window w;
    w.body->restoreSession();
    w.body->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));
    FourPs* panel = w.panel();
    QCOMPARE(panel->threads(), 0);

    // Settings, "Threads…", type 3 and Return.
    QMenuBar* bar = w.body->menuBar();
    QMenu* menu = bar->findChild<QMenu*>(QStringLiteral("menuSettings"));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(menu->menuAction()).center());
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction* threads = menu->actions().at(1);
    // Waits for the dialog as the answer to the reset question does, set before the click that
    // opens it.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* box = dialog->findChild<QSpinBox*>();
        QVERIFY(box);
        // Replaces the number shown; typed beside the 0 there, the 3 could give 30.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(threads).center());
    // Checked without waiting, so the dialog has to be finished by the time the click returns.
    QCOMPARE(panel->threads(), 3);
    QCOMPARE(panel->analysisInput().threads, 3);

    // Kept for the next session.
    QVERIFY(w.body->close());
    QCOMPARE(remembered().threads, 3);
    Window next;
    next.body->restoreSession();
    QCOMPARE(next.panel()->threads(), 3);
}

// Runs zela-batch twice with the same inputs, once with an empty settings folder and once with one
// holding a very different session. Printed text and result file must be the same, and neither run
// may leave anything in the program's settings folders.
void TestSession::batchLeavesItAlone()
{
    const QDir examples(QStringLiteral(ZELV_EXAMPLES_DIR "/data"));
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QStringList args = {
        QStringLiteral("-e"),
        QStringLiteral("--ref"),
        "2=" + examples.filePath(QStringLiteral("ref-valence2-9809.dat")),
        QStringLiteral("--ref"),
        "3=" + examples.filePath(QStringLiteral("ref-valence3.dat")),
        QStringLiteral("--target"),
        examples.filePath(QStringLiteral("target.dat")),
        QStringLiteral("--point"),
        "=" + examples.filePath(QStringLiteral("map1-8313eV.dat")),
        QStringLiteral("--point"),
        "=" + examples.filePath(QStringLiteral("map2-8381eV.dat")),
        QStringLiteral("--point"),
        "=" + examples.filePath(QStringLiteral("map3-8390eV.dat")),
        QStringLiteral("--point"),
        "=" + examples.filePath(QStringLiteral("map4-8404.5eV.dat")),
        QStringLiteral("--force"),
    };
    // A session that would change every result, where the program keeps it.
    const QString home = work.filePath(QStringLiteral("home"));
    const QString config = work.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(config + QStringLiteral("/zela")));
    const QString conf = config + QStringLiteral("/zela/last-session.zela");
    {
        AnalysisSession s = AnalysisSession::windowDefaults();
        s.nonEquivalent = false;
        s.edge = QStringLiteral("8300");
        s.references[0].valence = QStringLiteral("9");
        s.points[0].energy = QStringLiteral("9000");
        QString error;
        QVERIFY(s.save(conf, error));
    }
    QFile confFile(conf);
    QVERIFY(confFile.open(QIODevice::ReadOnly));
    const QByteArray oddBytes = confFile.readAll();
    // Closed so that the same object can be opened again after the runs, to read the file anew.
    confFile.close();
    // Makes sure the file really holds the changed method; were it not stored, equal results would
    // prove nothing.
    QVERIFY(oddBytes.contains("\"nonEquivalent\": false"));

    // The two runs differ just in the settings folder and the output file. HOME is moved too, so
    // that settings written to its .config are found at the end. A program that does not start or
    // takes over two minutes gives an empty text.
    auto run = [&](const QString& configHome, const QString& out) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZELV_BATCH_PATH), args + QStringList{QStringLiteral("--out"), out});
        if (!p.waitForFinished(120000))
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString empty = work.filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    const QString plain = run(empty, work.filePath(QStringLiteral("plain.dat")));
    // Without this, two runs that both failed and printed nothing would count as equal.
    QVERIFY2(plain.contains(QStringLiteral("Result of NEQ")), qPrintable(plain));
    const QString withSession = run(config, work.filePath(QStringLiteral("session.dat")));
    // The output paths of the two runs differ, so this also requires that the printed text does
    // not contain them.
    QCOMPARE(withSession, plain);
    QFile a(work.filePath(QStringLiteral("plain.dat")));
    QFile b(work.filePath(QStringLiteral("session.dat")));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());

    // Nothing of the program's settings written. (Qt's file dialogs keep their own state in
    // QtProject.conf, which is no concern of the session.)
    QVERIFY(confFile.open(QIODevice::ReadOnly));
    QCOMPARE(confFile.readAll(), oddBytes);
    // The stored session must still be the one file there: a settings file added beside it would
    // fail here, even with the session itself unchanged.
    QCOMPARE(filesUnder(config + QStringLiteral("/zela")), QStringList{conf});
    QVERIFY(!QFileInfo::exists(empty + QStringLiteral("/zela")));
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.config/zela")));
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
