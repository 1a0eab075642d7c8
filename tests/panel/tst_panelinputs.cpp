// The analysis panel changes an input only when the user means it, and every change the results
// depend on reaches them: clicks and double clicks on graphs move no marker, a drag moves one and
// calculates once at its end, a file dialog takes a file only when accepted, "Clear" unloads,
// and a new valence, energy shift or set of energies is calculated with.
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "plot/chcoord.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/displays.h"
#include "plot/marklines.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include "tests/calc/panelfixture.h"
#include "tests/useractions.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QtTest>

#include <functional>

namespace {

using fixture::Panel;
using UserActions::typeInto;

const double Edge = 8347.5; // where the references of the fixture have their edge

// The texts of every field a marker line edits, and of the reference columns.
QStringList inputs(const Panel& panel)
{
    QStringList texts{panel->EdgeE->text(), panel->PreEEndDE->text(), panel->PostEStartDE->text()};
    for (int i = 0; i < FourPs::PointCount; ++i) {
        const AEPoint* p = panel.point(i);
        texts << p->Energy->text() << p->Mut1->text() << p->Mut2->text() << p->MutT->text();
    }
    return texts;
}

// The reference fitted on its own with the edge e0 and the panel's default offsets.
QString expectedMut(const QString& path, double e0, double energy, double shift = 0)
{
    AXafsFileSelect s;
    s.readFile(path);
    s.energyShift = shift;
    s.preEdgeEnd = e0 - 50;
    s.edgeEnergy = e0;
    s.postEdgeStart = e0 + 100;
    s.fitBackground();
    double v = 0;
    return s.subtractedMuAt(energy, &v) ? QString::number(v, 'g', 6) : QString();
}

// The valence in the target result line "…, Valence =  2.818, t = …".
double resultValence(const FourPs* panel)
{
    const QString line = panel->CalcRes->text();
    const int at = line.indexOf(QStringLiteral("Valence ="));
    return at < 0 ? qQNaN() : line.mid(at + 9).section(QLatin1Char(','), 0, 0).toDouble();
}

} // namespace

class TestPanelInputs : public QObject
{
    Q_OBJECT

private slots:
    void clicksMoveNoMarker_data();
    void clicksMoveNoMarker();
    void dragCalculatesOnceOnRelease_data();
    void dragCalculatesOnceOnRelease();
    void busyCursorWhileCalculating_data();
    void busyCursorWhileCalculating();
    void dialogTakesOnlyAcceptedFile();
    void valenceReachesResults();
    void energyShiftReachesColumnAndResults();
    void clearUnloadsMap();

private:
    // Two references (rows 1 and 2) and a target; the graph window shown at a size where the
    // markers lie far apart.
    void loadSpectra(Panel& panel, const QTemporaryDir& dir);
    QString ref0;
};

void TestPanelInputs::loadSpectra(Panel& panel, const QTemporaryDir& dir)
{
    ref0 = fixture::writeReference(dir, 0, 1.0);
    fixture::choose(panel->spectrum(0), ref0);
    panel.loadReference(dir, 1, 2.0);
    panel.loadTarget(fixture::writeSpectrum(dir, "target.dat", [](double e) {
        return 0.4 * fixture::shape(0, e) + 0.9 * 2.0 * fixture::shape(1, e);
    }));
    QCOMPARE(panel->EdgeE->text(), QString::number(Edge));
    Displays* d = panel->displaySet();
    d->resize(1600, 900);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
}

void TestPanelInputs::clicksMoveNoMarker_data()
{
    QTest::addColumn<int>("graph");
    QTest::addColumn<double>("at"); // energy of the line clicked near
    QTest::addColumn<bool>("dClick");
    QTest::addColumn<int>("offset"); // pixels beside the line

    QTest::newRow("click on the edge, Muts") << int(Displays::Muts) << Edge << false << 0;
    QTest::newRow("double click on the edge, Muts") << int(Displays::Muts) << Edge << true << 0;
    QTest::newRow("double click near the edge, Ref1") << int(Displays::Ref1) << Edge << true << 12;
    QTest::newRow("click near the pre-edge end, Target")
        << int(Displays::Target) << Edge - 50 << false << -15;
    QTest::newRow("double click on an energy, Muts") << int(Displays::Muts) << 8390.0 << true << 3;
}

