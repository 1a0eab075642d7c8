// The panel's "Align…" and "Aligned" on a stack whose sample drifts between energies, driven as
// a user drives them: the shifts found appear in the energy-point table, a corrected shift and
// the check box recalculate, the result and data maps show the aligned maps, and what cannot
// be aligned is said in the message box.
#include "data/aepoint.h"
#include "panel/aligndialog.h"
#include "panel/fourps.h"
#include "plot/chcoord.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"

#include "tests/calc/panelfixture.h"
#include "tests/driftingstack.h"
#include "tests/useractions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

using drifting::Drift;
using fixture::Panel;
using UserActions::click;
using UserActions::typeInto;

constexpr int Size = 128;
constexpr double Scale = 1.0; // of the drifts
constexpr double Noise = 0.01;
constexpr int Points = 5;

Drift driftOf(int k)
{
    return {Scale * drifting::Drifts[std::size_t(k)].x, Scale * drifting::Drifts[std::size_t(k)].y};
}

bool showWindow(QWidget* w)
{
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

QImage paint(QWidget* area)
{
    return area->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// RMS error of the result's valence at the grains' edges, against the sample's valence at the
// result pixels' coordinates (those of the reference map, which does not drift).
double edgeError(const ResultMap& r)
{
    double sum = 0;
    int n = 0;
    for (qint64 i = 0; i < r.pixelCount(); ++i) {
        const double truth = drifting::valence(r.xAt(i), r.yAt(i), Size);
        const double s = truth - 2.0;
        if (s <= 0.02 || s >= 0.98)
            continue;
        const double v = r.value(i, NeqValence);
        const double e = std::isfinite(v) ? std::clamp(v, 1.0, 4.0) - truth : 2.0;
        sum += e * e;
        ++n;
    }
    return n > 0 ? std::sqrt(sum / n) : qQNaN();
}

// The panel's last result, read without making the next calculation compute it again.
const ResultMap& resultOf(const Panel& panel)
{
    return std::as_const(*panel.get()).results();
}

} // namespace

class TestFourPsAlign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void alignAndCorrect();
    void dialogChoosesReference();
    void refusals_data();
    void refusals();
    void doubtfulRowMarked();
    void cancelChangesNothing();

private:
    // The references and the drifted stack loaded, the five points used, one map calculated.
    void load(Panel& panel, const QStringList& maps);
    // "Align…" clicked and the dialog's OK clicked, the reference row changed first when >= 0.
    void alignByClicks(Panel& panel, int referenceRow = -1);

    QTemporaryDir dir;
    QStringList refs;
    QStringList maps;
};

void TestFourPsAlign::initTestCase()
{
    QVERIFY(dir.isValid());
    refs = drifting::writeReferences(dir.path());
    QCOMPARE(refs.size(), 2);
    maps = drifting::writeStack(dir.path(), "drifted", drifting::scaled(drifting::Drifts, Scale),
                                Size, Noise, 11);
    QCOMPARE(maps.size(), Points);
}

void TestFourPsAlign::load(Panel& panel, const QStringList& files)
{
    QVERIFY(showWindow(panel.get()));
    panel.setValences(2, 3);
    fixture::choose(panel->spectrum(0), refs.at(0));
    fixture::choose(panel->spectrum(1), refs.at(1));
    for (int k = 0; k < files.size(); ++k)
        panel.loadMap(k, files.at(k));
    panel.usePoints(int(files.size()));
    panel.nonEquivalent(true);
    click(panel->CalcMapB);
    QCOMPARE(resultOf(panel).width, Size);
}

