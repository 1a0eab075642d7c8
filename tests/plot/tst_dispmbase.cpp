/*
 * Exercises a map panel as its user and its owner would. A fresh panel and a small owner object
 * are built before each test function and each data row; the owner answers the panel's draw signal
 * by filling the area with the colour of one value. The tests then send mouse and key events to
 * the area, the bar, the edits and the button, and compare signal counts, texts and pixels. Tests
 * that send events to the area or the edits show the panel first through a helper that waits until
 * it has stopped moving.
 */
#include "plot/cbar.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "plot/popbase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStylePainter>
#include <QFontMetrics>
#include <QtTest>

// The owner of a map panel: one map value over the whole area, in the bar's colour.
class MapOwner : public QObject
{
    Q_OBJECT

public:
    explicit MapOwner(DispMBase* panel)
        : dmb(panel)
    {
        // The panel does no map painting of its own here: a paint of the area arrives as this
        // signal, and without the connection the centre pixel would not show the bar's colour.
        connect(dmb, &DispMBase::draw, this, &MapOwner::draw);
    }

    DispMBase* dmb;
    double value = 0.75;
    // Counts paints. Tests set it to 0 before an action and wait for it to rise, which proves that
    // the action itself caused a repaint.
    int draws = 0;

public slots:
    void draw(QStylePainter* p)
    {
        draws++;
        DispArea* a = dmb->area();
        // Repeated in each paint, so the area has the range 0 … 10 on both axes as soon as it was
        // drawn once. nowPosRelayed relies on that.
        dmb->initScale(0, 0, 10, 10);
        p->fillRect(0, 0, a->width(), a->height(), *dmb->colorBar()->colorAt(value));
    }
};

class TestDispMBase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void form_data();
    void form();
    void setZRange_data();
    void setZRange();
    void editZRange();
    void nowPosRelayed();
    void mouseRelayed();
    void selectionRelayed_data();
    void selectionRelayed();
    void escapeRelayed();
    void barDragRecoloursMap();
    void popOutAndDock();

private:
    DispMBase* dmb = nullptr;
    MapOwner* owner = nullptr;

    void showPanel();
};

namespace {
// Sends the events in the order a real double click has them: press, release, double click,
// release. mouseDClick on a widget delivers just the double-click event, so the click before it
// and the release after it are added here. A listener therefore sees one press, two releases and
// one double click.
void doubleClick(QWidget* w, QPoint pos)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
}

// Reads the middle pixel by the image's own size, so a scaled screen does not shift it. grab()
// paints the widget, which would hide a missing repaint; callers that test for a repaint wait for
// owner->draws first and call this afterwards.
QColor centre(QWidget* w)
{
    const QImage img = w->grab().toImage();
    return QColor(img.pixel(img.width() / 2, img.height() / 2));
}
} // namespace

void TestDispMBase::init()
{
    dmb = new DispMBase();
    owner = new MapOwner(dmb);
}

// The owner goes first: its connection ends with it, so no draw can reach it while the panel is
// being destroyed.
void TestDispMBase::cleanup()
{
    delete owner;
    delete dmb;
}

// Lays out and shows the panel, then waits for it to come to rest. A window manager may still move
// a window after it is exposed, and mouse events with global positions computed before the move
// would miss their target.
void TestDispMBase::showPanel()
{
    dmb->layout()->activate();
    dmb->show();
    QVERIFY(QTest::qWaitForWindowExposed(dmb));
    QPoint origin;
    // Ends after three checks in a row without movement. With the positions A, B, B, B, B the
    // counter runs 0, 0, 1, 2, 3 and the loop stops after the fifth round. The cap of 100 rounds
    // lets the test go on even if the window does not settle.
    for (int stable = 0, i = 0; stable < 3 && i < 100; i++) {
        const QPoint now = dmb->area()->mapToGlobal(QPoint(0, 0));
        stable = now == origin ? stable + 1 : 0;
        origin = now;
        QTest::qWait(5);
    }
}

void TestDispMBase::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("Title") << "Title"
                           << "TextLabel";
    QTest::newRow("label") << "label"
                           << "  x:";
    QTest::newRow("label_2") << "label_2"
                             << "  y:";
    QTest::newRow("label_3") << "label_3"
                             << "  Val:";
    QTest::newRow("PopDockB") << "PopDockB"
                              << "P/D";
}

