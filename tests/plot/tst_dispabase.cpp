#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/drawtext.h"
#include "plot/markline.h"
#include "plot/marklines.h"
#include "plot/popbase.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStylePainter>
#include <QWheelEvent>
#include <QtTest>

// The owner of a graph panel, drawing as every owner does: margins, its data range, titles,
// a blue plot, the frame.
class Owner : public QObject
{
    Q_OBJECT

public:
    explicit Owner(DispABase* panel)
        : dab(panel)
    {
        // The panel knows its owner through this signal alone. Deleting the Owner cuts the
        // connection, which noOwner relies on.
        connect(dab, &DispABase::draw, this, &Owner::draw);
    }

    DispABase* dab;
    // The four limits can be changed by a test, but they take effect at the next paint whose scale
    // is not fixed.
    double x0 = 0, y0 = 0, x1 = 34, y1 = 25.5; // 10 pixels per unit on a 400 × 300 area
    bool nothing = false;
    // Counts paints, so that popOutAndDock can tell a needed repaint from an endless series.
    int draws = 0;

public slots:
    void draw(QStylePainter* p)
    {
        draws++;
        ChCoord* c = dab->area()->coord();
        if (nothing) {
            // Stands for an owner without data: it also stops the titles configured for the graph
            // from being drawn.
            c->showTitles = false;
            return;
        }
        // The margins come first, since the range is mapped onto the plot area they leave.
        c->applyMargins();
        // Called on every paint, but it has an effect only while the scale is not fixed; otherwise
        // a repaint would undo a zoom or a pan.
        dab->initScale(x0, y0, x1, y1);
        dab->setXYTitle("Energy", "Abs");
        p->fillRect(0, 0, dab->area()->width(), dab->area()->height(), Qt::blue);
        // The frame goes last because it paints the white margins over the fill, which covered the
        // whole area, and puts outline and labels on top.
        dab->area()->drawFrame(p, true);
    }
};

class TestDispABase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void form_data();
    void form();
    void areaDefaults();
    void repaintAppliesOwnerRange();
    void wheelZoom_data();
    void wheelZoom();
    void shiftDragPans();
    void otherDragsDoNothing_data();
    void otherDragsDoNothing();
    void leftPressAndRelease();
    void pickMarker_data();
    void pickMarker();
    void pickWhileActiveEndsOldDrag();
    void dragMarkers();
    void dragStartsAfterDragDistance_data();
    void dragStartsAfterDragDistance();
    void doubleClickMovesNoMarker();
    void nowPosReadout();
    void frameImage();
    void rangeLabels_data();
    void rangeLabels();
    void titlesInGraph_data();
    void titlesInGraph();
    void noOwner();
    void initAndClearScale();
    void setXYTitleInHeader();
    void popOutAndDock();

private:
    DispABase* dab = nullptr;
    DispArea* area = nullptr;
    Owner* owner = nullptr;

    void showPanel();
    // grab renders the widget at once, so this call makes the owner draw before it returns; no
    // event loop is needed.
    QImage areaImage() const { return area->grab().toImage(); }
};

namespace {
QColor at(const QImage& img, int x, int y)
{
    return QColor(img.pixel(x, y));
}

// All three channels have to be dark. The blue fill (blue 255) and the grey outline (150)
// therefore do not count as text.
bool isDark(QRgb c)
{
    return qRed(c) < 128 && qGreen(c) < 128 && qBlue(c) < 128;
}

// Whether rect of img holds a dark (text) pixel.
bool hasInk(const QImage& img, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); y++) {
        for (int x = rect.left(); x <= rect.right(); x++) {
            if (isDark(img.pixel(x, y)))
                return true;
        }
    }
    return false;
}

// A pointer move to pos that is delivered even when the pointer is already there.
void moveTo(QWidget* w, QPoint pos)
{
    // Qt may drop a move to the position the pointer already has, so this one goes one pixel aside
    // first.
    QTest::mouseMove(w, pos + QPoint(1, 1));
    QTest::mouseMove(w, pos);
}

// A double click as the window system delivers it: press, release, double click, release.
// (QTest::mouseDClick alone leaves the button held for later events.)
void doubleClick(QWidget* w, QPoint pos)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
}

// Builds the event by hand: no pixel delta, the turn in the vertical angle delta. It is sent
// straight to the widget, so it is handled before this function returns.
void wheel(QWidget* w, QPoint pos, int delta)
{
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Packs the real range into a rectangle, rx0 and ry0 as its top left and rx1 and ry1 as its bottom
// right. A reversed range simply gives a negative size. The rectangle makes one QCOMPARE check all
// four limits, with Qt's tolerance for doubles.
QRectF range(const ChCoord* c)
{
    return QRectF(QPointF(c->rx0, c->ry0), QPointF(c->rx1, c->ry1));
}
} // namespace

void TestDispABase::init()
{
    dab = new DispABase();
    area = dab->area();
    area->setFixedSize(400, 300);
    // Margins of fixed fractions (10 pixels per unit), for the tests of the mouse; those of
    // the axes switch the labelled axes on again.
    area->labelledAxes = false;
    owner = new Owner(dab);
}

void TestDispABase::cleanup()
{
    // noOwner deletes the owner itself and sets the pointer to null, which delete accepts.
    delete owner;
    delete dab;
}