void TestFourPsAlign::alignByClicks(Panel& panel, int referenceRow)
{
    click(panel->AlignB);
    auto* dialog = panel->findChild<AlignDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    if (referenceRow >= 0) {
        dialog->Reference->setFocus();
        while (dialog->Reference->currentData().toInt() != referenceRow &&
               dialog->Reference->currentIndex() > 0)
            QTest::keyClick(dialog->Reference, Qt::Key_Up);
        QCOMPARE(dialog->Reference->currentData().toInt(), referenceRow);
    }
    QPushButton* ok = dialog->Buttons->button(QDialogButtonBox::Ok);
    QVERIFY(ok);
    click(ok);
    QTRY_VERIFY(!dialog->isVisible());
    // The registration runs on a worker; its progress dialog goes when the shifts are in.
    QTRY_VERIFY(!panel->findChild<QProgressDialog*>());
}

void TestFourPsAlign::alignAndCorrect()
{
    Panel panel;
    load(panel, maps);
    const ResultMap::Values unalignedValence = resultOf(panel).values[NeqValence];
    const double unalignedError = edgeError(resultOf(panel));
    const int computed = panel->computedMaps();

    // "Align…": the shifts that undo the drifts, in the table; nothing recalculated yet.
    const QStringList lines = panel.newMessages([&] { alignByClicks(panel); });
    for (int k = 0; k < Points; ++k) {
        const AEPoint* p = panel.point(k);
        bool okX = false;
        bool okY = false;
        const double dx = p->ShiftX->text().toDouble(&okX);
        const double dy = p->ShiftY->text().toDouble(&okY);
        QVERIFY(okX && okY);
        QVERIFY2(std::abs(dx + driftOf(k).x) <= 0.1 && std::abs(dy + driftOf(k).y) <= 0.1,
                 qPrintable(QStringLiteral("point %1: %2, %3").arg(k + 1).arg(dx).arg(dy)));
    }
    QCOMPARE(panel.point(4)->ShiftX->text(), QStringLiteral("0"));
    // Pairwise by default: each shift with its peak and residual.
    QVERIFY2(!lines.filter(QRegularExpression(QStringLiteral(
                               "^Shift at 8400 eV: dx = 0, dy = 0 px \\(reference\\), "
                               "correlation peak [01]\\.\\d\\d, residual 0\\.\\d{3} px$")))
                  .isEmpty(),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.filter(QStringLiteral("interpolated")).isEmpty());
    QCOMPARE(panel->computedMaps(), computed);
    QCOMPARE(resultOf(panel).width, Size);

    // "Aligned": one calculation on the aligned maps, cropped; the grains' edges come right.
    DispMBase* resultMap = panel->resultMapPanel();
    QVERIFY(showWindow(resultMap));
    const QImage before = paint(resultMap->area());
    const QStringList alignedLines = panel.newMessages([&] { click(panel->AlignedCB); });
    QCOMPARE(panel->computedMaps(), computed + 1);
    const ResultMap& r = resultOf(panel);
    QVERIFY(r.width < Size && r.height < Size);
    const QString crop = QStringLiteral("%1 x %2 from column %3, row %4")
                             .arg(r.width)
                             .arg(r.height)
                             .arg(r.xAt(0))
                             .arg(r.yAt(0));
    QCOMPARE(panel->AlignArea->text(), crop);
    QVERIFY(alignedLines.contains(
        QStringLiteral("Aligned maps: %1 x %2 pixels from column %3, row %4 of the 128 x 128 maps.")
            .arg(r.width)
            .arg(r.height)
            .arg(r.xAt(0))
            .arg(r.yAt(0))));
    QVERIFY(r.headerLines.contains(QStringLiteral("# CROP %1 %2 %3 %4")
                                       .arg(r.xAt(0))
                                       .arg(r.yAt(0))
                                       .arg(r.width)
                                       .arg(r.height)));
    const double alignedError = edgeError(r);
    qInfo("RMS valence error at the grains' edges: unaligned %.4f, aligned %.4f", unalignedError,
          alignedError);
    QVERIFY(alignedError < unalignedError / 10);
    const QImage aligned = paint(resultMap->area());
    QVERIFY(aligned != before);
    const ResultMap::Values alignedValence = r.values[NeqValence];
    const int cropX = int(r.xAt(0));
    const int cropY = int(r.yAt(0));

    // The data map shows the aligned map of the shown point (point 1): cropped, and the sample
    // as the reference map sees it.
    // Alone on the screen, so that the pointer moves over it and nothing else.
    resultMap->hide();
    panel->hide();
    DispMBase* dataMap = panel->dataMapPanel();
    QVERIFY(showWindow(dataMap));
    DispArea* area = dataMap->area();
    paint(area);
    const ChCoord* cc = area->coord();
    // The whole map in square cells, filling the area along one axis.
    const double across = (cc->getPx1() - cc->getPx0()) / (cc->getRx1() - cc->getRx0());
    const double up = std::abs((cc->getPy1() - cc->getPy0()) / (cc->getRy1() - cc->getRy0()));
    QVERIFY(std::abs(across - up) < 1e-9 * across);
    QVERIFY(qFuzzyCompare(cc->getRx1() - cc->getRx0(), double(r.width)) ||
            qFuzzyCompare(cc->getRy1() - cc->getRy0(), double(r.height)));
    // The cell where the aligned map differs most from the map as it was.
    QPoint cell;
    double most = 0;
    const Drift d0 = driftOf(0);
    auto sample = [](double x, double y) {
        return drifting::absorbance(8330, x, y, Size);
    };
    for (int j = 0; j < r.height; ++j) {
        for (int i = 0; i < r.width; ++i) {
            const double x = cropX + i;
            const double y = cropY + j;
            const double change = std::abs(sample(x, y) - sample(x - d0.x, y - d0.y));
            if (change > most) {
                most = change;
                cell = QPoint(i, j);
            }
        }
    }
    QVERIFY(most > 0.5);
    QTest::mouseMove(area, area->rect().center());
    dataMap->val()->clear();
    QTest::mouseMove(area, QPoint(ChCoord::truncPixel(cc->toScreenX(cell.x() + 0.5)),
                                  ChCoord::truncPixel(cc->toScreenY(cell.y() + 0.5))));
    const double shown = dataMap->val()->text().toDouble();
    QVERIFY2(std::abs(shown - sample(cropX + cell.x(), cropY + cell.y())) < 0.1,
             qPrintable(dataMap->val()->text()));
    dataMap->hide();
    QVERIFY(showWindow(panel.get()));
    QVERIFY(showWindow(resultMap));

    // A shift corrected by hand (here: spoiled by 3 px) recalculates: other crop, edges off.
    typeInto(panel.point(1)->ShiftX,
             QString::number(panel.point(1)->ShiftX->text().toDouble() + 3));
    QCOMPARE(panel->computedMaps(), computed + 2);
    QVERIFY(resultOf(panel).values[NeqValence] != alignedValence);
    QVERIFY(edgeError(resultOf(panel)) > 5 * alignedError);
    QVERIFY(paint(resultMap->area()) != aligned);

    // Leaving a field unchanged calculates nothing.
    panel.point(2)->ShiftY->setFocus();
    QTest::keyClick(panel.point(2)->ShiftY, Qt::Key_Return);
    QCOMPARE(panel->computedMaps(), computed + 2);

    // Unticked: the maps as they are, the result of before.
    click(panel->AlignedCB);
    QCOMPARE(panel->computedMaps(), computed + 3);
    QCOMPARE(resultOf(panel).width, Size);
    QCOMPARE(resultOf(panel).values[NeqValence], unalignedValence);
    QVERIFY(panel->AlignArea->text().isEmpty());
    paint(area);
    QCOMPARE(area->coord()->getRx1() - area->coord()->getRx0(), double(Size));
}

