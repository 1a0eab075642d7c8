/*
 * Checks the Displays window of plot panels: which panel has which identity, title and grid cell,
 * and how the window passes on its panels' painting and mouse events. Each test builds its own
 * Displays, so no panel state carries over from one to the next. The data functions feed their
 * tests one identity at a time, while the tests that paint, click or measure first show the window
 * and wait until it is exposed. Sizes are compared with small tolerances, since a grid shares out
 * whole pixels.
 */
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/displays.h"
#include "widgets/screenfit.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStylePainter>
#include <QTranslator>
#include <QtTest>

class TestDisplays : public QObject
{
    Q_OBJECT

private slots:
    void panels_data();
    void panels();
    void lookUp();
    void drawCarriesIdentity_data();
    void drawCarriesIdentity();
    void mouseRelayed();
    void doubleClickResetsOnlyThatPanel();
    void mutsIsTwoPanelsWide();
    void rowsAlike();
    void japaneseTitles();
};

namespace {
// One received draw signal, kept so that identity and panel can be compared after the painting is
// over.
struct Drawn
{
    int id;
    DispABase* dab;
};
} // namespace

void TestDisplays::panels_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("columnSpan");

    // In columns of the grid: the first row's panels span FirstRowSpan, the others' Span.
    const int f = Displays::FirstRowSpan;
    // Both spans must divide the same grid: five first-row panels and four of the others fill
    // equal column counts. Spans of 4 and 5, for example, would both give 20 columns.
    const int s = Displays::Span;
    QTest::newRow("Ref1") << 0 << "Ref1" << 0 << 0 << f;
    QTest::newRow("Ref2") << 1 << "Ref2" << 0 << f << f;
    QTest::newRow("Ref3") << 2 << "Ref3" << 0 << 2 * f << f;
    QTest::newRow("Ref4") << 3 << "Ref4" << 0 << 3 * f << f;
    QTest::newRow("Target") << 4 << "Target" << 1 << 0 << s;
    // Takes two spans, so this row still adds up to four: s + 2 * s + s.
    QTest::newRow("Muts") << 5 << "Muts" << 1 << s << 2 * s;
    QTest::newRow("LCFvs4PS") << 6 << "LCF vs multi points" << 1 << 3 * s << s;
    QTest::newRow("HistA") << 7 << "Histogram of a" << 2 << 0 << s;
    QTest::newRow("HistDMut") << 8 << "Histogram of Δμt" << 2 << s << s;
    QTest::newRow("DMutVOrA") << 9 << "Amount (Δμt) vs valence or a" << 2 << 2 * s << s;
    // A negative row marks the panel that is not in the grid; panels() returns before it reads the
    // column or span.
    QTest::newRow("M2M3") << 10 << "M2/M3" << -1 << -1 << 1;
    QTest::newRow("Region") << 11 << "Region" << 2 << 3 * s << s;
    // The last identity sits in the first row, so identity order is not layout order.
    QTest::newRow("ChosenHist") << 12 << "Histogram" << 0 << 4 * f << f;
}

void TestDisplays::panels()
{
    QFETCH(int, id);
    QFETCH(QString, title);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, columnSpan);

    Displays d;
    QCOMPARE(d.objectName(), QString("Displays"));
    // The form's size, or less on a small screen.
    QCOMPARE(d.size(),
             QSize(1060, 853).expandedTo(d.minimumSizeHint()).boundedTo(ScreenFit::room(&d)));
    QCOMPARE(d.windowTitle(), QString("zela – Graphs"));
    QCOMPARE(d.panels().size(), 13);
    QCOMPARE(d.ids().at(id), id); // creation order is the order of the identities
    DispABase* dab = d.panels().at(id);
    QCOMPARE(d.disp(Displays::DispId(id)), dab);
    QCOMPARE(dab->title()->text(), title);
    QVERIFY(dab->xTitleInGraph);
    QVERIFY(dab->yTitleInGraph);
    // With both titles drawn in the graph, setting them must leave the two labels empty.
    dab->setXYTitle("x", "y");
    QCOMPARE(dab->ui().XTitle->text(), QString());
    QCOMPARE(dab->ui().YTitle->text(), QString());

    QGridLayout* grid = d.findChild<QGridLayout*>("DispL");
    QVERIFY(grid != nullptr);
    // indexOf() gives -1 for a widget the layout does not hold.
    const int index = grid->indexOf(dab);
    if (row < 0) {
        QCOMPARE(index, -1);
        QCOMPARE(dab->parent(), nullptr);
        return;
    }
    int r, c, rs, cs;
    grid->getItemPosition(index, &r, &c, &rs, &cs);
    QCOMPARE(r, row);
    QCOMPARE(c, column);
    QCOMPARE(rs, 1);
    QCOMPARE(cs, columnSpan);
    QCOMPARE(dab->parentWidget(), &d);
    // Three rows, each filled: five panels, then four and four.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->columnCount(), 5 * Displays::FirstRowSpan);
    QCOMPARE(grid->columnCount(), 4 * Displays::Span);
}

void TestDisplays::lookUp()
{
    Displays d;
    QVERIFY(d.disp(Displays::M2M3) != nullptr);
    QVERIFY(!d.disp(Displays::M2M3)->isVisible());
    // 13 is one past the last identity and -1 one before the first; both must give null rather
    // than a panel.
    QCOMPARE(d.disp(Displays::DispId(13)), nullptr);
    QCOMPARE(d.disp(Displays::DispId(-1)), nullptr);
    QCOMPARE(d.disp(Displays::Ref1), d.panels().first());
}

