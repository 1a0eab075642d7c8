// The window's alignment part on its own: energy points, the "Align…" button, the "Aligned"
// box and the crop label in a plain window, no analysis panel. The registration runs on its
// worker while the window keeps answering events, the shifts arrive in the points' fields,
// typed shifts move the maps the calculations read, and what is refused is said.
#include "data/aepoint.h"
#include "panel/panelalignment.h"

#include "tests/driftingstack.h"
#include "tests/useractions.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using UserActions::click;
using UserActions::typeInto;

constexpr int Size = 256;
constexpr int Points = 5;

// The window of the part: the points, the controls and the part wired to them.
struct Window
{
    QWidget window;
    QList<AEPoint*> points;
    QPushButton* align = new QPushButton(QStringLiteral("Align…"), &window);
    QCheckBox* aligned = new QCheckBox(QStringLiteral("Aligned"), &window);
    QLabel* area = new QLabel(&window);
    std::unique_ptr<PanelAlignment> part;
    QStringList messages;

    explicit Window(const QStringList& maps)
    {
        auto* layout = new QVBoxLayout(&window);
        for (const QString& path : maps) {
            auto* p = new AEPoint(&window);
            layout->addWidget(p);
            p->loadData(path);
            p->UseCB->setChecked(true);
            points.append(p);
        }
        for (QWidget* w : {static_cast<QWidget*>(align), static_cast<QWidget*>(aligned),
                           static_cast<QWidget*>(area)})
            layout->addWidget(w);
        part = std::make_unique<PanelAlignment>(&window, points,
                                                PanelAlignment::Controls{align, aligned, area});
        part->threads = [] {
            return 1;
        };
        QObject::connect(part.get(), &PanelAlignment::message,
                         [this](const QString& line) { messages << line; });
    }
};

} // namespace

class TestPanelAlignment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shiftsArriveWhileWindowAnswers();
    void mapsChangedDuringRegistration();
    void closedWhileRegistering();
    void typedShifts_data();
    void typedShifts();
    void changedOnlyWhenAligned();

private:
    QTemporaryDir dir;
    QStringList maps;
};

void TestPanelAlignment::initTestCase()
{
    QVERIFY(dir.isValid());
    maps = drifting::writeStack(dir.path(), "drifted", drifting::Drifts, Size, 0.01, 5);
    QCOMPARE(maps.size(), Points);
}

void TestPanelAlignment::shiftsArriveWhileWindowAnswers()
{
    Window w(maps);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QSignalSpy registered(w.part.get(), &PanelAlignment::registered);
    int ticks = 0;
    int ticksWhileRegistering = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (w.part->registering())
            ++ticksWhileRegistering;
    });
    timer.start(1);

    w.part->alignPoints(drifting::ReferenceMap, true, AlignMode::Pairwise);
    // The call returns at once: nothing registered yet, the progress shown.
    QVERIFY(w.part->registering());
    QCOMPARE(registered.count(), 0);
    QVERIFY(w.points.at(0)->ShiftX->text().isEmpty());
    QVERIFY(w.window.findChild<QProgressDialog*>());
    // The window paints while the worker runs.
    QVERIFY(!w.window.grab().isNull());

    QVERIFY(registered.wait(60000));
    QVERIFY2(ticksWhileRegistering > 0, qPrintable(QString::number(ticks)));
    QVERIFY(!w.part->registering());
    QVERIFY(!w.window.findChild<QProgressDialog*>());
    for (int k = 0; k < Points; ++k) {
        const drifting::Drift d = drifting::Drifts[std::size_t(k)];
        const double dx = w.points.at(k)->ShiftX->text().toDouble();
        const double dy = w.points.at(k)->ShiftY->text().toDouble();
        QVERIFY2(std::abs(dx + d.x) <= 0.1 && std::abs(dy + d.y) <= 0.1,
                 qPrintable(QStringLiteral("point %1: %2, %3").arg(k + 1).arg(dx).arg(dy)));
    }
    QCOMPARE(w.messages.filter(QStringLiteral("Shift at ")).size(), Points);
}

void TestPanelAlignment::mapsChangedDuringRegistration()
{
    Window w(maps);
    QSignalSpy registered(w.part.get(), &PanelAlignment::registered);
    w.part->alignPoints(drifting::ReferenceMap, false, AlignMode::Reference);
    QVERIFY(w.part->registering());
    // Point 1 gets point 2's map while its old one is registered.
    w.points.at(0)->loadData(maps.at(1));
    QVERIFY(registered.wait(60000));
    QCOMPARE(w.messages.last(),
             QStringLiteral("The maps changed during the registration: Align… again."));
    for (const AEPoint* p : std::as_const(w.points))
        QVERIFY(p->ShiftX->text().isEmpty() && p->ShiftY->text().isEmpty());
}

