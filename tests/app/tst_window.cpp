// The main window and its windows on a laptop's screen of 1366 × 768 (and, for a window that
// can grow, on a large one), in both languages: every part of the panel can be reached, every
// window opens on the screen with a title of its own, numbers show whole and labels sit beside
// their fields.
#include "app/body.h"
#include "app/startup.h"
#include "calc/resultmap.h"
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/chcoord.h"
#include "plot/displays.h"
#include "plot/dispmbase.h"
#include "plot/popbase.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include "tests/app/offscreenscreens.h"
#include "tests/useractions.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWheelEvent>
#include <QSplitter>
#include <QtTest>

#include <memory>

namespace {

using UserActions::click;
using UserActions::typeInto;

// Whether the window with its frame lies on its screen's free part.
bool onScreen(const QWidget* window)
{
    return window->screen()->availableGeometry().contains(window->frameGeometry());
}

// The main window in one language; the panel's own windows go after it.
struct Window
{
    explicit Window(bool japanese)
    {
        Startup::setUpTranslation(*QCoreApplication::instance(), translator, japanese);
        body = std::make_unique<Body>();
    }
    ~Window()
    {
        FourPs* p = body->analysisPanel();
        QWidget* windows[] = {p->displaySet(), p->resultMapPanel(), p->dataMapPanel()};
        body.reset();
        for (QWidget* w : windows)
            delete w;
        QCoreApplication::removeTranslator(&translator);
    }
    bool show()
    {
        body->show();
        return QTest::qWaitForWindowExposed(body.get());
    }
    FourPs* panel() const { return body->analysisPanel(); }

    QTranslator translator;
    std::unique_ptr<Body> body;
};

// w lies whole inside the scroll area's visible part.
bool inView(const QScrollArea* scroll, const QWidget* w)
{
    const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
    return scroll->viewport()->rect().contains(r);
}

// One notch of the mouse wheel toward the user, over the panel.
void wheelDown(QScrollArea* scroll)
{
    QWidget* v = scroll->viewport();
    const QPointF at = v->rect().center();
    QWheelEvent e(at, v->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &e);
}

// Whether edit shows text whole: with the cursor at its end and then at its start, the text does
// not scroll, so the cursor moves by the text's whole width.
bool showsWhole(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setCursorPosition(int(text.size()));
    edit->grab();
    const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(0);
    edit->grab();
    const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    return end - start >= QFontMetrics(edit->font()).horizontalAdvance(text) - 1 &&
           end < edit->width();
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensOnScreen_data() { languages(); }
    void opensOnScreen();
    void writeReachable_data() { languages(); }
    void writeReachable();
    void moreCondsGivesHeightBack_data();
    void moreCondsGivesHeightBack();
    void windowTitles_data();
    void windowTitles();
    void numbersShowWhole_data();
    void numbersShowWhole();
    void shiftLabelBesideField_data() { languages(); }
    void shiftLabelBesideField();
    void closingQuits();
    void statusBarReadsTheMap();
    void logResizedBySplitter();

private:
    static void languages();
};

void TestWindow::languages()
{
    QTest::addColumn<bool>("japanese");
    QTest::newRow("English") << false;
    QTest::newRow("Japanese") << true;
}

void TestWindow::initTestCase()
{
    QScreen* small = screenNamed(QStringLiteral("small"));
    QVERIFY(small);
    QCOMPARE(small->availableGeometry(), QRect(0, 0, 1366, 768));
    QVERIFY(screenNamed(QStringLiteral("large")));
}

void TestWindow::opensOnScreen()
{
    QFETCH(bool, japanese);

    Window w(japanese);
    QVERIFY(w.show());
    QCOMPARE(w.body->screen()->name(), QStringLiteral("small"));
    QVERIFY2(onScreen(w.body.get()), qPrintable(QDebug::toString(w.body->frameGeometry())));
    // As wide as the panel: only the height needs the scroll bar here.
    QScrollArea* scroll = w.body->panelScrollArea();
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->isVisible());

