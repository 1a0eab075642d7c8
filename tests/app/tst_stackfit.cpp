// The whole stack in the window: every frame of an imported stack goes into the map fits, in
// bands on a worker as zela-batch streams a stack, while the energy points show the frames the
// user picked; the window answers during the fit and a change of the inputs starts it over.
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "panel/stackimportdialog.h"
#include "tests/app/batchprocess.h"
#include "tests/app/stackwindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using stackwindow::energies;
using stackwindow::Frames;
using stackwindow::share;
using UserActions::click;

constexpr int ValenceMap = 11;

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "Import stack…" clicked and the stack chosen in its file dialog; the import dialog shown.
StackImportDialog* openImport(FourPs& panel, const QString& stack)
{
    click(panel.ImportStackB);
    QFileDialog* files = panel.stackFileDialog();
    if (!QTest::qWaitForWindowExposed(files))
        return nullptr;
    emit files->filesSelected({stack});
    files->hide();
    StackImportDialog* dialog = panel.stackImportDialog();
    return QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
}

// The largest difference of the valence map from valence(x, y) over a w × h result.
double worstValence(const ResultMap& result, int w, int h,
                    const std::function<double(int x, int y)>& valence)
{
    double worst = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            worst = std::max(worst,
                             std::abs(result.value(x + qint64(y) * w, ValenceMap) - valence(x, y)));
    }
    return worst;
}

} // namespace

class TestStackFit : public QObject
{
    Q_OBJECT

private slots:
    void everyFrameInTheFit_data();
    void everyFrameInTheFit();
    void answersDuringTheFit();
};

void TestStackFit::everyFrameInTheFit_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<double>("tolerance");

    // The non-equivalent method models the pixels' linear background exactly; the map LCF
    // normalises them with pre- and post-edge curves that follow it closely.
    QTest::newRow("non-equivalent") << "TypeNonEquiv" << QStringList() << 1e-9;
    QTest::newRow("map LCF") << "TypeLcfMap" << QStringList{"--method", "lcf-map"} << 1e-5;
}

void TestStackFit::everyFrameInTheFit()
{
    QFETCH(QString, method);
    QFETCH(QStringList, options);
    QFETCH(double, tolerance);

    // Wider than high, so that a transposition of the map shows.
    constexpr int W = 40;
    constexpr int H = 24;
    QTemporaryDir dir;
    const QString tif = stackwindow::write(dir.path(), W, H);
    QVERIFY(!tif.isEmpty());

    FourPs panel;
    stackwindow::showWithReferences(panel);
    click(panel.findChild<QRadioButton*>(method));
    StackImportDialog* dialog = openImport(panel, tif);
    QVERIFY(dialog != nullptr);
    const QList<QCheckBox*>& boxes = dialog->boxes();
    QCOMPARE(boxes.size(), Frames);
    // The user shows another frame than the first one checked: the first of the stack.
    const auto firstChecked =
        std::find_if(boxes.begin(), boxes.end(), [](QCheckBox* b) { return b->isChecked(); });
    QVERIFY(firstChecked != boxes.end());
    click(*firstChecked);
    QVERIFY(!boxes.first()->isChecked());
    click(boxes.first());
    QList<double> shown;
    for (int k = 0; k < Frames; ++k) {
        if (boxes.at(k)->isChecked())
            shown.append(stackwindow::energy(k));
    }
    QVERIFY(!shown.isEmpty() && shown.size() <= FourPs::PointCount);
    QCOMPARE(shown.first(), stackwindow::energy(0));
    click(dialog->Buttons->button(QDialogButtonBox::Ok));

    // The rows show the frames chosen; all sixty go into the fit.
    for (int j = 0; j < FourPs::PointCount; ++j) {
        QCOMPARE(panel.holdsStackFrame(j), j < shown.size());
        if (j < shown.size())
            QCOMPARE(panel.energyPoint(j)->Energy->text(), QString::number(shown.at(j)));
    }
    QVERIFY(panel.fitsWholeStack());
    QCOMPARE(panel.stackFitEnergies(), energies());
    // Write at once: it waits for the fit of these inputs.
    QVERIFY(panel.stackFitPending());
    emit panel.SaveFSelect->fileDialog()->fileSelected(dir.filePath("window.dat"));
    click(panel.WriteB);
    QVERIFY(!panel.stackFitPending());

    // The valence of every pixel as the model made it: 2 + its share of valence 3.
    const ResultMap& result = std::as_const(panel).results();
    QCOMPARE(result.width, W);
    QCOMPARE(result.height, H);
    const double worst =
        worstValence(result, W, H, [](int x, int y) { return 2 + share(x, y, W, H); });
    QVERIFY2(worst < tolerance, qPrintable(QString::number(worst)));

    // zela-batch on the whole stack writes the same files as the window.
    // The map LCF takes no target spectrum on the command line.
    QStringList args = stackmodel::references();
    if (options.contains("lcf-map"))
        args = args.mid(0, args.indexOf("--target"));
    const Run r =
        runBatch(args + options + QStringList{"--stack", tif, "--out", dir.filePath("batch.dat")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    for (const char* suffix : {".dat", "_HGAlpha.dat", "_HGThick.dat"}) {
        const QByteArray window = contents(dir.filePath("window" + QLatin1String(suffix)));
        QVERIFY(!window.isEmpty());
        QVERIFY2(window == contents(dir.filePath("batch" + QLatin1String(suffix))), suffix);
    }
}

void TestStackFit::answersDuringTheFit()
{
    // One thread and several bands: the fit reports each band as it goes.
    constexpr int W = 200;
    constexpr int H = 120;
    QTemporaryDir dir;
    const QString tif = stackwindow::write(dir.path(), W, H);
    QVERIFY(!tif.isEmpty());

    FourPs panel;
    panel.setThreads(1);
    stackwindow::showWithReferences(panel);
    StackImportDialog* dialog = openImport(panel, tif);
    QVERIFY(dialog != nullptr);

    // Half-way through the fit the user types another valence for the second reference: the
    // window takes the keys at once, and the fit starts over.
    QProgressBar* bar = panel.StackFitBar;
    bool typedDuringTheFit = false;
    connect(bar, &QProgressBar::valueChanged, this, [&](int done) {
        if (typedDuringTheFit || done <= 0 || done >= bar->maximum() || !panel.stackFitPending())
            return;
        typedDuringTheFit = true;
        UserActions::typeInto(panel.refRow(1)->ui().Valence, "4");
        QVERIFY(bar->isVisible());
    });
    click(dialog->Buttons->button(QDialogButtonBox::Ok));
    // The click came back before the fit ended: its progress is shown.
    QVERIFY(panel.stackFitPending());
    QVERIFY(bar->isVisible());
    const int before = panel.computedMaps();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.stackFitPending(), 60000);
    QVERIFY(typedDuringTheFit);
    QVERIFY(!bar->isVisible());

    // Only the map of the new valence was shown: 2 + 2 × the share of the second reference.
    QCOMPARE(panel.computedMaps(), before + 1);
    const ResultMap& result = std::as_const(panel).results();
    QCOMPARE(result.width, W);
    const double worst =
        worstValence(result, W, H, [](int x, int y) { return 2 + 2 * share(x, y, W, H); });
    QVERIFY2(worst < 1e-9, qPrintable(QString::number(worst)));
}

QTEST_MAIN(TestStackFit)
#include "tst_stackfit.moc"