void TestDispABase::showPanel()
{
    // Settle the window's geometry first, so that it does not move under the test's events.
    dab->layout()->activate();
    dab->adjustSize();
    dab->show();
    QVERIFY(QTest::qWaitForWindowExposed(dab));
    QPoint origin;
    // Waits until the area has kept its screen position for three looks in a row, 5 ms apart. It
    // gives up after 100 rounds, so a window that keeps moving cannot hang the test.
    for (int stable = 0, i = 0; stable < 3 && i < 100; i++) {
        const QPoint now = area->mapToGlobal(QPoint(0, 0));
        stable = now == origin ? stable + 1 : 0;
        origin = now;
        QTest::qWait(5);
    }
    // After this paint the scale is fixed, so ranges given to the owner later are ignored until a
    // double click or clearScale.
    areaImage(); // one repaint: the owner sets margins and range
    QCOMPARE(area->size(), QSize(400, 300));
}

void TestDispABase::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("Title") << "Title"
                           << "TextLabel";
    QTest::newRow("label") << "label"
                           << " x:";
    QTest::newRow("XTitle") << "XTitle"
                            << "x-title";
    QTest::newRow("label_2") << "label_2"
                             << "y:";
    QTest::newRow("YTitle") << "YTitle"
                            << "y-title";
    QTest::newRow("PopDockB") << "PopDockB"
                              << "P/D";
}

void TestDispABase::form()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    // The widgets are looked up by object name, so renaming one in the form breaks this test.
    QWidget* w = dab->findChild<QWidget*>(name);
    QVERIFY(w != nullptr);
    if (auto* l = qobject_cast<QLabel*>(w))
        QCOMPARE(l->text(), text);
    else
        QCOMPARE(qobject_cast<QPushButton*>(w)->text(), text);

    QCOMPARE(dab->objectName(), QString("DispABase"));
    QCOMPARE(dab->windowTitle(), QString("Frame"));
    QCOMPARE(dab->ui().PopDockB->maximumWidth(), 50);
    for (QLineEdit* e : {dab->ui().XPos, dab->ui().YPos}) {
        QVERIFY(e->isReadOnly());
        QVERIFY(e->alignment() & Qt::AlignRight);
        QCOMPARE(e->styleSheet(), QString("background-color: rgb(255, 255, 220);"));
    }
    // Inside the panel the area has its own name; areaDefaults shows the one it has when built
    // alone.
    QCOMPARE(area->objectName(), QString("DispA"));
    QCOMPARE(area->parentWidget(), dab->ui().DispABFrame);
}

void TestDispABase::areaDefaults()
{
    DispArea a;
    QCOMPARE(a.objectName(), QString("DispArea"));
    QCOMPARE(a.windowTitle(), QString("Frame"));
    QCOMPARE(a.size(), QSize(400, 300));
    // Without mouse tracking Qt sends moves only while a button is held, and the position readout
    // would stand still.
    QVERIFY(a.hasMouseTracking());
    QCOMPARE(a.frameShape(), QFrame::StyledPanel);
    QVERIFY(!a.scaleFixed);
    QCOMPARE(a.markLines, nullptr);
    QVERIFY(dab->isDocked());
    QVERIFY(!dab->xTitleInGraph);
    QCOMPARE(dab->popWindow()->size(), QSize(800, 600));
    // The pop window exists from the start, hidden and with its final size; popping out shows it
    // and does not create it.
    QVERIFY(dab->popWindow()->isWindow());
    QVERIFY(!dab->popWindow()->isVisible());
}

void TestDispABase::repaintAppliesOwnerRange()
{
    showPanel();
    const ChCoord* c = area->coord();
    QVERIFY(area->scaleFixed);
    QCOMPARE(range(c), QRectF(QPointF(0, 0), QPointF(34, 25.5)));
    QCOMPARE(c->sx1, 400.0);
    QCOMPARE(c->sy0, 300.0);
    QCOMPARE(c->px0, 40.0);
    QCOMPARE(c->py1, 15.0);
    // The owner's later ranges do not replace the fixed one.
    owner->x1 = 100;
    // The owner passes 100 on this paint, yet rx1 stays at 34.
    areaImage();
    QCOMPARE(c->rx1, 34.0);
}

void TestDispABase::wheelZoom_data()
{
    // A pointer near the left or right edge zooms y alone, near the top or bottom edge x alone. In
    // a corner, where both bands meet, and in the middle both axes zoom.
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("zoomX");
    QTest::addColumn<bool>("zoomY");

    // Plot area x 40 … 380 (bands up to 74 and from 346), y 15 … 270 (bands up to 40.5 and
    // from 244.5).
    QTest::newRow("centre, in") << QPoint(210, 142) << 120 << true << true;
    QTest::newRow("centre, out") << QPoint(210, 142) << -120 << true << true;
    // An eighth of a normal wheel step still zooms by the full factor; the sign of the turn
    // decides, not its size.
    QTest::newRow("small turn out") << QPoint(150, 100) << -15 << true << true;
    QTest::newRow("left band") << QPoint(60, 142) << 120 << false << true;
    QTest::newRow("left margin") << QPoint(10, 142) << 120 << false << true;
    QTest::newRow("right band") << QPoint(370, 100) << -120 << false << true;
    QTest::newRow("bottom band") << QPoint(210, 260) << 120 << true << false;
    QTest::newRow("bottom margin") << QPoint(210, 290) << 120 << true << false;
    QTest::newRow("top band") << QPoint(300, 20) << -120 << true << false;
    QTest::newRow("corner band") << QPoint(60, 260) << 120 << true << true;
    // 40 + 34 = 74 is the first position outside the band, so x zooms too.
    QTest::newRow("inner edge of band") << QPoint(74, 142) << 120 << true << true;
}

