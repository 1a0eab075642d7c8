// Each map window on its own: its colour table chosen in its status bar, the value scale
// beside its colour bar, and the cell under the pointer in its status bar.
#include "calc/resultmap.h"
#include "panel/fourps.h"
#include "plot/barscale.h"
#include "plot/cbar.h"
#include "plot/chcoord.h"
#include "plot/colortablechoice.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "session/analysissession.h"
#include "stack/colortable.h"

#include "tests/calc/panelfixture.h"
#include "tests/stack/readback.h"
#include "tests/useractions.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using fixture::Panel;
using UserActions::click;

const double NaN = std::numeric_limits<double>::quiet_NaN();
const int ValenceMap = ResultMap::ValueCount - 2;

// A result of columns × rows cells, the valence map holding values, shown in the result map
// window.
DispMBase* showResult(Panel& panel, int columns, int rows, const QList<double>& values)
{
    panel->show();
    if (!QTest::qWaitForWindowExposed(panel.get()))
        return nullptr;
    ResultMap& r = panel->results();
    r.clear();
    r.valid = true;
    r.resize(columns, rows, true);
    for (qint64 i = 0; i < qint64(columns) * rows; ++i)
        r.values[ValenceMap][i] = values.value(int(i), 0.0);
    click(panel->MapValence);
    click(panel->ShowMap);
    DispMBase* map = panel->resultMapPanel();
    if (!QTest::qWaitForWindowExposed(map))
        return nullptr;
    return map;
}

QPoint cellCentre(const ChCoord* cc, int c, int r)
{
    return QPoint(ChCoord::truncPixel(cc->toScreenX(c + 0.5)),
                  ChCoord::truncPixel(cc->toScreenY(r + 0.5)));
}

// The 8-bit colour of a published channel value 0 … 1.
int byte(double v)
{
    return int(std::lround(255 * v));
}

} // namespace

class TestMapWindow : public QObject
{
    Q_OBJECT

private slots:
    void tableChosenInTheWindow_data();
    void tableChosenInTheWindow();
    void eachWindowItsTable();
    void tablesKeptInTheAnalysis();
    void scaleTicks_data();
    void scaleTicks();
    void scalePainted();
    void statusBarReadsTheCell_data();
    void statusBarReadsTheCell();
};

void TestMapWindow::tableChosenInTheWindow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count"); // the table's entries
    // The colours of its first, middle (count / 2) and last entries, and of a cell without a
    // value.
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("middle");
    QTest::addColumn<QColor>("last");
    QTest::addColumn<QColor>("none");

    const QColor grey(187, 187, 187), green(0, 160, 0);
    // viridis and magma: matplotlib's _cm_listed.py entries 0, 128 and 255.
    QTest::newRow("viridis") << 12 << 256
                             << QColor(byte(0.267004), byte(0.004874), byte(0.329415))
                             << QColor(byte(0.127568), byte(0.566949), byte(0.550556))
                             << QColor(byte(0.993248), byte(0.906157), byte(0.143936)) << grey;
    QTest::newRow("magma") << 13 << 256 << QColor(byte(0.001462), byte(0.000466), byte(0.013866))
                           << QColor(byte(0.716387), byte(0.214982), byte(0.475290))
                           << QColor(byte(0.987053), byte(0.991438), byte(0.749504)) << green;
    QTest::newRow("grey") << 14 << 256 << QColor(0, 0, 0) << QColor(128, 128, 128)
                          << QColor(255, 255, 255) << green;
    // Blue to white (entry 255), then white (256) to red.
    QTest::newRow("blue-white-red") << 15 << 512 << QColor(0, 0, 255) << QColor(255, 255, 255)
                                    << QColor(255, 0, 0) << green;
    // Black, red (256), yellow (512), white; entry 384 is half way from red to yellow.
    QTest::newRow("black-red-yellow-white")
        << 0 << 768 << QColor(0, 0, 0) << QColor(255, 128, 0) << QColor(255, 255, 255) << grey;
}