void TestPanelInputs::clicksMoveNoMarker()
{
    QFETCH(int, graph);
    QFETCH(double, at);
    QFETCH(bool, dClick);
    QFETCH(int, offset);

    QTemporaryDir dir;
    Panel panel;
    loadSpectra(panel, dir);
    DispArea* area = panel->displaySet()->disp(Displays::DispId(graph))->area();
    area->grab(); // the mapping of the first paint
    const ChCoord* cc = area->coord();
    const QPoint pos(ChCoord::truncPixel(cc->toScreenX(at)) + offset, area->height() / 2);
    QVERIFY(area->rect().contains(pos));
    const QStringList before = inputs(panel);
    QSignalSpy calculated(panel.get(), &FourPs::calculated);

    if (dClick)
        UserActions::doubleClick(area, pos);
    else
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, pos);

    QCOMPARE(inputs(panel), before);
    QCOMPARE(calculated.count(), 0);
    QVERIFY(!panel->allMutMarkLines()->active);
    QVERIFY(!panel->spectrumMarkLines()->active);
}

void TestPanelInputs::dragCalculatesOnceOnRelease_data()
{
    QTest::addColumn<int>("graph");

    QTest::newRow("Muts") << int(Displays::Muts);
    QTest::newRow("Ref2") << int(Displays::Ref2);
}

void TestPanelInputs::dragCalculatesOnceOnRelease()
{
    QFETCH(int, graph);

    QTemporaryDir dir;
    Panel panel;
    loadSpectra(panel, dir);
    DispArea* area = panel->displaySet()->disp(Displays::DispId(graph))->area();
    area->grab();
    const ChCoord* cc = area->coord();
    const int y = area->height() / 2;
    const int from = ChCoord::truncPixel(cc->toScreenX(Edge));
    const int to = ChCoord::truncPixel(cc->toScreenX(8320));
    QVERIFY(from - to > 10);
    QSignalSpy calculated(panel.get(), &FourPs::calculated);
    const QString hgTTo = panel->HgTTo->text();
    const QString result = panel->CalcRes->text();

    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(from, y));
    for (int x = from - 1; x >= to; --x)
        QTest::mouseMove(area, QPoint(x, y));
    // While it moves, the fields and the columns follow; nothing is calculated.
    const QString moved = QString::number(cc->toRealX(to), 'g', 6);
    QCOMPARE(panel->EdgeE->text(), moved);
    QCOMPARE(panel.point(2)->Mut1->text(), expectedMut(ref0, moved.toDouble(), 8390));
    QCOMPARE(panel->spectrum(1)->edgeEnergy, moved.toDouble());
    QCOMPARE(calculated.count(), 0);
    QCOMPARE(panel->CalcRes->text(), result);

    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(to, y));
    QCOMPARE(panel->EdgeE->text(), moved);
    QCOMPARE(calculated.count(), 1);
    // The results are those of the new edge.
    QVERIFY(panel->HgTTo->text() != hgTTo);
    QVERIFY(panel->CalcRes->text() != result);
}

void TestPanelInputs::busyCursorWhileCalculating_data()
{
    QTest::addColumn<QString>("button");

    // Each of them writes a message while it works (nothing loaded).
    QTest::newRow("map Calc.") << "CalcMapB";
    QTest::newRow("target Calc.") << "CalcTargetB";
    QTest::newRow("LCF") << "LCFB";
    QTest::newRow("a Use box") << "UseCB";
}