void TestFourPsAlign::dialogChoosesReference()
{
    Panel panel;
    load(panel, maps);
    click(panel->AlignB);
    auto* dialog = panel->findChild<AlignDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // The used points with maps, the highest energy chosen.
    QCOMPARE(dialog->Reference->count(), Points);
    QCOMPARE(dialog->Reference->currentData().toInt(), 4);
    QCOMPARE(dialog->Reference->currentText(), QStringLiteral("Point 5: 8400 eV"));
    QCOMPARE(dialog->mode(), AlignMode::Pairwise);
    click(dialog->Buttons->button(QDialogButtonBox::Cancel));
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(panel.point(0)->ShiftX->text().isEmpty());

    // Point 1 as the reference: its shift is zero, the others are relative to it.
    alignByClicks(panel, 0);
    QCOMPARE(panel.point(0)->ShiftX->text(), QStringLiteral("0"));
    QCOMPARE(panel.point(0)->ShiftY->text(), QStringLiteral("0"));
    const double dx = panel.point(4)->ShiftX->text().toDouble();
    const double dy = panel.point(4)->ShiftY->text().toDouble();
    QVERIFY(std::abs(dx - driftOf(0).x) <= 0.3 && std::abs(dy - driftOf(0).y) <= 0.3);
}

void TestFourPsAlign::refusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");

    QTest::newRow("shift not a number") << "type abc"
                                        << "Point 2: the shift abc, %2 is not a number.";
    QTest::newRow("shift empty") << "type "
                                 << "Point 2 has no shift: Align… finds one, or type "
                                    "it in.";
    QTest::newRow("no common area") << "type 200"
                                    << "The shifts leave no area that every map "
                                       "covers.";
    QTest::newRow("flat map") << "flat"
                              << "Point 2: the map is flat; it has no structure to "
                                 "register.";
    QTest::newRow("sizes differ")
        << "size"
        << "Point 2: the map is 32 x 32 pixels, Point 1 is 128 x 128; the "
           "maps to align must have one size.";
    QTest::newRow("one point") << "one"
                               << "Align… needs at least two used points with a map.";
}

