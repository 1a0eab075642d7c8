/*
 * Tests MouseC, which remembers position, button and modifiers of the latest mouse events. Press,
 * release and move each shift pos into prevPos before storing the new position, while a double
 * click only fills fields of its own. The events are built by hand and passed straight to the
 * record functions, so no widget takes part.
 */
#include "plot/mousec.h"

#include <QMouseEvent>
#include <QtTest>

class TestMouseC : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void rounding_data();
    void rounding();
    void pressAndRelease();
    void moveKeepsPreviousPosition();
    void doubleClickLeavesPosAlone();
};

namespace {
QMouseEvent mouseEvent(QEvent::Type type, QPointF pos, Qt::MouseButton button,
                       Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Qt reports the buttons still held after the event, so a released button is no longer among
    // them.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    return QMouseEvent(type, pos, pos, button, held, mods);
}
} // namespace

void TestMouseC::initialState()
{
    MouseC m;
    QCOMPARE(m.pos, QPoint(0, 0));
    QCOMPARE(m.getPrevPos(), QPoint(0, 0));
    QVERIFY(!m.pressed);
    QCOMPARE(m.pressButton, Qt::NoButton);
    QCOMPARE(m.dClickModifiers, Qt::KeyboardModifiers(Qt::NoModifier));
}

void TestMouseC::rounding_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPoint>("stored");

    // -2.5 becomes -3. Adding 0.5 and rounding down would give -2.
    QTest::newRow("halves away from zero") << QPointF(10.5, -2.5) << QPoint(11, -3);
    QTest::newRow("negative half") << QPointF(-0.5, 0.5) << QPoint(-1, 1);
    QTest::newRow("below half") << QPointF(0.49, -0.49) << QPoint(0, 0);
    // This is the largest double below 0.5. Adding 0.5 to it rounds up to exactly 1.0, so cutting
    // off the sum would store 1 instead of 0.
    QTest::newRow("just below half") << QPointF(0.49999999999999994, 2.4999) << QPoint(0, 2);
    QTest::newRow("whole") << QPointF(7, -8) << QPoint(7, -8);
}

void TestMouseC::rounding()
{
    QFETCH(QPointF, at);
    QFETCH(QPoint, stored);

    MouseC m;
    QMouseEvent e = mouseEvent(QEvent::MouseButtonPress, at, Qt::LeftButton);
    m.recordPress(&e);
    QCOMPARE(m.pos, stored);
    QCOMPARE(m.pressPos, stored);
}

void TestMouseC::pressAndRelease()
{
    MouseC m;
    QMouseEvent press =
        mouseEvent(QEvent::MouseButtonPress, QPointF(5, 6), Qt::LeftButton, Qt::ShiftModifier);
    m.recordPress(&press);
    QVERIFY(m.pressed);
    // Nothing was recorded before the press, so the start position moves into prevPos.
    QCOMPARE(m.prevPos, QPoint(0, 0));
    QCOMPARE(m.pressButton, Qt::LeftButton);
    QCOMPARE(m.pressModifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));

    QMouseEvent release =
        mouseEvent(QEvent::MouseButtonRelease, QPointF(7, 8), Qt::LeftButton, Qt::ControlModifier);
    m.recordRelease(&release);
    QVERIFY(!m.pressed);
    // The release pushes the press position from pos into prevPos.
    QCOMPARE(m.prevPos, QPoint(5, 6));
    QCOMPARE(m.pos, QPoint(7, 8));
    QCOMPARE(m.releasePos, QPoint(7, 8));
    // pressPos survives the release, so both ends of a drag can be read afterwards.
    QCOMPARE(m.pressPos, QPoint(5, 6));
    QCOMPARE(m.releaseButton, Qt::LeftButton);
    QCOMPARE(m.releaseModifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
    // The press is kept.
    QCOMPARE(m.getPressModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier));
}

void TestMouseC::moveKeepsPreviousPosition()
{
    MouseC m;
    QMouseEvent a = mouseEvent(QEvent::MouseMove, QPointF(3, 4), Qt::NoButton, Qt::AltModifier);
    m.recordMove(&a);
    QMouseEvent b = mouseEvent(QEvent::MouseMove, QPointF(9, 1), Qt::NoButton);
    m.recordMove(&b);
    // The positions run from (0, 0) through (3, 4) to (9, 1), and only the last step back is kept.
    QCOMPARE(m.prevPos, QPoint(3, 4));
    QCOMPARE(m.pos, QPoint(9, 1));
    QCOMPARE(m.moveButton, Qt::NoButton);
    // The Alt key of the first move is replaced, not added to.
    QCOMPARE(m.moveModifiers, Qt::KeyboardModifiers(Qt::NoModifier));
    QVERIFY(!m.pressed);
}

void TestMouseC::doubleClickLeavesPosAlone()
{
    MouseC m;
    QMouseEvent move = mouseEvent(QEvent::MouseMove, QPointF(3, 4), Qt::NoButton);
    m.recordMove(&move);
    QMouseEvent dbl = mouseEvent(QEvent::MouseButtonDblClick, QPointF(20, 30), Qt::RightButton,
                                 Qt::ShiftModifier);
    m.recordDClick(&dbl);
    QCOMPARE(m.dClickPos, QPoint(20, 30));
    QCOMPARE(m.dClickButton, Qt::RightButton);
    QCOMPARE(m.dClickModifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));
    // pos stays at the last move although the double click was at (20, 30), so prevPos does not
    // shift either.
    QCOMPARE(m.pos, QPoint(3, 4));
    QCOMPARE(m.prevPos, QPoint(0, 0));
    // A double click alone does not count as a button being held.
    QVERIFY(!m.pressed);
}

QTEST_MAIN(TestMouseC)
#include "tst_mousec.moc"
