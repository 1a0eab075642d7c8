// Positions on an image stack through zela-batch: column from the left and row from the top of
// the image as libtiff writes it, in the result file's x y, --roi, the crop and the shifts,
// with and without alignment; and in the window, the shifts Align… finds and its crop.
#include "data/aepoint.h"
#include "panel/aligndialog.h"
#include "panel/fourps.h"
#include "panel/stackimportdialog.h"
#include "plot/chcoord.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"
#include "tests/app/batchprocess.h"
#include "tests/app/stackmodel.h"
#include "tests/app/stackwindow.h"
#include "tests/stack/stackfixtures.h"
#include "tests/useractions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Wider than high, with structure to register: no flip or transposition goes unseen.
constexpr int W = 20;
constexpr int H = 14;

// Amount at image column c and row r (row 0 the top).
double amount(double c, double r)
{
    return 0.5 + 0.004 * c + 0.002 * r +
           0.6 * std::exp(-((c - 6) * (c - 6) + (r - 4) * (r - 4)) / 8) +
           0.3 * std::exp(-((c - 13) * (c - 13) + (r - 9) * (r - 9)) / 5);
}

// One mix everywhere, so that every frame is the amount's image scaled and offset, whatever
// its energy: registration then has no contrast change to overcome.
constexpr double Share = 0.4;

// How far the sample moved in frame k, in image pixels (dy positive: down): frame 1 down by 2,
// frame 3 to the left by 1.
struct Drift
{
    int dx = 0;
    int dy = 0;
};

Drift drift(int k, bool drifting)
{
    if (!drifting)
        return {};
    return k == 1 ? Drift{0, 2} : k == 3 ? Drift{-1, 0} : Drift{};
}

QString writeStack(const QTemporaryDir& dir, bool drifting)
{
    const QString tif = dir.filePath("stack.tif");
    fixture::TiffLayout layout;
    layout.sample = fixture::Sample::F64;
    layout.width = W;
    layout.height = H;
    const auto value = [drifting](int k, int c, int r) {
        const Drift d = drift(k, drifting);
        const double sc = c - d.dx;
        const double sr = r - d.dy;
        // Below the edge too the sample absorbs where it is thick: each frame has structure.
        return stackmodel::muT(stackmodel::Energies.at(k), Share, amount(sc, sr),
                               0.6 + 0.2 * amount(sc, sr));
    };
    QByteArray list;
    for (double e : stackmodel::Energies)
        list += QByteArray::number(e) + '\n';
    return fixture::writeTiff(tif, int(stackmodel::Energies.size()), value, layout) &&
                   fixture::writeText(dir.filePath("stack.txt"), list)
               ? tif
               : QString();
}

QString cropLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("# CROP "))
            return QString::fromLatin1(line);
    }
    return QStringLiteral("none");
}

// Every line of a result file at the image's column and row, within the crop, with the
// amount of that pixel.
void checkResultRows(const QString& out, const QRect& crop, double tolerance)
{
    const QList<QMap<QString, double>> rows = readResult(out);
    QCOMPARE(rows.size(), crop.width() * crop.height());
    QSet<QPair<int, int>> seen;
    for (const QMap<QString, double>& row : rows) {
        const int x = int(row.value("x"));
        const int y = int(row.value("y"));
        QVERIFY2(crop.contains(x, y), qPrintable(QStringLiteral("%1 %2").arg(x).arg(y)));
        seen.insert({x, y});
        QVERIFY2(std::abs(row.value("Total-dMut") - amount(x, y)) < tolerance,
                 qPrintable(QStringLiteral("%1 %2: %3 against %4")
                                .arg(x)
                                .arg(y)
                                .arg(row.value("Total-dMut"))
                                .arg(amount(x, y))));
    }
    QCOMPARE(seen.size(), rows.size());
}

QString cropText(const QRect& crop)
{
    return QStringLiteral("# CROP %1 %2 %3 %4")
        .arg(crop.x())
        .arg(crop.y())
        .arg(crop.width())
        .arg(crop.height());
}

} // namespace

class TestStackCoordinates : public QObject
{
    Q_OBJECT

private slots:
    void coordinates_data();
    void coordinates();
    void regionOutsideTheCrop();
    void alignedInTheWindow();
};