void TestDisplays::drawCarriesIdentity_data()
{
    QTest::addColumn<int>("id");
    for (int id = Displays::Ref1; id <= Displays::ChosenHist; id++)
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

void TestDisplays::drawCarriesIdentity()
{
    QFETCH(int, id);

    Displays d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Lets paints still pending from show() finish before the slot is connected; otherwise they
    // would add to the count below.
    QTest::qWait(20);
    QList<Drawn> drawn;
    connect(&d, &Displays::draw, this, [&](Displays::DispId i, DispABase* dab, QStylePainter* p) {
        // A failed check here leaves only the lambda, but the entry is then not appended, so the
        // size check below fails too.
        QVERIFY(p != nullptr);
        QVERIFY(p->isActive());
        drawn.append({i, dab});
    });
    DispABase* dab = d.disp(Displays::DispId(id));
    // grab() renders the area before it returns, so the signal has arrived by the next line
    // without an event loop.
    dab->area()->grab();
    QCOMPARE(drawn.size(), 1);
    QCOMPARE(drawn.first().id, id);
    QCOMPARE(drawn.first().dab, dab);
}

void TestDisplays::mouseRelayed()
{
    Displays d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    DispABase* muts = d.disp(Displays::Muts);
    DispArea* a = muts->area();
    QSignalSpy pressed(&d, &Displays::mPressed);
    QSignalSpy dragging(&d, &Displays::mDragging);
    QSignalSpy released(&d, &Displays::mReleased);
    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseMove(a, QPoint(40, 30));
    QTest::mouseRelease(a, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(dragging.count(), 1);
    QCOMPARE(released.count(), 1);
    // The spies are listed by pointer because a QSignalSpy cannot be copied.
    for (const QSignalSpy* s : {&pressed, &dragging, &released}) {
        QCOMPARE(s->first().at(0).value<DispABase*>(), muts);
        QCOMPARE(s->first().at(1).value<MouseC*>(), a->mouse());
    }
}

void TestDisplays::doubleClickResetsOnlyThatPanel()
{
    Displays d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Fixes the scale of all panels first, so that the one left fixed at the end shows the reset
    // stayed with the clicked panel.
    for (DispABase* dab : d.panels())
        dab->initScale(0, 0, 1, 1);
    QSignalSpy pressed(&d, &Displays::mPressed);
    QSignalSpy released(&d, &Displays::mReleased);
    DispArea* a = d.disp(Displays::HistA)->area();
    QTest::mouseDClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(a, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QVERIFY(!a->scaleFixed);
    QVERIFY(d.disp(Displays::HistDMut)->area()->scaleFixed);
    // Only the release is a window signal.
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(released.count(), 1);
}

void TestDisplays::mutsIsTwoPanelsWide()
{
    Displays d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.resize(1800, 1000);
    QTRY_COMPARE(d.width(), 1800);
    // Retried because the layout may settle only after the window has its new width.
    QTRY_VERIFY(d.disp(Displays::Muts)->width() > 1.9 * d.disp(Displays::Target)->width());
    // These two panels cover exactly the columns under Muts, s up to 3 * s. Their sum leaves out
    // any gap between them, which the tolerance has to absorb.
    const int two = d.disp(Displays::HistDMut)->width() + d.disp(Displays::DMutVOrA)->width();
    QVERIFY(qAbs(d.disp(Displays::Muts)->width() - two) <= 4);
}

// Within a row the panels are alike in width, and every row ends at the same right edge.
void TestDisplays::rowsAlike()
{
    Displays d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.resize(1800, 1000);
    QTRY_COMPARE(d.width(), 1800);
    const QList<QList<Displays::DispId>> rows = {
        {Displays::Ref1, Displays::Ref2, Displays::Ref3, Displays::Ref4, Displays::ChosenHist},
        {Displays::HistA, Displays::HistDMut, Displays::DMutVOrA, Displays::Region}};
    for (const QList<Displays::DispId>& row : rows) {
        const int w = d.disp(row.first())->width();
        // Keeps equally narrow panels from passing: five in a row must each exceed 1800 / 6 = 300
        // pixels, four must exceed 1800 / 5 = 360.
        QVERIFY(w > 1800 / (row.size() + 1));
        for (Displays::DispId id : row)
            QVERIFY2(qAbs(d.disp(id)->width() - w) <= 2, qPrintable(QString::number(id)));
    }
    // The last panels of the three rows share one parent, so their right edges are in the same
    // coordinates.
    const int right = d.disp(Displays::ChosenHist)->geometry().right();
    QVERIFY(qAbs(d.disp(Displays::LCFvs4PS)->geometry().right() - right) <= 1);
    QVERIFY(qAbs(d.disp(Displays::Region)->geometry().right() - right) <= 1);
}

void TestDisplays::japaneseTitles()
{
    QTranslator t;
    QVERIFY(t.load(QStringLiteral(":/zelv_ja_JP.qm")));
    // Must come before the window is built, so that texts set during construction are already
    // looked up in Japanese.
    QCoreApplication::installTranslator(&t);
    Displays d;
    QCOMPARE(d.disp(Displays::HistA)->title()->text(), QString::fromUtf8("aのヒストグラム"));
    QCOMPARE(d.disp(Displays::ChosenHist)->title()->text(), QString::fromUtf8("ヒストグラム"));
    QCOMPARE(d.disp(Displays::Ref1)->ui().PopDockB->text(), QString("P/D"));
    QCoreApplication::removeTranslator(&t);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestDisplays)
#include "tst_displays.moc"