// Chosen with the keys in the window's own list, the map's cells take the table's colours.
void TestMapWindow::tableChosenInTheWindow()
{
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(QColor, first);
    QFETCH(QColor, middle);
    QFETCH(QColor, last);
    QFETCH(QColor, none);

    Panel panel;
    // Over the range 0 … count, value i + 0.5 falls on entry i.
    const QList<double> values{0.5, count / 2 + 0.5, count - 0.5, NaN};
    DispMBase* map = showResult(panel, 4, 1, values);
    QVERIFY(map);
    map->setZRange(0, count);
    ColorTableChoice* choice = map->tableChoice();
    QVERIFY(map->statusBar()->isAncestorOf(choice) && choice->isVisible());
    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_Home);
    for (int i = 0; i < type; ++i)
        QTest::keyClick(choice, Qt::Key_Down);
    QCOMPARE(choice->currentIndex(), type);
    QCOMPARE(map->colorBar()->count, count);

    DispArea* area = map->area();
    const QImage img = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const ChCoord* cc = area->coord();
    const QColor want[] = {first, middle, last, none};
    for (int c = 0; c < 4; ++c)
        QCOMPARE(QColor(img.pixel(cellCentre(cc, c, 0))), want[c]);
    QCOMPARE(*map->colorBar()->table.first(), first);
    QCOMPARE(*map->colorBar()->table.last(), last);

    // "Save image…" writes the cells in the same colours: cells of 512 pixels for one row.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("shown.png"));
    click(map->ui().SaveImageB);
    QFileDialog* dialog = map->imageDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QTest::keyClicks(name, saved);
    // The button rather than Return, which the name's completion list may take.
    click(UserActions::dialogButton(dialog, QDialogButtonBox::Save));
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(QFile::exists(saved));
    readback::Picture png;
    QVERIFY(readback::readPng(saved, png));
    QVERIFY(png.width >= 4 * 512 && png.height >= 512);
    for (int c = 0; c < 4; ++c) {
        const Rgb p = png.at(512 * c + 256, 256);
        QCOMPARE(QColor(p.r, p.g, p.b), want[c]);
    }
}

// The result map and the data map keep a table each.
void TestMapWindow::eachWindowItsTable()
{
    Panel panel;
    DispMBase* result = panel->resultMapPanel();
    DispMBase* data = panel->dataMapPanel();
    result->tableChoice()->choose(ColorTable::Viridis);
    data->tableChoice()->choose(ColorTable::Grey);
    QCOMPARE(result->colorBar()->type, int(ColorTable::Viridis));
    QCOMPARE(data->colorBar()->type, int(ColorTable::Grey));
    QCOMPARE(result->tableChoice()->currentIndex(), int(ColorTable::Viridis));
    QCOMPARE(data->tableChoice()->currentIndex(), int(ColorTable::Grey));
    QCOMPARE(*data->colorBar()->table.at(200), QColor(200, 200, 200));
}

// The two windows' tables go into the analysis file and come back with it; a file written
// before the tables were kept opens with the first table.
void TestMapWindow::tablesKeptInTheAnalysis()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tables.zela"));
    {
        Panel panel;
        panel->resultMapPanel()->tableChoice()->choose(ColorTable::Magma);
        panel->dataMapPanel()->tableChoice()->choose(ColorTable::BlueWhiteRed);
        QString error;
        QVERIFY2(panel->analysis().save(path, error), qPrintable(error));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    QJsonObject window = root.value(QStringLiteral("window")).toObject();
    QCOMPARE(window.value(QStringLiteral("resultMapTable")).toInt(), int(ColorTable::Magma));
    QCOMPARE(window.value(QStringLiteral("dataMapTable")).toInt(), int(ColorTable::BlueWhiteRed));

    AnalysisSession a;
    QString error;
    QVERIFY2(AnalysisSession::open(path, a, error), qPrintable(error));
    Panel opened;
    opened->openAnalysis(a);
    QCOMPARE(opened->resultMapPanel()->colorBar()->type, int(ColorTable::Magma));
    QCOMPARE(opened->dataMapPanel()->tableChoice()->currentIndex(), int(ColorTable::BlueWhiteRed));
    QCOMPARE(opened->dataMapPanel()->colorBar()->count, 512);

    window.remove(QStringLiteral("resultMapTable"));
    window.remove(QStringLiteral("dataMapTable"));
    root.insert(QStringLiteral("window"), window);
    QVERIFY(AnalysisSession::fromJson(QJsonDocument(root).toJson(), path, a, error));
    opened->openAnalysis(a);
    QCOMPARE(opened->resultMapPanel()->colorBar()->type, 0);
    QCOMPARE(opened->dataMapPanel()->colorBar()->type, 0);
}