void TestFourPsAlign::refusals()
{
    QFETCH(QString, action);
    QFETCH(QString, message);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    QStringList files = maps;
    std::mt19937_64 rng(5);
    if (action == QLatin1String("flat"))
        files[1] = drifting::writeMap(work.filePath("flat.dat"), 8342, {}, Size, 0, rng, true);
    if (action == QLatin1String("size"))
        files[1] = drifting::writeMap(work.filePath("small.dat"), 8342, {}, 32, Noise, rng);

    Panel panel;
    if (action == QLatin1String("size")) {
        // The analysis refuses these maps too; alignment is what is looked at here.
        QVERIFY(showWindow(panel.get()));
        for (int k = 0; k < files.size(); ++k)
            panel.loadMap(k, files.at(k));
        panel.usePoints(Points);
    } else {
        load(panel, files);
    }
    if (action == QLatin1String("one"))
        panel.usePoints(1);
    const int computed = panel->computedMaps();
    const ResultMap::Values valence = resultOf(panel).values[NeqValence];

    QStringList lines;
    if (action.startsWith(QLatin1String("type"))) {
        alignByClicks(panel);
        click(panel->AlignedCB);
        QCOMPARE(panel->computedMaps(), computed + 1);
        QLineEdit* edit = panel.point(1)->ShiftX;
        if (message.contains(QLatin1String("%2")))
            message = message.arg(panel.point(1)->ShiftY->text());
        lines = panel.newMessages([&] { typeInto(edit, action.mid(5)); });
        // Nothing calculated: the aligned result stays.
        QCOMPARE(panel->computedMaps(), computed + 1);
    } else if (action == QLatin1String("one")) {
        lines = panel.newMessages([&] { click(panel->AlignB); });
        QVERIFY(!panel->findChild<AlignDialog*>());
    } else {
        lines = panel.newMessages([&] { alignByClicks(panel); });
        for (int k = 0; k < Points; ++k)
            QVERIFY(panel.point(k)->ShiftX->text().isEmpty());
        QCOMPARE(panel->computedMaps(), computed);
        QCOMPARE(resultOf(panel).values[NeqValence], valence);
    }
    QVERIFY2(lines.contains(message), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestFourPsAlign::doubtfulRowMarked()
{
    // Point 2's map is noise only: its row gets a shift interpolated from its neighbours in
    // energy, marked in both fields, and the others stay plain.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QStringList files = maps;
    std::mt19937_64 rng(8);
    files[1] = drifting::writeMap(work.filePath("noise.dat"), 8342, {}, Size, Noise, rng, true);
    Panel panel;
    load(panel, files);
    const QStringList lines = panel.newMessages([&] { alignByClicks(panel); });
    QVERIFY2(!lines.filter(QRegularExpression(QStringLiteral(
                               "^Point 2: the correlation peak is only 0\\.\\d\\d: no "
                               "structure to register; its shift is interpolated")))
                  .isEmpty(),
             qPrintable(lines.join(QLatin1Char('\n'))));
    // Between point 1 (8330 eV) and point 3 (8348 eV), 12 / 18 of the way.
    const double t = (8342.0 - 8330.0) / (8348.0 - 8330.0);
    const double dx = panel.point(1)->ShiftX->text().toDouble();
    const double expected = panel.point(0)->ShiftX->text().toDouble() +
                            t * (panel.point(2)->ShiftX->text().toDouble() -
                                 panel.point(0)->ShiftX->text().toDouble());
    QVERIFY2(std::abs(dx - expected) <= 0.011, qPrintable(QString::number(dx)));

    // The mark is the fields' background, as drawn.
    const auto background = [](QLineEdit* edit) {
        return edit->grab().toImage().pixelColor(edit->width() - 3, edit->height() / 2);
    };
    for (int k = 0; k < Points; ++k) {
        for (QLineEdit* edit : {panel.point(k)->ShiftX, panel.point(k)->ShiftY}) {
            const QColor c = background(edit);
            const bool marked = c.red() > c.green() + 20 && c.red() > c.blue() + 20;
            QVERIFY2(marked == (k == 1), qPrintable(QStringLiteral("point %1: %2")
                                                         .arg(k + 1)
                                                         .arg(c.name())));
            // The doubt below the field's own tip.
            QVERIFY2(edit->toolTip().startsWith(QLatin1String("Shift of the map")),
                     qPrintable(edit->toolTip()));
            QCOMPARE(edit->toolTip().contains(QLatin1String("interpolated")), k == 1);
        }
    }
    // A shift typed in is the user's: no longer marked.
    typeInto(panel.point(1)->ShiftX, QStringLiteral("1.5"));
    QCOMPARE(panel.point(1)->ShiftX->toolTip(),
             QStringLiteral("Shift of the map to the right, in pixels, for \"Aligned\""));
    const QColor typed = background(panel.point(1)->ShiftX);
    QVERIFY2(!(typed.red() > typed.green() + 20), qPrintable(typed.name()));
}

void TestFourPsAlign::cancelChangesNothing()
{
    Panel panel;
    load(panel, maps);
    const int computed = panel->computedMaps();
    // Cancel pressed in the progress dialog as soon as it shows.
    bool pressed = false;
    QTimer::singleShot(0, panel.get(), [&] {
        auto* progress = panel->findChild<QProgressDialog*>();
        if (progress == nullptr)
            return;
        auto* cancel = progress->findChild<QPushButton*>();
        if (cancel == nullptr)
            return;
        click(cancel);
        pressed = true;
    });
    const QStringList lines = panel.newMessages([&] { alignByClicks(panel); });
    QVERIFY(pressed);
    QVERIFY2(lines.contains(QStringLiteral("The registration was cancelled.")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    for (int k = 0; k < Points; ++k)
        QVERIFY(panel.point(k)->ShiftX->text().isEmpty());
    QCOMPARE(panel->computedMaps(), computed);
    QVERIFY(!panel->findChild<QProgressDialog*>());
}

QTEST_MAIN(TestFourPsAlign)
#include "tst_fourpsalign.moc"