    FourPs* panel = w.panel();
    click(panel->ShowDAB);
    click(panel->ShowMap);
    click(panel->ShowDMap);
    for (QWidget* window : {static_cast<QWidget*>(panel->displaySet()),
                            static_cast<QWidget*>(panel->resultMapPanel()),
                            static_cast<QWidget*>(panel->dataMapPanel())}) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(onScreen(window), qPrintable(window->windowTitle()));
    }
    // The graphs share the room evenly enough to be read.
    QVERIFY(panel->displaySet()->disp(Displays::Ref1)->area()->width() > 150);
    // The chosen histogram's longest title keeps the window there.
    click(panel->HgValenceSigma);
    QTest::qWait(20);
    QVERIFY2(onScreen(panel->displaySet()),
             qPrintable(QDebug::toString(panel->displaySet()->frameGeometry())));
}

void TestWindow::writeReachable()
{
    QFETCH(bool, japanese);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString result = dir.filePath(QStringLiteral("result.dat"));
    Window w(japanese);
    QVERIFY(w.show());
    FourPs* panel = w.panel();
    QScrollArea* scroll = w.body->panelScrollArea();
    QVERIFY(!inView(scroll, panel->WriteB));

    // The wheel brings the row with "Write" into the window.
    for (int i = 0; i < 200 && !inView(scroll, panel->WriteB); ++i)
        wheelDown(scroll);
    QVERIFY(inView(scroll, panel->WriteB));
    QVERIFY(inView(scroll, panel->SaveFSelect->ui().FileName));
    const QRect onDesk(panel->WriteB->mapToGlobal(QPoint(0, 0)), panel->WriteB->size());
    QVERIFY(w.body->screen()->availableGeometry().contains(onDesk));

    // Nothing is loaded, so the click writes nothing and says so.
    typeInto(panel->SaveFSelect->ui().FileName, result);
    const int lines = panel->messages().size();
    click(panel->WriteB);
    QVERIFY(panel->messages().size() > lines);
    QCOMPARE(panel->messages().last(),
             QCoreApplication::translate("ResultFile",
                                         "The result has no pixels; nothing was written."));
    QVERIFY(!QFile::exists(result));
    // The message log sits under the panel, in view without scrolling, a few lines high.
    QWidget* log = panel->Message;
    QVERIFY(!scroll->isAncestorOf(log));
    QVERIFY(log->isVisible());
    const QRect logArea(log->mapTo(w.body.get(), QPoint(0, 0)), log->size());
    QVERIFY(w.body->rect().contains(logArea));
    QVERIFY(log->height() >= 3 * log->fontMetrics().lineSpacing());
}

void TestWindow::moreCondsGivesHeightBack_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("japanese");

    QTest::newRow("1366 x 768, English") << "small" << false;
    QTest::newRow("1366 x 768, Japanese") << "small" << true;
    // Room for the whole panel: the window grows with it and shrinks back.
    QTest::newRow("2560 x 1600") << "large" << false;
}

void TestWindow::moreCondsGivesHeightBack()
{
    QFETCH(QString, screen);
    QFETCH(bool, japanese);

    Window w(japanese);
    QScreen* s = screenNamed(screen);
    w.body->setScreen(s);
    w.body->move(s->availableGeometry().topLeft());
    w.body->fitToScreen();
    QVERIFY(w.show());
    FourPs* panel = w.panel();
    QScrollArea* scroll = w.body->panelScrollArea();
    const bool large = screen == QLatin1String("large");
    // On the large screen the whole panel shows.
    QCOMPARE(scroll->verticalScrollBar()->isVisible(), !large);
    const QSize window = w.body->size();
    const int height = panel->height();
    const int range = scroll->verticalScrollBar()->maximum();

    click(panel->DispCondsB);
    QVERIFY(panel->CConds->isVisible());
    QTRY_VERIFY(panel->height() > height);
    if (large) {
        QTRY_VERIFY(w.body->height() > window.height());
        QTRY_VERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(onScreen(w.body.get()));
    } else {
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > range);
        QCOMPARE(w.body->size(), window);
    }

    click(panel->DispCondsB);
    QVERIFY(!panel->CConds->isVisible());
    QTRY_COMPARE(panel->height(), height);
    QTRY_COMPARE(w.body->size(), window);
    QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), range);
}