void TestStackCoordinates::coordinates_data()
{
    QTest::addColumn<QString>("alignment"); // "", "shifts" or "align"
    QTest::addColumn<QRect>("crop");        // in image columns and rows
    QTest::addColumn<QRect>("roi");         // corners as typed: (left, top) and (right, bottom)
    QTest::addColumn<double>("tolerance");  // of the amounts

    const QRect whole(0, 0, W, H);
    // Frame 1 moved down by 2 leaves the top H − 2 rows, frame 3 moved left by 1 all columns
    // but the first.
    const QRect common(1, 0, W - 1, H - 2);
    QTest::newRow("one pixel") << QString() << whole << QRect(QPoint(5, 3), QPoint(5, 3)) << 1e-5;
    QTest::newRow("region, as ImageJ gives it")
        << QString() << whole << QRect(QPoint(2, 1), QPoint(6, 4)) << 1e-5;
    QTest::newRow("bottom right corner")
        << QString() << whole << QRect(QPoint(W - 1, H - 1), QPoint(W - 1, H - 1)) << 1e-5;
    QTest::newRow("shifts given, one pixel")
        << "shifts" << common << QRect(QPoint(5, 3), QPoint(5, 3)) << 1e-5;
    QTest::newRow("shifts given, region at the crop's corner")
        << "shifts" << common << QRect(QPoint(1, 0), QPoint(4, 2)) << 1e-5;
    QTest::newRow("registered, region")
        << "align" << common << QRect(QPoint(10, 7), QPoint(15, 11)) << 1e-2;
}

void TestStackCoordinates::coordinates()
{
    QFETCH(QString, alignment);
    QFETCH(QRect, crop);
    QFETCH(QRect, roi);
    QFETCH(double, tolerance);

    const bool drifting = !alignment.isEmpty();
    QTemporaryDir dir;
    const QString tif = writeStack(dir, drifting);
    QVERIFY(!tif.isEmpty());
    const QString out = dir.filePath("res.dat");
    const QString shifts = dir.filePath("shifts.csv");
    const QString prefix = dir.filePath("res");
    QStringList args = stackmodel::references();
    args << "--stack" << tif << "--out" << out << "--tiff" << prefix << "--roi"
         << QStringLiteral("%1,%2,%3,%4")
                .arg(roi.left())
                .arg(roi.top())
                .arg(roi.right())
                .arg(roi.bottom());
    // The shifts that undo the drift: frame 1 goes up (dy = −2), frame 3 right (dx = 1).
    QByteArray undo("energy,dx,dy\n");
    for (int k = 0; k < stackmodel::Energies.size(); ++k) {
        const Drift d = drift(k, drifting);
        undo += QByteArray::number(stackmodel::Energies.at(k)) + ',' + QByteArray::number(-d.dx) +
                ',' + QByteArray::number(-d.dy) + '\n';
    }
    if (alignment == QLatin1String("shifts")) {
        QVERIFY(fixture::writeText(shifts, undo));
        args << "--shifts" << shifts;
    } else if (alignment == QLatin1String("align")) {
        // Against one reference: the small stack's whole-pixel drift comes out whole.
        args << "--align"
             << "--align-mode"
             << "reference"
             << "--shifts-out" << shifts;
    }
    const Run r = runBatch(args);
    QVERIFY2(r.status == 0, qPrintable(r.err + r.out));

    if (alignment == QLatin1String("align")) {
        // Registered to the whole pixel the drift was.
        QFile f(shifts);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), stackmodel::Energies.size() + 1);
        for (int k = 0; k < stackmodel::Energies.size(); ++k) {
            const QList<QByteArray> items = lines.at(k + 1).split(',');
            QCOMPARE(items.size(), 4); // energy, dx, dy, peak
            const Drift d = drift(k, true);
            QVERIFY2(std::abs(items.at(1).toDouble() + d.dx) < 0.05, lines.at(k + 1));
            QVERIFY2(std::abs(items.at(2).toDouble() + d.dy) < 0.05, lines.at(k + 1));
        }
        // Said as moved: frame 1 up, frame 3 to the right.
        QVERIFY2(r.out.contains(QRegularExpression("Shift at 8330 eV: dx = [-0-9.e]+, dy = -2 px")),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QRegularExpression("Shift at 8340 eV: dx = 1, dy = [-0-9.e]+ px")),
                 qPrintable(r.out));
    }

    // The crop's offset and size, as the user reads positions.
    QCOMPARE(cropLine(out), drifting ? cropText(crop) : QStringLiteral("none"));

    // Every line of the result file at the image's column and row.
    checkResultRows(out, crop, tolerance);
    if (QTest::currentTestFailed())
        return;

    // The amount image as libtiff reads it: its top left pixel is the crop's corner.
    int w = 0;
    int h = 0;
    std::vector<float> image;
    QVERIFY(fixture::readFloatTiff(prefix + "_Total-dMut.tif", w, h, image));
    QCOMPARE(QSize(w, h), crop.size());
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c)
            QVERIFY(std::abs(image[size_t(r * w + c)] - amount(crop.x() + c, crop.y() + r)) <
                    tolerance + 1e-6);
    }

    // The region's line in the coordinates typed, its mean amount that of those pixels.
    double sum = 0;
    for (int r = roi.top(); r <= roi.bottom(); ++r) {
        for (int c = roi.left(); c <= roi.right(); ++c)
            sum += amount(c, r);
    }
    const int n = roi.width() * roi.height();
    const QString mean = QString::number(sum / n, 'f', 3);
    const QString expected =
        n == 1 ? QStringLiteral("Pixel (%1, %2): valence ").arg(roi.left()).arg(roi.top())
               : QStringLiteral("Region (%1, %2)–(%3, %4): %5 pixels, valence ")
                     .arg(roi.left())
                     .arg(roi.top())
                     .arg(roi.right())
                     .arg(roi.bottom())
                     .arg(n);
    QVERIFY2(r.out.contains(expected), qPrintable(r.out));
    QVERIFY2(r.out.contains(QRegularExpression(
                 QStringLiteral("amount %1( |\\n)").arg(QRegularExpression::escape(mean)))),
             qPrintable(r.out + mean));
}