void TestDispABase::wheelZoom()
{
    QFETCH(QPoint, pos);
    QFETCH(int, delta);
    QFETCH(bool, zoomX);
    QFETCH(bool, zoomY);

    showPanel();
    const ChCoord* c = area->coord();
    moveTo(area, pos);
    QCOMPARE(area->mouse()->pos, pos);
    // These have to be read before the wheel turns, because the zoom changes the mapping they come
    // from.
    const double cx = c->toRealX(pos.x());
    const double cy = c->toRealY(pos.y());
    // A turn out widens the range by 1.1 and a turn in divides by 1.1, so one step each way
    // returns to the start.
    const double f = delta < 0 ? 1.1 : 1 / 1.1;
    const QRectF before = range(c);
    wheel(area, pos, delta);

    // Moves a limit towards or away from the centre. Zooming 0 … 34 in at 17 gives 17 - 17 / 1.1,
    // about 1.55, and 32.45.
    auto zoomed = [f](double v, double centre) {
        return (v - centre) * f + centre;
    };
    const QRectF expected(QPointF(zoomX ? zoomed(before.left(), cx) : before.left(),
                                  zoomY ? zoomed(before.top(), cy) : before.top()),
                          QPointF(zoomX ? zoomed(before.right(), cx) : before.right(),
                                  zoomY ? zoomed(before.bottom(), cy) : before.bottom()));
    QCOMPARE(range(c), expected);
    // The value under the pointer stays put.
    QCOMPARE(c->toRealX(pos.x()) + 1, cx + 1);
    QCOMPARE(c->toRealY(pos.y()) + 1, cy + 1);
    QVERIFY(area->scaleFixed);

    // A repaint keeps the zoom; a double click gives the owner's range back.
    areaImage();
    QCOMPARE(range(c), expected);
    QSignalSpy dclicked(area, &DispArea::mDClicked);
    QSignalSpy panelDClicked(dab, &DispABase::mDClicked);
    doubleClick(area, QPoint(200, 150));
    QCOMPARE(dclicked.count(), 1);
    QCOMPARE(panelDClicked.count(), 1);
    // The double click only releases the scale. The owner's range returns with the next paint,
    // when initScale is accepted again.
    QVERIFY(!area->scaleFixed);
    areaImage();
    QCOMPARE(range(c), QRectF(QPointF(0, 0), QPointF(34, 25.5)));
}

void TestDispABase::shiftDragPans()
{
    showPanel();
    QSignalSpy pressed(dab, &DispABase::mPressed);
    QSignalSpy dragging(dab, &DispABase::mDragging);
    QSignalSpy released(dab, &DispABase::mReleased);
    QTest::mousePress(area, Qt::LeftButton, Qt::ShiftModifier, QPoint(210, 142));
    QTest::mouseMove(area, QPoint(230, 132));
    // 20 pixels right and 10 up are 2 and 1 units: the data follow the pointer.
    QCOMPARE(range(area->coord()), QRectF(QPointF(-2, -1), QPointF(32, 24.5)));
    // The pan continues from the range of the last move: 10 more pixels take off one more unit in
    // x.
    QTest::mouseMove(area, QPoint(240, 132));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::ShiftModifier, QPoint(240, 132));
    QCOMPARE(range(area->coord()), QRectF(QPointF(-3, -1), QPointF(31, 24.5)));
    // (210 - 40) / 10 = 17 was under the pointer at the press and is still under it, 30 pixels
    // farther right.
    QCOMPARE(area->coord()->toRealX(240), 17.0); // the value first pressed at 210
    // A pan is handled inside the area, so press and drag are not passed on to the panel's users.
    // The release is.
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(dragging.count(), 0);
    QCOMPARE(released.count(), 1);
    // The pan survives repaints.
    areaImage();
    QCOMPARE(area->coord()->rx0, -3.0);
}

void TestDispABase::otherDragsDoNothing_data()
{
    // Button and modifiers travel as int, which spares registering the Qt enum types for the data
    // table.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Control-left") << int(Qt::LeftButton) << int(Qt::ControlModifier);
    QTest::newRow("Alt-left") << int(Qt::LeftButton) << int(Qt::AltModifier);
    QTest::newRow("Shift-Control-left")
        << int(Qt::LeftButton) << int(Qt::ShiftModifier | Qt::ControlModifier);
    QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier);
    QTest::newRow("Shift-right") << int(Qt::RightButton) << int(Qt::ShiftModifier);
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::NoModifier);
}

void TestDispABase::otherDragsDoNothing()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    const auto b = Qt::MouseButton(button);
    const auto mods = Qt::KeyboardModifiers(modifiers);

    QLineEdit edit("20");
    MarkLines set;
    // The marker's position is the number in the line edit; orientation 0 is a vertical line at a
    // real x, 1 a horizontal one at a real y.
    set.addLine(&edit, 0);
    area->markLines = &set;
    showPanel();
    QSignalSpy pressed(dab, &DispABase::mPressed);
    QSignalSpy dragging(dab, &DispABase::mDragging);
    QSignalSpy released(dab, &DispABase::mReleased);
    QSignalSpy nowPos(area, &DispArea::nowPos);
    const QRectF before = range(area->coord());
    // The marker stands at 40 + 20 · 10 = 240, so a plain left press here would pick it.
    QTest::mousePress(area, b, mods, QPoint(240, 142)); // on the marker line at x = 20
    QTest::mouseMove(area, QPoint(260, 120));
    QTest::mouseRelease(area, b, mods, QPoint(260, 120));
    QCOMPARE(range(area->coord()), before);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(dragging.count(), 0);
    QCOMPARE(released.count(), 1);
    QCOMPARE(nowPos.count(), 1); // moves are always reported
    QVERIFY(!set.active);
    QCOMPARE(edit.text(), QString("20"));
}

