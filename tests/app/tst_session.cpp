// The session the main window keeps with QSettings: what a panel stores a new panel takes over
// (files that still exist loaded again, missing ones named), the main window restores it at
// start and stores it when closed, "Reset to defaults" forgets it, and zela-batch neither reads
// nor writes it. Every test keeps its settings in a temporary folder.
#include "app/body.h"
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "panel/panelsession.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include "tests/calc/panelfixture.h"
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
#include <QtTest>

#include <map>
#include <memory>

namespace {

using fixture::Panel;
using UserActions::click;
using UserActions::typeInto;

// A session as its stored keys and values.
std::map<QString, QString> stored(const PanelSession& s)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    s.save(settings);
    std::map<QString, QString> values;
    for (const QString& key : settings.allKeys())
        values[key] = settings.value(key).toStringList().join(QLatin1Char('|'));
    return values;
}

void compareSessions(const PanelSession& actual, const PanelSession& expected)
{
    const auto a = stored(actual);
    const auto e = stored(expected);
    QCOMPARE(a.size(), e.size());
    for (const auto& [key, value] : e) {
        QVERIFY2(a.count(key) == 1, qPrintable(key));
        QVERIFY2(a.at(key) == value,
                 qPrintable(QStringLiteral("%1: %2, expected %3").arg(key, a.at(key), value)));
    }
}

// The main window and the panel's windows, which go after it.
struct Window
{
    Window()
        : body(std::make_unique<Body>())
    {
    }
    ~Window()
    {
        FourPs* p = body->analysisPanel();
        QWidget* windows[] = {p->displaySet(), p->resultMapPanel(), p->dataMapPanel()};
        body.reset();
        for (QWidget* w : windows)
            delete w;
    }
    FourPs* panel() const { return body->analysisPanel(); }

    std::unique_ptr<Body> body;
};

// Every file under dir.
QStringList filesUnder(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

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
    void resetFromTheMenu();
    void threadsFromTheMenu();
    void batchLeavesItAlone();

private:
    // A panel taken through a session by a user: files, fields, boxes, a file type.
    void useThoroughly(Panel& panel, const QTemporaryDir& data);

    QTemporaryDir settingsDir;
};

void TestSession::initTestCase()
{
    QVERIFY(settingsDir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("zela"));
    QCoreApplication::setApplicationName(QStringLiteral("zela"));
    QVERIFY(QSettings().fileName().startsWith(settingsDir.path()));
}

void TestSession::init()
{
    QSettings().clear();
}

void TestSession::useThoroughly(Panel& panel, const QTemporaryDir& data)
{
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    panel.loadReference(data, 0, 1.0);
    panel.loadReference(data, 1, 2.0);
    panel.loadTarget(fixture::writeSpectrum(data, "target.dat", [](double e) {
        return 0.4 * fixture::shape(0, e) + 0.9 * 2.0 * fixture::shape(1, e);
    }));
    const double energies[] = {8313, 8381, 8390, 8404.5, 8460};
    for (int i = 0; i < 5; ++i)
        panel.loadMap(
            i, fixture::writeMap(data, QStringLiteral("map%1.dat").arg(i), 4, 3, energies[i],
                                 [i](int x, int y) { return 0.1 * i + 0.01 * x + 0.02 * y; }));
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
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    click(panel->spectrum(0)->ui().SelectB);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QTest::keyClick(types, Qt::Key_Down);
    QCOMPARE(types->currentText(), AXafsFileSelect::spectrumFilters().last());
    QTest::mouseClick(UserActions::dialogButton(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    // Every spectrum dialog offers it first now.
    for (int i = 0; i < FourPs::SpectrumCount; ++i)
        QCOMPARE(panel->spectrum(i)->fileDialog()->selectedNameFilter(),
                 AXafsFileSelect::spectrumFilters().last());
    click(panel->CalcTargetB);
}

void TestSession::newPanelTakesItOver()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    Panel first;
    useThoroughly(first, data);
    if (QTest::currentTestFailed())
        return;
    const PanelSession used = first->session();
    // Nothing of it is the default any more.
    QVERIFY(stored(used) != stored(first->defaultSession()));
    {
        QSettings settings;
        used.save(settings);
    }

    Panel second;
    QSignalSpy calculated(second.get(), &FourPs::calculated);
    {
        QSettings settings;
        second->applySession(PanelSession::load(settings, second->defaultSession()));
    }
    compareSessions(second->session(), used);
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
    QVERIFY(!first->CalcRes->text().isEmpty());
    QCOMPARE(second->CalcRes->text(), first->CalcRes->text());
    QCOMPARE(second->HgATo->text(), first->HgATo->text());
    // The mask as typed, and as the calculation reads it.
    QVERIFY(second->MaskCB->isChecked());
    QCOMPARE(second->MaskAmountBelow->text(), QStringLiteral("0.25"));
    QCOMPARE(second->MaskRFactorAbove->text(), QStringLiteral("0.05"));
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
    first->LcfConstraint->setFocus();
    QTest::keyClick(first->LcfConstraint, Qt::Key_Down);
    QTest::keyClick(first->LcfConstraint, Qt::Key_Down);
    QTest::keyClick(first->LcfConstraint, Qt::Key_Down);
    click(first->LcfConstant);
    {
        QSettings settings;
        first->session().save(settings);
    }
    Panel second;
    QVERIFY(second->TypeNonEquiv->isChecked());
    {
        QSettings settings;
        second->applySession(PanelSession::load(settings, second->defaultSession()));
    }
    QVERIFY(second->TypeLcfMap->isChecked());
    QCOMPARE(second->LcfConstraint->currentText(), QStringLiteral("nonneg-sum1"));
    QVERIFY(second->LcfConstant->isChecked());
    const SpectroInput in = second->analysisInput().spectro;
    QVERIFY(in.lcfMap);
    QVERIFY(in.constraint == LcfConstraint::NonNegSum1);
    QVERIFY(in.constant);
}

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
    {
        QSettings settings;
        first->session().save(settings);
    }
    QVERIFY(QFile::remove(gone));

    Panel second;
    {
        QSettings settings;
        second->applySession(PanelSession::load(settings, second->defaultSession()));
    }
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

void TestSession::mainWindowKeepsIt()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString ref = fixture::writeReference(data, 1, 2.0);
    {
        // Without restoreSession the window neither reads nor writes the settings.
        Window w;
        typeInto(w.panel()->EdgeE, QStringLiteral("8000"));
        w.body->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));
        QVERIFY(w.body->close());
    }
    QVERIFY(QSettings().allKeys().isEmpty());
    {
        Window w;
        w.body->restoreSession();
        compareSessions(w.panel()->session(), w.panel()->defaultSession());
        w.body->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));
        typeInto(w.panel()->refRow(1)->ui().Valence, QStringLiteral("4"));
        UserActions::dropFile(w.panel()->spectrum(1), ref);
        QVERIFY(w.panel()->spectrum(1)->valid);
        QVERIFY(w.body->close());
    }
    {
        QSettings settings;
        QCOMPARE(settings.value(QStringLiteral("references/2/valence")).toString(),
                 QStringLiteral("4"));
        QCOMPARE(settings.value(QStringLiteral("references/2/file")).toString(),
                 QFileInfo(ref).absoluteFilePath());
    }
    Window again;
    again.body->restoreSession();
    FourPs* panel = again.panel();
    QCOMPARE(panel->refRow(1)->ui().Valence->text(), QStringLiteral("4"));
    QVERIFY(panel->spectrum(1)->valid);
    QCOMPARE(panel->spectrum(1)->filePath, QFileInfo(ref).absoluteFilePath());
    // The edge is the one the reference brought, as when it was dropped.
    QCOMPARE(panel->EdgeE->text(), QStringLiteral("8347.5"));
}

