/*
 * Tests MarkLines, a set of lines in a plot whose positions are read from text fields, and the
 * dragging of such a line in a DispArea. A relative line holds an offset, so value() adds the
 * number of the line it refers to. Most tests use the set directly. The last one sends mouse
 * events to a shown area and follows them into the text field and the signals of the set.
 */
#include "plot/disparea.h"
#include "plot/markline.h"
#include "plot/marklines.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestMarkLines : public QObject
{
    Q_OBJECT

private slots:
    void value_data();
    void value();
    void ownEdit();
    void addLineNumbers();
    void dragRelativeLine();
};

void TestMarkLines::value_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<int>("refIndex");
    QTest::addColumn<double>("value");

    // The line is not relative, so the 5 of the reference is ignored although refIndex is valid.
    QTest::newRow("absolute") << "7100"
                              << "5" << false << 0 << 7100.0;
    QTest::newRow("relative") << "2"
                              << "7100" << true << 0 << 7102.0;
    QTest::newRow("relative, negative") << "-50"
                                        << "7100" << true << 0 << 7050.0;
    // Text that is no number counts as 0, which leaves the 7100 of the reference.
    QTest::newRow("not a number") << "abc"
                                  << "7100" << true << 0 << 7100.0;
    QTest::newRow("reference not a number") << "2"
                                            << "" << true << 0 << 2.0;
    // Without a usable reference the offset stands alone, so 2 stays 2.
    QTest::newRow("no reference line") << "2"
                                       << "7100" << true << -1 << 2.0;
    QTest::newRow("reference out of range") << "2"
                                            << "7100" << true << 9 << 2.0;
}

void TestMarkLines::value()
{
    QFETCH(QString, own);
    QFETCH(QString, ref);
    QFETCH(bool, relative);
    QFETCH(int, refIndex);
    QFETCH(double, value);

    // Declared before the set, so the fields outlive the lines that point to them.
    QLineEdit refEdit(ref), ownEdit(own);
    MarkLines set;
    set.addLine(&refEdit, 0);
    MarkLine* l = set.addLine(&ownEdit, 0);
    l->relative = relative;
    l->refIndex = refIndex;
    QCOMPARE(set.value(1), value);
    // Only the indexes 0 and 1 exist. Others give 0 instead of reaching outside the list.
    QCOMPARE(set.value(5), 0.0);
    QCOMPARE(set.value(-1), 0.0);
}

void TestMarkLines::ownEdit()
{
    MarkLine l(nullptr, 1);
    QVERIFY(l.edit != nullptr);
    // No parent widget deletes the field that a line makes for itself.
    QVERIFY(l.edit->parent() == nullptr);
    QVERIFY(!l.isVertical());
    QVERIFY(!l.relative);
    QCOMPARE(l.refIndex, -1);
    QLineEdit e;
    MarkLine given(&e, 0);
    QCOMPARE(given.edit, &e);
    QVERIFY(given.isVertical());
}

void TestMarkLines::addLineNumbers()
{
    MarkLines set;
    QCOMPARE(set.selected, -1);
    QVERIFY(!set.active);
    for (int i = 0; i < 3; i++)
        QCOMPARE(set.addLine(nullptr, 0)->index, i);
    auto* outside = new MarkLine(nullptr, 0, &set);
    set.addLine(outside);
    QCOMPARE(set.size(), 4);
    QCOMPARE(set.line(3), outside);
    QCOMPARE(set.line(4), nullptr);
}

void TestMarkLines::dragRelativeLine()
{
    // The edge at 7100 and a line 2 eV above it, on an area that shows 7000 … 7400 over its
    // 400 pixels, so that pixel x shows 7000 + x.
    QLineEdit edgeEdit("7100"), offsetEdit("2");
    MarkLines set;
    set.addLine(&edgeEdit, 0);
    MarkLine* rel = set.addLine(&offsetEdit, 0);
    rel->relative = true;
    rel->refIndex = 0;
    QCOMPARE(set.value(1), 7102.0);

    DispArea area;
    area.resize(400, 300);
    area.markLines = &set;
    area.scaleFixed = true;
    area.coord()->setRealRange(7000, 0, 7400, 1);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // The conversion to screen positions depends on the widget size, so the area is painted before
    // the first one is checked.
    area.grab(); // paints: the window becomes the widget, the range stays
    QCOMPARE(area.coord()->toScreenX(7102), 102.0);

    QSignalSpy moving(&set, &MarkLines::moving);
    QSignalSpy newPos(&set, &MarkLines::newPos);
    QTest::mousePress(&area, Qt::LeftButton, Qt::NoModifier, QPoint(103, 150));
    QVERIFY(set.active);
    QCOMPARE(set.selected, 1); // 1 pixel from the relative line, 3 from the edge
    QTest::mouseMove(&area, QPoint(105, 120));
    // The mouse at pixel 105 means 7105, and 7105 - 7100 = 5 is written as the offset. The line
    // goes to the mouse itself and does not keep the 1 pixel it was off at the press.
    QCOMPARE(offsetEdit.text(), QString("5"));
    // setText() leaves the cursor at the end, so the drag has to put it back to the start.
    QCOMPARE(offsetEdit.cursorPosition(), 0);
    QCOMPARE(edgeEdit.text(), QString("7100"));
    QCOMPARE(set.value(1), 7105.0);
    QCOMPARE(moving.count(), 1);
    QCOMPARE(newPos.count(), 0);
    QTest::mouseRelease(&area, Qt::LeftButton, Qt::NoModifier, QPoint(106, 120));
    QCOMPARE(offsetEdit.text(), QString("6"));
    // The release at pixel 106 counts as one more move before the drag ends, while newPos comes
    // once per drag.
    QCOMPARE(moving.count(), 2);
    QCOMPARE(newPos.count(), 1);
    QVERIFY(!set.active);
    QCOMPARE(set.selected, -1);
}

QTEST_MAIN(TestMarkLines)
#include "tst_marklines.moc"