void TestDispABase::leftPressAndRelease()
{
    showPanel();
    QSignalSpy pressed(dab, &DispABase::mPressed);
    QSignalSpy dragging(dab, &DispABase::mDragging);
    QSignalSpy released(dab, &DispABase::mReleased);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(pressed.count(), 1);
    // The signal carries a pointer to the area's own mouse record, not a copy, so a receiver that
    // keeps it sees later positions as well.
    QCOMPARE(pressed.at(0).at(0).value<MouseC*>(), area->mouse());
    QCOMPARE(area->mouse()->pressPos, QPoint(100, 100));
    QTest::mouseMove(area, QPoint(120, 110));
    QTest::mouseMove(area, QPoint(130, 110));
    QCOMPARE(dragging.count(), 2);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(130, 110));
    QCOMPARE(released.count(), 1);
    QVERIFY(!area->mouse()->pressed);
    // Without Shift a left drag does not pan.
    QCOMPARE(range(area->coord()), QRectF(QPointF(0, 0), QPointF(34, 25.5)));
    // A move without a button is no drag.
    QTest::mouseMove(area, QPoint(150, 110));
    QCOMPARE(dragging.count(), 2);
}

void TestDispABase::pickMarker_data()
{
    QTest::addColumn<QList<QPointF>>("lines"); // (orientation, value) of each line
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("selected");

    // The owner shows the plot area in pixels: screen x and y are the real values.
    const QList<QPointF> vertical{{0, 200}};
    const QList<QPointF> horizontal{{1, 100}};
    // A line is picked at less than 20 screen pixels, so 19 hits and 20 misses.
    QTest::newRow("vertical, 19 right") << vertical << QPoint(219, 50) << 0;
    QTest::newRow("vertical, 20 right") << vertical << QPoint(220, 50) << -1;
    QTest::newRow("vertical, 19 left") << vertical << QPoint(181, 250) << 0;
    QTest::newRow("vertical, 20 left") << vertical << QPoint(180, 250) << -1;
    QTest::newRow("horizontal, 19 below") << horizontal << QPoint(300, 119) << 0;
    QTest::newRow("horizontal, 20 above") << horizontal << QPoint(300, 80) << -1;
    // 7 pixels from the first line and 3 from the second, so index 1. In the tie below both are 5
    // away and the earlier line is kept.
    QTest::newRow("nearest of two") << QList<QPointF>{{0, 200}, {0, 210}} << QPoint(207, 50) << 1;
    QTest::newRow("tie takes the first")
        << QList<QPointF>{{0, 200}, {0, 210}} << QPoint(205, 50) << 0;
    // Distance is taken across each line: 15 in x to the vertical one, 5 in y to the horizontal
    // one.
    QTest::newRow("mixed orientations")
        << QList<QPointF>{{0, 200}, {1, 100}} << QPoint(215, 105) << 1;
    // The line at 395 lies past the plot edge at 380 but can still be picked from 5 pixels away.
    QTest::newRow("outside the range")
        << QList<QPointF>{{0, 1000}, {0, 395}} << QPoint(390, 50) << 1;
    QTest::newRow("no lines") << QList<QPointF>{} << QPoint(200, 50) << -1;
}

void TestDispABase::pickMarker()
{
    QFETCH(QList<QPointF>, lines);
    QFETCH(QPoint, press);
    QFETCH(int, selected);

    owner->x0 = 40;
    owner->y0 = 270;
    owner->x1 = 380;
    owner->y1 = 15;
    MarkLines set;
    QList<QLineEdit*> edits;
    for (const QPointF& l : lines) {
        edits.append(new QLineEdit(QString::number(l.y())));
        set.addLine(edits.last(), int(l.x()));
    }
    area->markLines = &set;
    showPanel();
    QSignalSpy newPos(&set, &MarkLines::newPos);
    QSignalSpy pressed(dab, &DispABase::mPressed);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, press);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(set.active, selected >= 0);
    QCOMPARE(set.selected, selected);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, press);
    // Picked, not dragged: a click moves no line.
    QCOMPARE(newPos.count(), 0);
    for (int i = 0; i < edits.size(); ++i)
        QCOMPARE(edits.at(i)->text(), QString::number(lines.at(i).y()));
    QVERIFY(!set.active);
    QCOMPARE(set.selected, -1);
    qDeleteAll(edits);
}

void TestDispABase::pickWhileActiveEndsOldDrag()
{
    owner->x0 = 40;
    owner->y0 = 270;
    owner->x1 = 380;
    owner->y1 = 15;
    QLineEdit a("100"), b("300");
    MarkLines set;
    set.addLine(&a, 0);
    set.addLine(&b, 0);
    area->markLines = &set;
    showPanel();
    set.active = true; // a drag whose release never arrived
    set.selected = 1;
    QSignalSpy newPos(&set, &MarkLines::newPos);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(105, 100));
    QCOMPARE(newPos.count(), 1);
    QCOMPARE(set.selected, 0);
    // Far from every line: the active drag goes on.
    set.selected = 1;
    // 95 or more pixels from both lines, so nothing is picked and the state of the old drag is
    // left as it was.
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    QCOMPARE(newPos.count(), 1);
    QCOMPARE(set.selected, 1);
    QVERIFY(set.active);
}