void TestDispMBase::form()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    QWidget* w = dmb->findChild<QWidget*>(name);
    QVERIFY(w != nullptr);
    // The rows name labels and one button; a widget that is not a label is taken for a button.
    if (auto* l = qobject_cast<QLabel*>(w))
        QCOMPARE(l->text(), text);
    else
        QCOMPARE(qobject_cast<QPushButton*>(w)->text(), text);

    const Ui_DispMBase& ui = dmb->ui();
    QCOMPARE(dmb->objectName(), QString("DispMBase"));
    QCOMPARE(dmb->size(), QSize(578, 528));
    QCOMPARE(ui.PopDockB->maximumWidth(), 50);
    // Wide enough for a number whole, with its exponent.
    for (QLineEdit* e : {ui.MaxV, ui.MinV, ui.XPos, ui.YPos, ui.Val}) {
        // The sample has the longest shape that six significant digits take with a two-digit
        // exponent: sign, seven characters for the digits and the point, and four for the
        // exponent.
        QVERIFY(e->maximumWidth() >
                QFontMetrics(e->font()).horizontalAdvance(QStringLiteral("-6.70949e-05")));
        QVERIFY(e->alignment() & Qt::AlignRight);
    }
    QVERIFY(ui.XPos->isReadOnly());
    QVERIFY(ui.YPos->isReadOnly());
    QVERIFY(!dmb->val()->isReadOnly());
    QCOMPARE(dmb->val()->styleSheet(), QString("background-color: rgb(255, 255, 220);"));
    QCOMPARE(dmb->colorBar()->objectName(), QString("CBar"));
    QCOMPARE(dmb->colorBar()->minimumWidth(), 30);
    QCOMPARE(dmb->colorBar()->parentWidget(), ui.frame_2);
    QCOMPARE(dmb->area()->objectName(), QString("DispA"));
    QCOMPARE(dmb->title(), ui.Title);
    QCOMPARE(dmb->popWindow()->size(), QSize(800, 600));
}

void TestDispMBase::setZRange_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("zmin");
    QTest::addColumn<double>("zmax");
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<QString>("minText");

    // This row and "below the old range" guard against setting the two ends one after the other,
    // since the bar swaps ends that cross. From 0 … 0.5, setting the minimum 2 first would give
    // 0.5 … 2 and then 0.5 … 3. In the other row, setting the maximum -2 first would give -2 … 0
    // and then -7.5 … 0.
    QTest::newRow("2 … 3 from 0 … 0.5") << 2.0 << 3.0 << 2.0 << 3.0 << "3"
                                        << "2";
    QTest::newRow("exchanged") << 5.0 << 1.0 << 1.0 << 5.0 << "5"
                               << "1";
    QTest::newRow("below the old range") << -7.5 << -2.0 << -7.5 << -2.0 << "-2"
                                         << "-7.5";
    // Six significant digits: 1234567 needs an exponent, while 0.000123456789 is still written
    // without one and rounds to 0.000123457.
    QTest::newRow("6 digits") << 0.000123456789 << 1234567.0 << 0.000123456789 << 1234567.0
                              << "1.23457e+06"
                              << "0.000123457";
}

void TestDispMBase::setZRange()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, zmin);
    QFETCH(double, zmax);
    QFETCH(QString, maxText);
    QFETCH(QString, minText);

    cBar* bar = dmb->colorBar();
    // Done before the spy exists, so that its own signal is not counted below.
    bar->newZmax(0.5);
    QSignalSpy newScale(bar, &cBar::newScale);
    dmb->setZRange(min, max);
    QCOMPARE(bar->zmin, zmin);
    QCOMPARE(bar->zmax, zmax);
    // One signal for both ends: listeners get the finished range and no half-changed one in
    // between.
    QCOMPARE(newScale.count(), 1);
    QCOMPARE(dmb->ui().MaxV->text(), maxText);
    QCOMPARE(dmb->ui().MinV->text(), minText);
    // With the cursor at the start, a number too long for its field shows its sign and leading
    // digits rather than its tail.
    QCOMPARE(dmb->ui().MaxV->cursorPosition(), 0);
    QCOMPARE(dmb->ui().MinV->cursorPosition(), 0);
}