// A region the crop left out is the command line's mistake, said in the user's coordinates.
void TestStackCoordinates::regionOutsideTheCrop()
{
    QTemporaryDir dir;
    const QString tif = writeStack(dir, true);
    QVERIFY(!tif.isEmpty());
    QByteArray undo("energy,dx,dy\n");
    for (int k = 0; k < stackmodel::Energies.size(); ++k) {
        const Drift d = drift(k, true);
        undo += QByteArray::number(stackmodel::Energies.at(k)) + ',' + QByteArray::number(-d.dx) +
                ',' + QByteArray::number(-d.dy) + '\n';
    }
    QVERIFY(fixture::writeText(dir.filePath("shifts.csv"), undo));
    const Run r = runBatch(stackmodel::references() +
                           QStringList{"--stack", tif, "--shifts", dir.filePath("shifts.csv"),
                                       "--roi", "0,5,3,6", "--out", dir.filePath("r.dat")});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("--roi 0,5,3,6: the map has columns 1 to %1 and rows 0 "
                                           "to %2")
                                .arg(W - 1)
                                .arg(H - 3)),
             qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(dir.filePath("r.dat")));
}

QTEST_MAIN(TestStackCoordinates)
#include "tst_stackcoordinates.moc"

// The window's Align… on the same stack: the shifts in the energy table, the crop line, the
// log and the written result count image rows from the top, as zela-batch does.
void TestStackCoordinates::alignedInTheWindow()
{
    using UserActions::click;
    QTemporaryDir dir;
    const QString tif = writeStack(dir, true);
    QVERIFY(!tif.isEmpty());

    FourPs panel;
    stackwindow::showReferences(panel);

    // The eight frames nearest the table's energies: all but 8344 and 8348 eV.
    UserActions::dropFile(panel.FourPsFiles, tif);
    StackImportDialog* importDialog = panel.stackImportDialog();
    QVERIFY(QTest::qWaitForWindowExposed(importDialog));
    click(importDialog->Buttons->button(QDialogButtonBox::Ok));
    const QList<int> frames{0, 1, 2, 3, 4, 7, 8, 9};
    for (int j = 0; j < FourPs::PointCount; ++j)
        QCOMPARE(panel.energyPoint(j)->Energy->text(),
                 QString::number(stackmodel::Energies.at(frames.at(j))));

    // Against the highest energy, which did not move.
    click(panel.AlignB);
    auto* alignDialog = panel.findChild<AlignDialog*>();
    QVERIFY(alignDialog);
    QTRY_VERIFY(alignDialog->isVisible());
    alignDialog->Mode->setFocus();
    QTest::keyClick(alignDialog->Mode, Qt::Key_Down);
    QCOMPARE(alignDialog->mode(), AlignMode::Reference);
    const int before = panel.messages().size();
    click(alignDialog->Buttons->button(QDialogButtonBox::Ok));
    QTRY_VERIFY(!alignDialog->isVisible());
    QTRY_VERIFY(!panel.energyPoint(0)->ShiftX->text().isEmpty());
    const QStringList lines = panel.messages().mid(before);

    // Frame 1 moved down by 2 goes up (dy −2), frame 3 moved left goes right (dx 1).
    for (int j = 0; j < FourPs::PointCount; ++j) {
        const Drift d = drift(frames.at(j), true);
        const AEPoint* p = panel.energyPoint(j);
        QVERIFY2(std::abs(p->ShiftX->text().toDouble() + d.dx) < 0.05 &&
                     std::abs(p->ShiftY->text().toDouble() + d.dy) < 0.05,
                 qPrintable(QStringLiteral("point %1: %2, %3")
                                .arg(j + 1)
                                .arg(p->ShiftX->text(), p->ShiftY->text())));
    }
    QVERIFY2(!lines.filter(QRegularExpression("^Shift at 8330 eV: dx = [-0-9.e]+, dy = -2 px"))
                  .isEmpty(),
             qPrintable(lines.join('\n')));

    // Aligned: the crop keeps the image's top H − 2 rows and all columns but the first.
    const QRect common(1, 0, W - 1, H - 2);
    const int aligning = panel.messages().size();
    click(panel.AlignedCB);
    QVERIFY(panel.messages().mid(aligning).contains(
        QStringLiteral("Aligned maps: %1 x %2 pixels from column 1, row 0 of the %3 x %4 maps.")
            .arg(W - 1)
            .arg(H - 2)
            .arg(W)
            .arg(H)));
    QCOMPARE(panel.AlignArea->text(),
             QStringLiteral("%1 x %2 from column 1, row 0").arg(W - 1).arg(H - 2));

    // The pointer on the cropped maps reads the image's column and row: cell (c, r) of the
    // crop, whose rows run up from the image's lowest kept row.
    click(panel.ShowMap);
    click(panel.ShowDMap);
    for (DispMBase* map : {panel.resultMapPanel(), panel.dataMapPanel()}) {
        QVERIFY(QTest::qWaitForWindowExposed(map));
        DispArea* area = map->area();
        for (const QPoint& cell : {QPoint(0, 0), QPoint(W - 2, H - 3), QPoint(4, 2)}) {
            const QString want = QStringLiteral("%1: x %2, y %3: ")
                                     .arg(map->title()->text())
                                     .arg(common.x() + cell.x())
                                     .arg(common.y() + common.height() - 1 - cell.y());
            // Drawn first, so that the area knows the cells' places.
            QTRY_VERIFY(!area->grab().isNull() && area->scaleFixed);
            const ChCoord* cc = area->coord();
            const QPoint at(ChCoord::truncPixel(cc->toScreenX(cell.x() + 0.5)),
                            ChCoord::truncPixel(cc->toScreenY(cell.y() + 0.5)));
            QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(area->mapToGlobal(at)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(area, &move);
            QVERIFY2(map->statusBar()->currentMessage().startsWith(want),
                     qPrintable(map->statusBar()->currentMessage() + QLatin1String(" / ") + want));
            QCOMPARE(map->ui().XPos->text(), QString::number(common.x() + cell.x()));
        }
    }

    // A typed shift is read as shown: frame 1 moved down instead leaves the top two rows out.
    UserActions::typeInto(panel.energyPoint(1)->ShiftY, "2");
    QVERIFY2(panel.AlignArea->text().endsWith(QLatin1String(" from column 1, row 2")),
             qPrintable(panel.AlignArea->text()));
    UserActions::typeInto(panel.energyPoint(1)->ShiftY, "-2");

    const QString out = dir.filePath("window.dat");
    emit panel.SaveFSelect->fileDialog()->fileSelected(out);
    click(panel.WriteB);
    QCOMPARE(cropLine(out), cropText(common));
    checkResultRows(out, common, 1e-2);
}