void TestDispABase::dragMarkers()
{
    owner->x0 = 40;
    owner->y0 = 270;
    owner->x1 = 380;
    owner->y1 = 15;
    QLineEdit x("200"), y("100");
    MarkLines set;
    set.addLine(&x, 0);
    set.addLine(&y, 1);
    area->markLines = &set;
    showPanel();
    QSignalSpy moving(&set, &MarkLines::moving);
    QSignalSpy newPos(&set, &MarkLines::newPos);
    QSignalSpy dragging(dab, &DispABase::mDragging);

    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(205, 50));
    QTest::mouseMove(area, QPoint(250, 60));
    // The line jumps to the pointer. The 5 pixels between press and line are not kept, or the text
    // would read 245.
    QCOMPARE(x.text(), QString("250"));
    QCOMPARE(y.text(), QString("100"));
    QCOMPARE(moving.count(), 1);
    QCOMPARE(dragging.count(), 1);
    // Not clamped to the shown range.
    QTest::mouseMove(area, QPoint(395, 60));
    QCOMPARE(x.text(), QString("395"));
    // The release carries a position of its own, 260, and moves the line there before newPos is
    // sent. This makes the third moving signal.
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(260, 60));
    QCOMPARE(x.text(), QString("260"));
    QCOMPARE(moving.count(), 3);
    QCOMPARE(newPos.count(), 1);

    // The horizontal line takes real y.
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(100, 110));
    QCOMPARE(set.selected, 1);
    QTest::mouseMove(area, QPoint(100, 150));
    QCOMPARE(y.text(), QString("150"));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
    QCOMPARE(newPos.count(), 2);
    // A release without an active line emits no newPos.
    QCOMPARE(moving.count(), 5); // the release moved it too
    // Both lines, at x 260 and y 150, are more than 20 pixels away from this click.
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(30, 280));
    QCOMPARE(newPos.count(), 2);
    QCOMPARE(moving.count(), 5);
}

void TestDispABase::dragStartsAfterDragDistance_data()
{
    QTest::addColumn<QList<QPoint>>("moves"); // offsets from the press, with the button held
    QTest::addColumn<QString>("value");       // of the line at x = 200 afterwards
    QTest::addColumn<int>("newPos");

    const int d = QApplication::startDragDistance();
    QVERIFY(d > 1);
    QTest::newRow("click") << QList<QPoint>{} << "200" << 0;
    QTest::newRow("jitter below the drag distance")
        << QList<QPoint>{{1, 0}, {d - 1, 0}, {0, -(d - 1)}, {2, 1}} << "200" << 0;
    QTest::newRow("just the drag distance")
        << QList<QPoint>{{d, 0}} << QString::number(205 + d) << 1;
    QTest::newRow("diagonal over the distance")
        << QList<QPoint>{{d / 2 + 1, d / 2 + 1}} << QString::number(205 + d / 2 + 1) << 1;
    // Once dragged, the line follows the pointer, back to the press point too.
    QTest::newRow("out and back") << QList<QPoint>{{3 * d, 0}, {0, 0}} << "205" << 1;
}

void TestDispABase::dragStartsAfterDragDistance()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(QString, value);
    QFETCH(int, newPos);

    owner->x0 = 40;
    owner->y0 = 270;
    owner->x1 = 380;
    owner->y1 = 15;
    QLineEdit x("200");
    MarkLines set;
    set.addLine(&x, 0);
    area->markLines = &set;
    showPanel();
    QSignalSpy released(&set, &MarkLines::newPos);
    const QPoint press(205, 50);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, press);
    QPoint at = press;
    for (const QPoint& m : moves) {
        at = press + m;
        QTest::mouseMove(area, at);
    }
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(x.text(), value);
    QCOMPARE(released.count(), newPos);
    QVERIFY(!set.active);
}

void TestDispABase::doubleClickMovesNoMarker()
{
    owner->x0 = 40;
    owner->y0 = 270;
    owner->x1 = 380;
    owner->y1 = 15;
    QLineEdit x("200");
    MarkLines set;
    set.addLine(&x, 0);
    area->markLines = &set;
    showPanel();
    QSignalSpy moving(&set, &MarkLines::moving);
    QSignalSpy released(&set, &MarkLines::newPos);
    QSignalSpy dClicked(dab, &DispABase::mDClicked);
    // As the window system delivers it, 8 pixels beside the line.
    const QPoint at(208, 50);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(dClicked.count(), 1);
    QCOMPARE(x.text(), QString("200"));
    QCOMPARE(moving.count(), 0);
    QCOMPARE(released.count(), 0);
}