void TestWindow::windowTitles_data()
{
    QTest::addColumn<bool>("japanese");
    // graphs, result map, data map, Muts, result map out, Region out, "Save spectrum…"
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("English") << false << QStringList{"zela – Graphs",       "zela – Result Map",
                                                     "zela – Data Map",     "zela – Muts",
                                                     "zela – Result Map",   "zela – Region",
                                                     "zela – Save spectrum"};
    QTest::newRow("Japanese") << true
                              << QStringList{"zela – グラフ",           "zela – 解析結果マップ",
                                             "zela – 入力データマップ", "zela – μt一覧",
                                             "zela – 解析結果マップ",   "zela – 領域",
                                             "zela – スペクトルの保存"};
}

void TestWindow::windowTitles()
{
    QFETCH(bool, japanese);
    QFETCH(QStringList, titles);

    Window w(japanese);
    QVERIFY(w.show());
    FourPs* panel = w.panel();
    click(panel->ShowDAB);
    click(panel->ShowMap);
    Displays* graphs = panel->displaySet();
    DispMBase* map = panel->resultMapPanel();
    QVERIFY(QTest::qWaitForWindowExposed(graphs));
    QVERIFY(QTest::qWaitForWindowExposed(map));
    DispABase* muts = graphs->disp(Displays::Muts);
    DispABase* region = graphs->disp(Displays::Region);
    click(panel->saveSpectrumButton());
    click(muts->ui().PopDockB);
    click(map->ui().PopDockB);
    click(region->ui().PopDockB);
    QVERIFY(QTest::qWaitForWindowExposed(muts->popWindow()));
    QVERIFY(QTest::qWaitForWindowExposed(map->popWindow()));
    QVERIFY(QTest::qWaitForWindowExposed(region->popWindow()));
    QVERIFY(QTest::qWaitForWindowExposed(panel->spectrumDialog()));

    const QStringList shown{graphs->windowTitle(),
                            map->windowTitle(),
                            panel->dataMapPanel()->windowTitle(),
                            muts->popWindow()->windowTitle(),
                            map->popWindow()->windowTitle(),
                            region->popWindow()->windowTitle(),
                            panel->spectrumDialog()->windowTitle()};
    QCOMPARE(shown, titles);
    QVERIFY(onScreen(muts->popWindow()));
    QVERIFY(onScreen(map->popWindow()));
    QVERIFY(onScreen(region->popWindow()));
    QVERIFY(onScreen(panel->spectrumDialog()));
    panel->spectrumDialog()->reject();
    QCOMPARE(w.body->windowTitle(), QStringLiteral("zela"));
}

void TestWindow::numbersShowWhole_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("number");

    for (bool japanese : {false, true}) {
        const char* language = japanese ? "Japanese" : "English";
        for (const char* n : {"-6.70949e-05", "-0.000123457", "-123457", "1.39962"})
            QTest::addRow("%s, %s", language, n) << japanese << QString::fromLatin1(n);
    }
}

void TestWindow::numbersShowWhole()
{
    QFETCH(bool, japanese);
    QFETCH(QString, number);

    Window w(japanese);
    QVERIFY(w.show());
    FourPs* panel = w.panel();
    const AEPoint* p = panel->energyPoint(0);
    const ARefFile* row = panel->refRow(0);
    QList<QLineEdit*> fields = p->muEdits;
    fields << p->MutT << row->ui().RatioDisp << row->ui().AmountDisp << panel->TargetDMut;
    for (QLineEdit* f : std::as_const(fields))
        QVERIFY2(showsWhole(f, number), qPrintable(f->objectName()));
}

void TestWindow::shiftLabelBesideField()
{
    QFETCH(bool, japanese);

    // A window wider than the panel needs, so that the rows have room to spare.
    Window w(japanese);
    QScreen* large = screenNamed(QStringLiteral("large"));
    w.body->setScreen(large);
    w.body->move(large->availableGeometry().topLeft());
    w.body->fitToScreen();
    w.body->resize(w.body->width() + 600, w.body->height());
    QVERIFY(w.show());
    FourPs* panel = w.panel();
    QTRY_VERIFY(panel->width() > panel->sizeHint().width() + 500);
    for (int i = 0; i < FourPs::SpectrumCount; ++i) {
        const AXafsFileSelect* s = panel->spectrum(i);
        const QLabel* label = s->ui().label;
        const QLineEdit* field = s->ui().dE;
        QVERIFY(label->isVisible() && field->isVisible());
        const int textEnd = label->mapTo(s, QPoint(0, 0)).x() + label->contentsMargins().left() +
                            QFontMetrics(label->font()).horizontalAdvance(label->text());
        const int gap = field->mapTo(s, QPoint(0, 0)).x() - textEnd;
        QVERIFY2(gap >= 0 && gap <= 8, qPrintable(QString::number(gap)));
    }
}