void TestPanelInputs::busyCursorWhileCalculating()
{
    QFETCH(QString, button);

    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QList<int> shapes;
    connect(panel->Message, &QPlainTextEdit::textChanged, panel.get(), [&shapes] {
        const QCursor* c = QGuiApplication::overrideCursor();
        shapes.append(c != nullptr ? c->shape() : -1);
    });
    QAbstractButton* b = button == QLatin1String("UseCB")
                             ? static_cast<QAbstractButton*>(panel.point(4)->UseCB)
                             : panel->findChild<QPushButton*>(button);
    QVERIFY(b);
    UserActions::click(b);
    QVERIFY(!shapes.isEmpty());
    for (int shape : std::as_const(shapes))
        QCOMPARE(shape, int(Qt::WaitCursor));
    // And gone afterwards.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestPanelInputs::dialogTakesOnlyAcceptedFile()
{
    QTemporaryDir dir;
    const QString ref = fixture::writeReference(dir, 0, 1.0);
    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    AXafsFileSelect* s = panel->spectrum(0);
    QFileDialog* dialog = s->fileDialog();
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    s->setDir(dir.path());
    const QStringList before = inputs(panel);
    QSignalSpy calculated(panel.get(), &FourPs::calculated);
    auto unchanged = [&] {
        QVERIFY(!s->valid);
        QVERIFY(s->ui().FileName->text().isEmpty());
        QCOMPARE(inputs(panel), before);
        QCOMPARE(calculated.count(), 0);
    };

    UserActions::click(s->ui().SelectB);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QAbstractItemView* view = nullptr;
    const QRect item = UserActions::fileInDialog(dialog, ref, &view);
    QVERIFY2(!item.isEmpty(), "the dialog does not list the file");
    // One click on the file: the dialog has it as its current file, the panel does not.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QFileInfo(ref).fileName());
    unchanged();
    QPushButton* cancel = UserActions::dialogButton(dialog, QDialogButtonBox::Cancel);
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    unchanged();

    // A double click accepts it.
    UserActions::click(s->ui().SelectB);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QRect again = UserActions::fileInDialog(dialog, ref, &view);
    QVERIFY(!again.isEmpty());
    UserActions::doubleClick(view->viewport(), again.center());
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(s->valid);
    QCOMPARE(QFileInfo(s->ui().FileName->text()).fileName(), QFileInfo(ref).fileName());
    QCOMPARE(panel->EdgeE->text(), QString::number(Edge));
    QVERIFY(calculated.count() > 0);
}

void TestPanelInputs::valenceReachesResults()
{
    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 2.0);
    panel.setValences(2, 3);
    panel.nonEquivalent(true);
    panel.usePoints(5);
    panel.loadTarget(fixture::writeSpectrum(dir, "target.dat", [](double e) {
        return e <= 8295 ? 0.0
                         : 0.4 * fixture::shape(0, e) + 0.9 * 2.0 * fixture::shape(1, e) + 0.02 +
                               0.0001 * e;
    }));
    // Fractions 0.4/2.2 and 1.8/2.2 of the jumps.
    QCOMPARE(resultValence(panel.get()), 2.818);
    QSignalSpy calculated(panel.get(), &FourPs::calculated);

    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    typeInto(panel.row(1)->ui().Valence, QStringLiteral("4"));

    QCOMPARE(calculated.count(), 1);
    // 2 × 0.4/2.2 + 4 × 1.8/2.2, and the valence histogram's automatic range with it.
    QCOMPARE(resultValence(panel.get()), 3.636);
    QCOMPARE(panel->HgATo->text(), QStringLiteral("4.5"));
    QVERIFY(qAbs(panel->lastTargetResult().valence - (2 * 0.4 / 2.2 + 4 * 1.8 / 2.2)) < 1e-9);

    // Leaving the field again without a change calculates nothing.
    QLineEdit* valence = panel.row(1)->ui().Valence;
    QTest::mouseClick(valence, Qt::LeftButton);
    QTest::keyClick(valence, Qt::Key_Return);
    QCOMPARE(calculated.count(), 1);
}

void TestPanelInputs::energyShiftReachesColumnAndResults()
{
    QTemporaryDir dir;
    Panel panel;
    loadSpectra(panel, dir);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    const QString result = panel->CalcRes->text();
    QSignalSpy calculated(panel.get(), &FourPs::calculated);

    typeInto(panel->spectrum(0)->ui().dE, QStringLiteral("3"));

    QCOMPARE(panel->spectrum(0)->energyShift, 3.0);
    // The column of the shifted reference, with its curves fitted to the shifted energies.
    for (int i = 0; i < 6; ++i) {
        const AEPoint* p = panel.point(i);
        const double e = p->Energy->text().toDouble();
        QCOMPARE(p->Mut1->text(), expectedMut(ref0, Edge, e, 3));
    }
    QVERIFY(panel.point(2)->Mut1->text() != expectedMut(ref0, Edge, 8390));
    QCOMPARE(calculated.count(), 1);
    QVERIFY(panel->CalcRes->text() != result);
}

void TestPanelInputs::clearUnloadsMap()
{
    QTemporaryDir dir;
    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    AEPoint* p = panel.point(0);
    panel.loadMap(0, fixture::writeMap(dir, "map.dat", 4, 3, 8313, [](int, int) { return 0.5; }));
    QVERIFY(p->loaded);
    QSignalSpy calculated(panel.get(), &FourPs::calculated);

    UserActions::click(p->FileSelect->ui().ClearB);

    QVERIFY(!p->loaded);
    QCOMPARE(p->pixelCount(), 0);
    QVERIFY(p->FileSelect->ui().FileName->text().isEmpty());
    QCOMPARE(calculated.count(), 1);
}

QTEST_MAIN(TestPanelInputs)
#include "tst_panelinputs.moc"