void TestDispABase::nowPosReadout()
{
    showPanel();
    QSignalSpy nowPos(area, &DispArea::nowPos);
    QTest::mouseMove(area, QPoint(123, 77));
    QCOMPARE(nowPos.count(), 1);
    const double rx = area->coord()->toRealX(123);
    const double ry = area->coord()->toRealY(77);
    QCOMPARE(nowPos.at(0).at(0).toDouble(), rx);
    QCOMPARE(nowPos.at(0).at(1).toDouble(), ry);
    QCOMPARE(dab->ui().XPos->text(), QString::number(rx, 'g', 6));
    QCOMPARE(dab->ui().YPos->text(), QString::number(ry, 'g', 6));
    // (123 - 40) / 10 = 8.3 and (270 - 77) / 10 = 19.3.
    QCOMPARE(dab->ui().XPos->text(), QString("8.3"));
    QCOMPARE(dab->ui().YPos->text(), QString("19.3"));
    // With the cursor at the start a number too long for the field shows its leading digits, not
    // its tail.
    QCOMPARE(dab->ui().XPos->cursorPosition(), 0);
    QCOMPARE(dab->ui().YPos->cursorPosition(), 0);
}

namespace {
// The plot area the fitted margins leave in the 400 × 300 area: the bottom one a tick, three
// gaps and a line of the font (and a title row), the left one the widest y label with a tick
// and two gaps (and a title column); right and top stay 5 % of the area.
QRect expectedPlot(const DispArea* area, bool titles)
{
    const QFontMetrics fm(area->font());
    const int fh = fm.height();
    const int titleRow = titles ? fh + 2 : 0;
    int widest = 0;
    for (const double v : area->yTicks())
        widest = std::max(widest, fm.horizontalAdvance(area->yLabel(v)));
    const int left = 2 + titleRow + widest + 2 + 4;
    const int bottom = 300 - (4 + 2 + fh + 2 + titleRow);
    return QRect(QPoint(left, 15), QPoint(380, bottom));
}

// The ticks the rule gives for lo … hi with maxTicks: multiples of
// nice(nice(|hi − lo|, up) / (maxTicks − 1), round), written out here as in Heckbert's
// "Nice numbers for graph labels".
QVector<double> ruleTicks(double lo, double hi, int maxTicks)
{
    auto nice = [](double x, bool round) {
        const double p = std::pow(10.0, std::floor(std::log10(x)));
        const double f = x / p;
        if (round)
            return (f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10) * p;
        return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * p;
    };
    const double step = nice(nice(hi - lo, false) / (maxTicks - 1), true);
    QVector<double> t;
    for (double k = std::ceil(lo / step); k * step <= hi + 1e-9 * step; k += 1)
        t.append(k * step);
    return t;
}

void compareTicks(const QVector<double>& got, const QVector<double>& expected)
{
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i)
        QVERIFY(std::abs(got.at(i) - expected.at(i)) <= 1e-9 * std::abs(expected.last()));
}
} // namespace

void TestDispABase::frameImage()
{
    area->labelledAxes = true;
    showPanel();
    const QImage img = areaImage();
    const QColor grey(150, 150, 150);
    const QRect plot = expectedPlot(area, false);
    const ChCoord* c = area->coord();
    QCOMPARE(c->px0, double(plot.left()));
    QCOMPARE(c->py0, double(plot.bottom()));
    const int l = plot.left(), r = plot.right(), t = plot.top(), b = plot.bottom();
    const int mx = (l + r) / 2, my = (t + b) / 2;
    // The outline lies on the plot-area edges.
    for (const QPoint& p :
         {QPoint(l, t), QPoint(r, t), QPoint(l, b), QPoint(r, b), QPoint(mx + 5, t),
          QPoint(mx + 5, b), QPoint(l, my + 3), QPoint(r, my + 3)})
        QCOMPARE(at(img, p.x(), p.y()), grey);
    // Inside, the owner's drawing; outside, white margins over it.
    for (const QPoint& p : {QPoint(l + 1, t + 1), QPoint(r - 1, b - 1), QPoint(mx, my)})
        QCOMPARE(at(img, p.x(), p.y()), QColor(Qt::blue));
    for (const QPoint& p : {QPoint(0, 0), QPoint(210, t - 1), QPoint(r + 1, my), QPoint(399, 299)})
        QCOMPARE(at(img, p.x(), p.y()), QColor(Qt::white));

    // Ticks at round numbers: the rule's, with as many as the spacing allows (x: about four
    // text heights apart, y: two and a half).
    const int fh = QFontMetrics(area->font()).height();
    compareTicks(area->xTicks(),
                 ruleTicks(0, 34, 1 + int((r - l) / (DispArea::XTickStartRows * fh))));
    compareTicks(area->yTicks(), ruleTicks(0, 25.5, 1 + int((b - t) / (DispArea::YTickRows * fh))));
    QVERIFY(area->xTicks().size() >= 3);
    QVERIFY(area->yTicks().size() >= 2);
    // Each a black mark of 4 pixels outside the plot area at its value's pixel, nothing
    // between them.
    for (const double v : area->xTicks()) {
        const int x = ChCoord::truncPixel(c->toScreenX(v));
        for (int y = b + 1; y <= b + 4; ++y)
            QCOMPARE(at(img, x, y), QColor(Qt::black));
        QCOMPARE(at(img, x, b + 5), QColor(Qt::white));
        if (x + 3 < r)
            QCOMPARE(at(img, x + 3, b + 2), QColor(Qt::white));
    }
    for (const double v : area->yTicks()) {
        const int y = ChCoord::truncPixel(c->toScreenY(v));
        for (int x = l - 4; x <= l - 1; ++x)
            QCOMPARE(at(img, x, y), QColor(Qt::black));
        if (y - 3 > t)
            QCOMPARE(at(img, l - 2, y - 3), QColor(Qt::white));
    }
}