void TestDispMBase::editZRange()
{
    showPanel();
    cBar* bar = dmb->colorBar();
    QLineEdit* maxV = dmb->ui().MaxV;
    QLineEdit* minV = dmb->ui().MinV;
    // Selecting the old text makes the typed text replace it; Return is what applies the value.
    auto enter = [](QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    enter(maxV, "2");
    QCOMPARE(bar->zmax, 2.0);
    QCOMPARE(bar->zmin, 0.0);
    enter(minV, "3"); // above Z max: the ends are swapped
    QCOMPARE(bar->zmin, 2.0);
    QCOMPARE(bar->zmax, 3.0);
    enter(maxV, "abc"); // not a number: 0, below Z min
    QCOMPARE(bar->zmin, 0.0);
    QCOMPARE(bar->zmax, 2.0);
    enter(minV, "-1.5");
    QCOMPARE(bar->zmin, -1.5);
}

void TestDispMBase::nowPosRelayed()
{
    showPanel();
    QSignalSpy nowPos(dmb, &DispMBase::nowPos);
    DispArea* a = dmb->area();
    a->grab(); // the owner fixes the range 0 … 10
    const QPoint p(a->width() / 4, a->height() / 4);
    // The first move goes to a neighbouring point, so that the second one changes the position
    // even if the pointer already stood at p. How many moves are reported is left open, and the
    // last one is compared.
    QTest::mouseMove(a, p + QPoint(1, 1));
    QTest::mouseMove(a, p);
    QVERIFY(nowPos.count() >= 1);
    const double x = a->coord()->toRealX(p.x());
    const double y = a->coord()->toRealY(p.y());
    QCOMPARE(nowPos.last().at(0).toDouble(), x);
    QCOMPARE(nowPos.last().at(1).toDouble(), y);
    QCOMPARE(dmb->ui().XPos->text(), QString::number(x, 'g', 6));
    QCOMPARE(dmb->ui().YPos->text(), QString::number(y, 'g', 6));
}

void TestDispMBase::mouseRelayed()
{
    showPanel();
    DispArea* a = dmb->area();
    QSignalSpy pressed(dmb, &DispMBase::mPressed);
    QSignalSpy dragging(dmb, &DispMBase::mDragging);
    QSignalSpy released(dmb, &DispMBase::mReleased);
    QSignalSpy dclicked(dmb, &DispMBase::mDClicked);
    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseMove(a, QPoint(60, 50));
    QTest::mouseRelease(a, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    doubleClick(a, QPoint(60, 50));
    // Presses: the drag and the click inside doubleClick, 2. Releases: the drag, that click and
    // the end of the double click, 3. The one move with the button held gives the single drag.
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(dragging.count(), 1);
    QCOMPARE(released.count(), 3);
    QCOMPARE(dclicked.count(), 1);
    // The signal carries the area's own mouse object, not a copy, so what a receiver reads from it
    // later is its state at that later time.
    QCOMPARE(dclicked.at(0).at(0).value<MouseC*>(), a->mouse());
    QVERIFY(!a->scaleFixed);
    dmb->initScale(1, 2, 3, 4);
    QVERIFY(a->scaleFixed);
    dmb->clearScale();
    QVERIFY(!a->scaleFixed);
}

// The numbers are how often each signal is expected. With Control, the press and both moves report
// a selection, 3 in all; without a key the same gesture gives one press and two drags. A second
// modifier beside Control turns both off.
void TestDispMBase::selectionRelayed_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("selecting");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("dragging");

    // A press and two moves with the button held.
    QTest::newRow("Control: selects") << int(Qt::ControlModifier) << 3 << 0 << 0;
    QTest::newRow("no key: a plain drag") << int(Qt::NoModifier) << 0 << 1 << 2;
    QTest::newRow("Control and Shift: neither")
        << int(Qt::ControlModifier | Qt::ShiftModifier) << 0 << 0 << 0;
    QTest::newRow("Control and Alt: neither")
        << int(Qt::ControlModifier | Qt::AltModifier) << 0 << 0 << 0;
}

void TestDispMBase::selectionRelayed()
{
    QFETCH(int, modifiers);
    QFETCH(int, selecting);
    QFETCH(int, pressed);
    QFETCH(int, dragging);

    showPanel();
    DispArea* a = dmb->area();
    a->grab();
    QSignalSpy selects(dmb, &DispMBase::mSelecting);
    QSignalSpy presses(dmb, &DispMBase::mPressed);
    QSignalSpy drags(dmb, &DispMBase::mDragging);
    QSignalSpy releases(dmb, &DispMBase::mReleased);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    QTest::mousePress(a, Qt::LeftButton, mods, QPoint(40, 50));
    // mouseMove takes no modifiers, so the kind of drag has to follow from the keys held at the
    // press.
    QTest::mouseMove(a, QPoint(60, 55));
    QTest::mouseMove(a, QPoint(80, 70));
    QTest::mouseRelease(a, Qt::LeftButton, mods, QPoint(80, 70));
    QCOMPARE(selects.count(), selecting);
    QCOMPARE(presses.count(), pressed);
    QCOMPARE(drags.count(), dragging);
    // The release is relayed in each of the four cases, also when the press was not.
    QCOMPARE(releases.count(), 1);
    if (selecting > 0) {
        // The owner reads where the selection started and where it is now.
        QCOMPARE(selects.first().at(0).value<MouseC*>(), a->mouse());
        QCOMPARE(a->mouse()->pressPos, QPoint(40, 50));
        QCOMPARE(a->mouse()->releasePos, QPoint(80, 70));
        QCOMPARE(a->mouse()->pressModifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
    }
}

// The keys are sent to whichever widget has the focus, which shows that the click alone was enough
// to move it from the edit to the map. The focus may arrive late, hence the waiting compare.
// Another key, or Escape together with Shift, must not be relayed.
void TestDispMBase::escapeRelayed()
{
    showPanel();
    dmb->activateWindow();
    DispArea* a = dmb->area();
    QSignalSpy escapes(dmb, &DispMBase::escapePressed);
    // A click into the map gives it the keys.
    dmb->ui().MaxV->setFocus();
    QTest::mouseClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTRY_COMPARE(QApplication::focusWidget(), a);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QCOMPARE(escapes.count(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(escapes.count(), 1);
    QTest::keyClick(a, Qt::Key_Escape, Qt::ShiftModifier);
    QCOMPARE(escapes.count(), 1);
}

void TestDispMBase::barDragRecoloursMap()
{
    showPanel();
    DispArea* a = dmb->area();
    cBar* bar = dmb->colorBar();
    QCOMPARE(centre(a), QColor(255, 255, 64)); // 0.75: entry 576
    // The qualified name calls QWidget's grab whatever cBar itself declares under that name. It
    // paints the bar once before the drag.
    bar->QWidget::grab();

    // Upper handle down to the middle of the bar: 0.75 lies above the handle now.
    owner->draws = 0;
    const int w = bar->width() / 2;
    // The upper handle is taken 2 pixels below the bar's top edge. Moved to the middle it stands
    // at about 0.5, so 0.75 is above it and is drawn white.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(w, 2));
    QTest::mouseMove(bar, QPoint(w, bar->height() / 2));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(w, bar->height() / 2));
    QTRY_VERIFY(owner->draws >= 1); // the bar's newScale repaints the map
    QCOMPARE(centre(a), QColor(Qt::white));

    owner->draws = 0;
    // A double click on the bar undoes the drag: 0.75 gets its first colour back.
    doubleClick(bar, QPoint(w, bar->height() - 40));
    QTRY_VERIFY(owner->draws >= 1);
    QCOMPARE(centre(a), QColor(255, 255, 64));

    // A new range recolours the map too.
    owner->draws = 0;
    // The owner's value now equals the lower end of the range and gets the lowest colour, black.
    dmb->setZRange(0.75, 10);
    QTRY_VERIFY(owner->draws >= 1);
    QCOMPARE(centre(a), QColor(0, 0, 0));
}

void TestDispMBase::popOutAndDock()
{
    showPanel();
    QFrame* frame = dmb->ui().DispABFrame;
    PopBase* pop = dmb->popWindow();
    // Set before popping out, because the window's title is made from this text.
    dmb->title()->setText(QStringLiteral("Result Map"));
    QTest::mouseClick(dmb->ui().PopDockB, Qt::LeftButton);
    QVERIFY(!dmb->isDocked());
    QVERIFY(QTest::qWaitForWindowExposed(pop));
    QCOMPARE(pop->windowTitle(), QStringLiteral("zela – Result Map"));
    QCOMPARE(frame->parentWidget(), pop);
    // The bar column goes with the map.
    QVERIFY(pop->isAncestorOf(dmb->colorBar()));
    // The paints that belong to the move get 50 ms to finish. In the next 300 ms at most two more
    // are accepted; a paint that kept asking for another would go far beyond that.
    QTest::qWait(50);
    owner->draws = 0;
    QTest::qWait(300);
    QVERIFY2(owner->draws <= 2, qPrintable(QString::number(owner->draws)));
    // A colour change reaches the popped map even while the panel window is hidden.
    dmb->hide();
    owner->draws = 0;
    dmb->setZRange(0.75, 10);
    QTRY_VERIFY(owner->draws >= 1);
    dmb->show();

    // Closing the window is the way back: the frame must return to the panel and to its old grid
    // cell, row 1, column 0.
    QVERIFY(pop->close());
    QVERIFY(dmb->isDocked());
    QVERIFY(!pop->isVisible());
    QCOMPARE(frame->parentWidget(), dmb);
    QCOMPARE(dmb->ui().gridLayout->itemAtPosition(1, 0)->widget(), frame);
}

// The .moc file has to be included below because classes with Q_OBJECT are defined in this source
// file.
QTEST_MAIN(TestDispMBase)
#include "tst_dispmbase.moc"