void TestMapWindow::scaleTicks_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("most");
    QTest::addColumn<double>("step");  // 0: none
    QTest::addColumn<double>("first"); // multiples of step from first
    QTest::addColumn<int>("count");

    // Steps of 1, 2 or 5 times a power of ten, the finest that gives at most `most` ticks.
    QTest::newRow("0…1, 6") << 0.0 << 1.0 << 6 << 0.2 << 0.0 << 6;
    QTest::newRow("0…1, 11") << 0.0 << 1.0 << 11 << 0.1 << 0.0 << 11;
    QTest::newRow("2…3.25, 5") << 2.0 << 3.25 << 5 << 0.5 << 2.0 << 3;
    QTest::newRow("ends reversed") << 3.25 << 2.0 << 5 << 0.5 << 2.0 << 3;
    QTest::newRow("small numbers") << -6.7e-5 << 1.3e-5 << 5 << 2e-5 << -6e-5 << 4;
    QTest::newRow("large numbers") << 1234.0 << 98765.0 << 4 << 20000.0 << 20000.0 << 4;
    QTest::newRow("across zero") << -0.35 << 0.45 << 8 << 0.1 << -0.3 << 8;
    QTest::newRow("one value") << 2.0 << 2.0 << 5 << 0.0 << 2.0 << 1;
    QTest::newRow("no number") << NaN << 1.0 << 5 << 0.0 << 0.0 << 0;
}

void TestMapWindow::scaleTicks()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, most);
    QFETCH(double, step);
    QFETCH(double, first);
    QFETCH(int, count);

    const QList<double> t = BarScale::ticks(lo, hi, most);
    QCOMPARE(t.size(), count);
    for (int i = 0; i < count; ++i) {
        const double want = first + i * step;
        QVERIFY2(std::abs(t.at(i) - want) <= 1e-9 * std::max(std::abs(step), 1e-300) ||
                     t.at(i) == want,
                 qPrintable(QStringLiteral("%1: %2").arg(i).arg(t.at(i), 0, 'g', 17)));
    }
    // Zero reads as zero, not as a remainder of the step's arithmetic.
    if (lo <= 0 && hi >= 0 && count > 1)
        QVERIFY(t.contains(0.0));
}

// The scale beside the bar has a tick at each round value's row and none between, and a label.
void TestMapWindow::scalePainted()
{
    Panel panel;
    DispMBase* map = showResult(panel, 2, 2, {0, 1, 2, 3});
    QVERIFY(map);
    map->setZRange(0, 1);
    BarScale* scale = map->barScale();
    cBar* bar = map->colorBar();
    QVERIFY(scale->isVisible());
    // Beside the bar, as high as it.
    QCOMPARE(scale->mapTo(map, QPoint(0, 0)).y(), bar->mapTo(map, QPoint(0, 0)).y());
    QCOMPARE(scale->height(), bar->height());
    const QList<double> ticks = scale->shownTicks();
    QVERIFY(ticks.size() >= 3);
    const QImage img = scale->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = img.pixel(img.width() - 1, 0);
    QList<int> rows;
    for (const double t : ticks) // zmin at the bottom row, zmax at the top row
        rows.append(int(std::lround((1.0 - t) * (scale->height() - 1))));
    for (int y = 0; y < img.height(); ++y) {
        const bool tick = img.pixel(1, y) != background;
        QVERIFY2(tick == rows.contains(y), qPrintable(QString::number(y)));
    }
    // Each tick has its label to its right.
    for (const int y : rows) {
        bool text = false;
        for (int x = BarScale::TickLength + 1; x < img.width() && !text; ++x)
            text = img.pixel(x, std::clamp(y, 4, img.height() - 5)) != background;
        QVERIFY2(text, qPrintable(QString::number(y)));
    }
}

void TestMapWindow::statusBarReadsTheCell_data()
{
    QTest::addColumn<int>("imageRows"); // 0: the map's own rows
    QTest::addColumn<QString>("text");

    // Cell (2, 1) holds 2 + 0.25 · (1 · 3 + 2) = 3.25.
    QTest::newRow("map rows") << 0 << "Result Map: x 2, y 1: 3.25";
    // A stack's map: its row 1 of 2 is the image's row 0 from the top.
    QTest::newRow("image rows") << 2 << "Result Map: x 2, y 0: 3.25";
}

// The map window's own status bar names the cell under the pointer and its value.
void TestMapWindow::statusBarReadsTheCell()
{
    QFETCH(int, imageRows);
    QFETCH(QString, text);

    Panel panel;
    QList<double> values;
    for (int i = 0; i < 6; ++i)
        values.append(2.0 + 0.25 * i);
    DispMBase* map = showResult(panel, 3, 2, values);
    QVERIFY(map);
    map->setImageRows(imageRows);
    DispArea* area = map->area();
    area->grab();
    const ChCoord* cc = area->coord();
    QVERIFY(map->statusBar()->isVisible());
    const auto moveTo = [area](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(area->mapToGlobal(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
    };
    moveTo(cellCentre(cc, 2, 1));
    QCOMPARE(map->statusBar()->currentMessage(), text);
    // Beside the map (the map is wider than high here): nothing to read.
    moveTo(QPoint(1, 1));
    QCOMPARE(map->statusBar()->currentMessage(), QString());
}

QTEST_MAIN(TestMapWindow)
#include "tst_mapwindow.moc"