void TestDispABase::rangeLabels_data()
{
    QTest::addColumn<double>("ry1");
    QTest::addColumn<double>("rx1");

    QTest::newRow("long numbers") << 12345.6 << 1234567.0;
    QTest::newRow("small negative") << -0.000123 << -0.000123;
    QTest::newRow("tiny") << 1.35627e-05 << 2.5e-7;
    QTest::newRow("short") << 2.5 << 7100.0;
}

void TestDispABase::rangeLabels()
{
    area->labelledAxes = true;
    QFETCH(double, ry1);
    QFETCH(double, rx1);

    owner->y1 = ry1;
    owner->x1 = rx1;
    showPanel();
    const QImage img = areaImage();
    const ChCoord* c = area->coord();
    const QFontMetrics fm(area->font());
    const int fh = fm.height();
    const int plotLeft = ChCoord::truncPixel(c->px0);
    const int plotBottom = ChCoord::truncPixel(c->py0);

    // Every label a whole number: read back it is its tick's value.
    for (const double v : area->xTicks())
        QCOMPARE(area->xLabel(v).toDouble(), v);
    for (const double v : area->yTicks())
        QCOMPARE(area->yLabel(v).toDouble(), v);

    // The labels drawn by hand in the area's font (the application's) at their places: y
    // right-aligned 6 pixels left of the plot area and centred on the tick, x centred under
    // the tick, 6 pixels below the plot area.
    QImage expected(img.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter p(&expected);
    p.setPen(Qt::black);
    p.setFont(QApplication::font());
    QRegion boxes;
    for (const double v : area->yTicks()) {
        const QString text = area->yLabel(v);
        const int w = fm.horizontalAdvance(text);
        const int y = std::max(0, ChCoord::truncPixel(c->toScreenY(v)) - fh / 2);
        const QRect box(plotLeft - 6 - w, std::min(y, 300 - fh), w, fh);
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
        boxes += box;
    }
    for (const double v : area->xTicks()) {
        const QString text = area->xLabel(v);
        const int w = fm.horizontalAdvance(text);
        const int x = ChCoord::truncPixel(c->toScreenX(v)) - w / 2;
        const QRect box(std::max(0, std::min(x, 400 - w)), plotBottom + 6, w, fh);
        p.drawText(box, Qt::AlignCenter, text);
        boxes += box;
    }
    p.end();
    const QImage shown = img.convertToFormat(QImage::Format_RGB32);
    for (const QRect& box : boxes)
        QCOMPARE(shown.copy(box), expected.copy(box));

    // The text as high as the platform's font makes it: the ink of a y label spans the
    // digits' height of the application font.
    const double v = area->yTicks().last();
    const QString text = area->yLabel(v);
    const int w = fm.horizontalAdvance(text);
    const int y = ChCoord::truncPixel(c->toScreenY(v));
    int top = 300, bottom = -1;
    for (int yy = std::max(0, y - fh); yy < std::min(300, y + fh); ++yy) {
        if (hasInk(img, QRect(plotLeft - 6 - w, yy, w, 1))) {
            top = std::min(top, yy);
            bottom = std::max(bottom, yy);
        }
    }
    const int ink = bottom - top + 1;
    const int digits = fm.tightBoundingRect(text).height();
    QVERIFY2(std::abs(ink - digits) <= 2, qPrintable(QString("%1 %2").arg(ink).arg(digits)));
    QVERIFY(QFontInfo(QApplication::font()).pixelSize() >= 9);
}

void TestDispABase::titlesInGraph_data()
{
    QTest::addColumn<bool>("inGraph");
    QTest::addColumn<bool>("ownerHasNothing");

    QTest::newRow("in graph") << true << false;
    QTest::newRow("in header") << false << false;
    QTest::newRow("in graph, nothing to show") << true << true;
}

void TestDispABase::titlesInGraph()
{
    area->labelledAxes = true;
    QFETCH(bool, inGraph);
    QFETCH(bool, ownerHasNothing);

    dab->xTitleInGraph = inGraph;
    dab->yTitleInGraph = inGraph;
    owner->nothing = ownerHasNothing;
    showPanel();
    const QImage img = areaImage();
    const bool drawn = inGraph && !ownerHasNothing;
    const int fh = QFontMetrics(area->font()).height();
    if (drawn) {
        // The margins hold a row and a column for the titles.
        const QRect plot = expectedPlot(area, true);
        QCOMPARE(area->coord()->px0, double(plot.left()));
        QCOMPARE(area->coord()->py0, double(plot.bottom()));
    }
    if (drawn) {
        // x title centred in the bottom row, y title upward in the left column, both in the
        // middle of the plot area.
        QVERIFY(hasInk(img, QRect(170, 300 - 2 - fh, 60, fh)));
        QVERIFY(hasInk(img, QRect(2, 110, fh, 80)));
    } else if (ownerHasNothing) {
        QVERIFY(!hasInk(img, img.rect()));
    } else {
        // Nothing below the x labels.
        const int below = ChCoord::truncPixel(area->coord()->py0) + 6 + fh;
        QVERIFY(below < 300);
        QVERIFY(!hasInk(img, QRect(0, below, 400, 300 - below)));
    }
    if (!ownerHasNothing) {
        QCOMPARE(dab->ui().XTitle->text(), inGraph ? QString() : QString("Energy"));
        QCOMPARE(dab->ui().YTitle->text(), inGraph ? QString() : QString("Abs"));
    }
}

void TestDispABase::noOwner()
{
    delete owner;
    owner = nullptr;
    dab->yTitleInGraph = true;
    dab->setXYTitle("", "Counts");
    showPanel();
    const QImage img = areaImage();
    // No margins, outline or labels: the window is the whole widget and nobody draws.
    const QColor background = at(img, 200, 150);
    QVERIFY(background != QColor(150, 150, 150));
    QCOMPARE(at(img, 40, 150), background);
    QCOMPARE(at(img, 200, 15), background);
    // The title configured for the graph still appears, in its column at the left edge.
    const int fh = QFontMetrics(area->font()).height();
    QVERIFY(!hasInk(img, QRect(0, 0, 2, 300)));
    QVERIFY(!hasInk(img, QRect(2 + fh, 0, 398 - fh, 300)));
    QVERIFY(hasInk(img, QRect(2, 0, fh, 300)));
    QVERIFY(area->coord()->showTitles);
    QCOMPARE(range(area->coord()), QRectF(QPointF(0, 0), QPointF(1, 1)));
}

void TestDispABase::initAndClearScale()
{
    dab->initScale(1, 2, 3, 4);
    QVERIFY(area->scaleFixed);
    // Until the user zooms, the range follows the owner's data.
    dab->initScale(5, 6, 7, 8);
    QCOMPARE(range(area->coord()), QRectF(QPointF(5, 6), QPointF(7, 8)));
    // A zoom with the wheel survives the owner's next ranges.
    QTest::mouseMove(area, area->rect().center());
    wheel(area, area->rect().center(), 120);
    const QRectF zoomed = range(area->coord());
    QVERIFY(zoomed != QRectF(QPointF(5, 6), QPointF(7, 8)));
    dab->initScale(1, 2, 3, 4);
    QCOMPARE(range(area->coord()), zoomed);
    dab->clearScale();
    QVERIFY(!area->scaleFixed);
    dab->initScale(5, 6, 7, 8);
    QCOMPARE(range(area->coord()), QRectF(QPointF(5, 6), QPointF(7, 8)));
}

void TestDispABase::setXYTitleInHeader()
{
    dab->setXYTitle("E (eV)", "mu t");
    QCOMPARE(dab->ui().XTitle->text(), QString("E (eV)"));
    QCOMPARE(dab->ui().YTitle->text(), QString("mu t"));
    // The flag alone does not touch the label; the header is emptied by the next setXYTitle.
    dab->yTitleInGraph = true;
    dab->setXYTitle("E (eV)", "mu t");
    QCOMPARE(dab->ui().XTitle->text(), QString("E (eV)"));
    QCOMPARE(dab->ui().YTitle->text(), QString());
}

void TestDispABase::popOutAndDock()
{
    showPanel();
    QFrame* frame = dab->ui().DispABFrame;
    PopBase* pop = dab->popWindow();
    // Titled after the panel at the moment it pops out.
    dab->title()->setText(QStringLiteral("Muts"));
    QTest::mouseClick(dab->ui().PopDockB, Qt::LeftButton);
    QVERIFY(!dab->isDocked());
    QVERIFY(QTest::qWaitForWindowExposed(pop));
    QCOMPARE(pop->windowTitle(), QStringLiteral("zela – Muts"));
    QCOMPARE(frame->parentWidget(), pop);
    // 800 × 600, or less where the screen is smaller.
    QVERIFY(pop->width() <= 800 && pop->height() <= 600);
    QVERIFY(pop->width() == 800 ||
            pop->frameGeometry().width() <= pop->screen()->availableGeometry().width());
    QVERIFY(pop->height() == 600 ||
            pop->frameGeometry().height() <= pop->screen()->availableGeometry().height());
    QCOMPARE(pop->popLayout()->indexOf(frame), 0);
    QTest::qWait(50);

    // Painting the popped frame does not schedule itself again and again.
    owner->draws = 0;
    QTest::qWait(300);
    QVERIFY2(owner->draws <= 2, qPrintable(QString::number(owner->draws)));
    // The owner's repaint of the panel reaches the popped frame.
    owner->draws = 0;
    dab->update();
    QTRY_VERIFY(owner->draws >= 1);

    // The P/D button docks back, and so does closing the pop window.
    QTest::mouseClick(dab->ui().PopDockB, Qt::LeftButton);
    QVERIFY(dab->isDocked());
    QVERIFY(!pop->isVisible());
    QCOMPARE(frame->parentWidget(), dab);
    QTest::mouseClick(dab->ui().PopDockB, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(pop));
    QSignalSpy closed(pop, &PopBase::closed);
    QVERIFY(pop->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(dab->isDocked());
    QVERIFY(!pop->isVisible());
    QCOMPARE(frame->parentWidget(), dab);
    int row, column, rowSpan, columnSpan;
    dab->ui().gridLayout->getItemPosition(dab->ui().gridLayout->indexOf(frame), &row, &column,
                                          &rowSpan, &columnSpan);
    QCOMPARE(row, 1);
    QCOMPARE(column, 0);
    // The graph is back in place and painted by its owner.
    owner->draws = 0;
    const QImage img = areaImage();
    QCOMPARE(owner->draws, 1);
    QCOMPARE(at(img, 40, 142), QColor(150, 150, 150));
}

// Creates the QApplication that widgets need. The .moc file is included below because the Q_OBJECT
// classes are defined in this source file and not in a header.
QTEST_MAIN(TestDispABase)
#include "tst_dispabase.moc"