// Closing the main window closes the graph and map windows with it (popped-out panels too), so
// the last window is gone and the program ends.
void TestWindow::closingQuits()
{
    Window w(false);
    QVERIFY(w.show());
    FourPs* panel = w.panel();
    for (QPushButton* b : {panel->ShowDAB, panel->ShowMap, panel->ShowDMap})
        click(b);
    QWidget* windows[] = {panel->displaySet(), panel->resultMapPanel(), panel->dataMapPanel()};
    for (QWidget* window : windows)
        QVERIFY(QTest::qWaitForWindowExposed(window));
    click(panel->resultMapPanel()->ui().PopDockB);
    QWidget* popped = panel->resultMapPanel()->popWindow();
    QVERIFY(QTest::qWaitForWindowExposed(popped));
    QVERIFY(w.body->close());
    for (QWidget* window : windows)
        QVERIFY(!window->isVisible());
    QVERIFY(!popped->isVisible());
    QStringList open;
    for (QWidget* t : QApplication::topLevelWidgets()) {
        if (t->isVisible())
            open.append(t->metaObject()->className() + QStringLiteral(" ") + t->windowTitle());
    }
    // No window is left to keep the program running.
    QVERIFY2(open.isEmpty(), qPrintable(open.join('|')));
}

// The main window's status bar names the map cell under the pointer and its value.
void TestWindow::statusBarReadsTheMap()
{
    Window w(false);
    QVERIFY(w.show());
    FourPs* panel = w.panel();
    ResultMap& r = panel->results();
    r.clear();
    r.valid = true;
    r.resize(3, 2, true);
    for (qint64 i = 0; i < 6; ++i)
        r.values[ResultMap::ValueCount - 2][i] = 2.0 + 0.25 * double(i); // the valence map
    click(panel->MapValence);
    click(panel->ShowMap);
    DispMBase* map = panel->resultMapPanel();
    QVERIFY(QTest::qWaitForWindowExposed(map));
    DispArea* area = map->area();
    area->grab();
    const ChCoord* cc = area->coord();
    auto moveTo = [area](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(area->mapToGlobal(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
    };
    // Cell (2, 1), pixel index 1 · 3 + 2 = 5: 3.25.
    moveTo(QPoint(int(cc->toScreenX(2.5)), int(cc->toScreenY(1.5))));
    QCOMPARE(w.body->statusBar()->currentMessage(), QStringLiteral("Result Map: x 2, y 1: 3.25"));
    moveTo(QPoint(1, 1));
    QCOMPARE(w.body->statusBar()->currentMessage(), QString());
}

// Dragging the splitter handle above the log makes the log taller.
void TestWindow::logResizedBySplitter()
{
    Window w(false);
    QVERIFY(w.show());
    auto* split = w.body->findChild<QSplitter*>(QStringLiteral("bodySplit"));
    QVERIFY(split);
    QWidget* log = w.panel()->Message;
    const int before = log->height();
    QSplitterHandle* handle = split->handle(1);
    const QPoint at = handle->rect().center();
    const QPoint to = at - QPoint(0, 80);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(handle->mapToGlobal(to)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
    QTRY_COMPARE(log->height(), before + 80);
}


// Two screens: a laptop's 1366 × 768, where the windows open, and a large one beside it.
int main(int argc, char* argv[])
{
    QTEST_SET_MAIN_SOURCE_PATH
    return runOnScreens<TestWindow>(R"({"screens": [
        {"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "large", "x": 1366, "y": 0, "width": 2560, "height": 1600,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
                                    argc, argv);
}

#include "tst_window.moc"