void TestSession::resetFromTheMenu()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    Window w;
    w.body->restoreSession();
    w.body->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));
    FourPs* panel = w.panel();
    const PanelSession defaults = panel->defaultSession();
    fixture::choose(panel->spectrum(0), fixture::writeReference(data, 0, 1.0));
    fixture::choose(panel->energyPoint(0)->FileSelect,
                    fixture::writeMap(data, "map.dat", 4, 3, 8313, [](int, int) { return 1; }));
    typeInto(panel->refRow(0)->ui().Valence, QStringLiteral("7"));
    typeInto(panel->energyPoint(2)->Energy, QStringLiteral("8391"));
    click(panel->radioButton);
    QVERIFY(w.body->close());
    QVERIFY(!QSettings().allKeys().isEmpty());
    w.body->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));

    // Settings, then "Reset to defaults", with the mouse.
    QMenuBar* bar = w.body->menuBar();
    QMenu* menu = bar->actions().first()->menu();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(menu->menuAction()).center());
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction* reset = menu->actions().first();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(reset).center());

    compareSessions(panel->session(), defaults);
    QVERIFY(!panel->spectrum(0)->valid);
    QVERIFY(!panel->energyPoint(0)->loaded);
    QVERIFY(panel->energyPoint(0)->Mut1->text().isEmpty());
    QVERIFY(QSettings().allKeys().isEmpty());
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
    QMenu* menu = bar->actions().first()->menu();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(menu->menuAction()).center());
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction* threads = menu->actions().at(1);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* box = dialog->findChild<QSpinBox*>();
        QVERIFY(box);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(threads).center());
    QCOMPARE(panel->threads(), 3);
    QCOMPARE(panel->analysisInput().threads, 3);

    // Kept for the next session.
    QVERIFY(w.body->close());
    Panel next;
    QSettings settings;
    next->applySession(PanelSession::load(settings, next->defaultSession()));
    QCOMPARE(next->threads(), 3);
}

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
    const QString conf = config + QStringLiteral("/zela/zela.conf");
    {
        QSettings odd(conf, QSettings::IniFormat);
        Panel panel;
        PanelSession s = panel->defaultSession();
        s.nonEquivalent = false;
        s.edge = QStringLiteral("8300");
        s.references[0].valence = QStringLiteral("9");
        s.points[0].energy = QStringLiteral("9000");
        s.save(odd);
    }
    QFile confFile(conf);
    QVERIFY(confFile.open(QIODevice::ReadOnly));
    const QByteArray oddBytes = confFile.readAll();
    confFile.close();
    QVERIFY(oddBytes.contains("nonEquivalent=false"));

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
    QVERIFY2(plain.contains(QStringLiteral("Result of NEQ")), qPrintable(plain));
    const QString withSession = run(config, work.filePath(QStringLiteral("session.dat")));
    QCOMPARE(withSession, plain);
    QFile a(work.filePath(QStringLiteral("plain.dat")));
    QFile b(work.filePath(QStringLiteral("session.dat")));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());

    // Nothing of the program's settings written. (Qt's file dialogs keep their own state in
    // QtProject.conf, which is no concern of the session.)
    QVERIFY(confFile.open(QIODevice::ReadOnly));
    QCOMPARE(confFile.readAll(), oddBytes);
    QCOMPARE(filesUnder(config + QStringLiteral("/zela")), QStringList{conf});
    QVERIFY(!QFileInfo::exists(empty + QStringLiteral("/zela")));
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.config/zela")));
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