void TestPanelAlignment::closedWhileRegistering()
{
    auto w = std::make_unique<Window>(maps);
    w->part->alignPoints(drifting::ReferenceMap, true, AlignMode::Pairwise);
    QVERIFY(w->part->registering());
    // The window goes with its registration: the worker is stopped and waited for.
    w.reset();
    QTest::qWait(20);
}

void TestPanelAlignment::typedShifts_data()
{
    QTest::addColumn<QString>("dx2");
    QTest::addColumn<QString>("dy2");
    QTest::addColumn<QString>("refusal"); // empty: aligned

    QTest::newRow("none") << "0"
                          << "0"
                          << "";
    // Point 2 moved right by 3 and down by 2: the columns 0–2 and the rows 0–1 of its map are
    // left without pixels.
    QTest::newRow("whole pixels") << "3"
                                  << "2"
                                  << "";
    QTest::newRow("empty") << ""
                           << "1"
                           << "Point 2 has no shift: Align… finds one, or type it in.";
    QTest::newRow("not a number") << "1"
                                  << "x"
                                  << "Point 2: the shift 1, x is not a number.";
}

void TestPanelAlignment::typedShifts()
{
    QFETCH(QString, dx2);
    QFETCH(QString, dy2);
    QFETCH(QString, refusal);
    // Two points of the same map, so that their maps compare pixel by pixel.
    Window w({maps.at(drifting::ReferenceMap), maps.at(drifting::ReferenceMap)});
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    typeInto(w.points.at(0)->ShiftX, QStringLiteral("0"));
    typeInto(w.points.at(0)->ShiftY, QStringLiteral("0"));
    typeInto(w.points.at(1)->ShiftX, dx2);
    typeInto(w.points.at(1)->ShiftY, dy2);
    click(w.aligned);
    QVERIFY(w.aligned->isChecked());
    // Until the part prepares them, the data map shows the point's own map.
    QCOMPARE(w.part->shownMap(1), static_cast<const A2DData*>(w.points.at(1)));

    const bool ok = w.part->prepare();
    QCOMPARE(ok, refusal.isEmpty());
    if (!ok) {
        QCOMPARE(w.messages.last(), refusal);
        QVERIFY(w.area->text().isEmpty());
        QCOMPARE(w.part->calculationMap(1), static_cast<const A2DData*>(w.points.at(1)));
        return;
    }
    const int dx = dx2.toInt();
    const int dy = dy2.toInt();
    // The common area of a map moved by (dx, dy) and one not moved.
    QCOMPARE(w.area->text(), QStringLiteral("%1 x %2 from column %3, row %4")
                                 .arg(Size - dx)
                                 .arg(Size - dy)
                                 .arg(dx)
                                 .arg(dy));
    const A2DData* first = w.part->calculationMap(0);
    const A2DData* second = w.part->calculationMap(1);
    QVERIFY(first != w.points.at(0) && second != w.points.at(1));
    QCOMPARE(w.part->shownMap(1), second);
    QCOMPARE(second->width, Size - dx);
    QCOMPARE(second->height, Size - dy);
    // Both come from one map: the crop of the unmoved one starts at (dx, dy), the moved one's
    // cell (i, j) is the map's own (i, j).
    const A2DData& original = *w.points.at(0);
    for (int j = 0; j < second->height; j += 7) {
        for (int i = 0; i < second->width; i += 5) {
            const qint64 cell = qint64(j) * second->width + i;
            QVERIFY(std::abs(first->muT(cell) - original.muT((j + dy) * Size + i + dx)) < 1e-9);
            QVERIFY(std::abs(second->muT(cell) - original.muT(qint64(j) * Size + i)) < 1e-9);
        }
    }
}

void TestPanelAlignment::changedOnlyWhenAligned()
{
    Window w({maps.at(0), maps.at(1)});
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QSignalSpy changed(w.part.get(), &PanelAlignment::changed);
    typeInto(w.points.at(0)->ShiftX, QStringLiteral("1"));
    QCOMPARE(changed.count(), 0);
    click(w.aligned);
    QCOMPARE(changed.count(), 1);
    typeInto(w.points.at(0)->ShiftX, QStringLiteral("2"));
    QCOMPARE(changed.count(), 2);
    // A new map takes the shift of the old one with it.
    w.points.at(0)->loadData(maps.at(2));
    QVERIFY(w.points.at(0)->ShiftX->text().isEmpty());
}

QTEST_MAIN(TestPanelAlignment)
#include "tst_panelalignment.moc"
