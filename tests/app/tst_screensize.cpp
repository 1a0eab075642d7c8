// The main window and the map windows on a full HD screen of 1920 × 1080 and on a laptop's
// 1366 × 768, in both languages.
#include "app/body.h"
#include "app/startup.h"
#include "calc/resultmap.h"
#include "panel/fourps.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"

#include "tests/app/mainwindow.h"
#include "tests/app/offscreenscreens.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// The main window in one language on the named screen, fitted to it as at a start.
struct Window
{
    Window(bool japanese, const QString& screen)
    {
        Startup::setUpTranslation(*QCoreApplication::instance(), translator, japanese);
        main = std::make_unique<MainWindow>();
        body = main->body.get();
        QScreen* s = screenNamed(screen);
        body->setScreen(s);
        body->move(s->availableGeometry().topLeft());
        body->fitToScreen();
    }
    ~Window()
    {
        main.reset();
        QCoreApplication::removeTranslator(&translator);
    }
    bool show()
    {
        body->show();
        return QTest::qWaitForWindowExposed(body);
    }

    QTranslator translator;
    std::unique_ptr<MainWindow> main;
    Body* body = nullptr;
};

bool onScreen(const QWidget* window)
{
    return window->screen()->availableGeometry().contains(window->frameGeometry());
}

// A result of side × side cells for the map windows to open on.
void resultOfSize(FourPs* panel, int side)
{
    ResultMap& r = panel->results();
    r.clear();
    r.valid = true;
    r.resize(side, side, true);
}

// The result map window "Show Res. Map" opens on a result of side × side cells; null when it
// does not show.
DispMBase* openedResultMap(FourPs* panel, int side)
{
    resultOfSize(panel, side);
    DispMBase* map = panel->resultMapPanel();
    QTest::mouseClick(panel->ShowMap, Qt::LeftButton);
    return QTest::qWaitForWindowExposed(map) ? map : nullptr;
}

} // namespace

class TestScreenSize : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowFits_data();
    void mainWindowFits();
    void mapWindowShowsTheMap_data();
    void mapWindowShowsTheMap();
    void userSizeKept();
    void openWindowFollowsTheMap_data();
    void openWindowFollowsTheMap();
};

void TestScreenSize::initTestCase()
{
    QScreen* hd = screenNamed(QStringLiteral("hd"));
    QVERIFY(hd);
    QCOMPARE(hd->availableGeometry(), QRect(0, 0, 1920, 1080));
    QVERIFY(screenNamed(QStringLiteral("small")));
}

void TestScreenSize::mainWindowFits_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<bool>("scrolls"); // whether the panel needs its vertical scroll bar

    QTest::newRow("1920 x 1080, English") << "hd" << false << false;
    QTest::newRow("1920 x 1080, Japanese") << "hd" << true << false;
    // On a laptop the panel scrolls, and every part of it is reached so.
    QTest::newRow("1366 x 768, English") << "small" << false << true;
    QTest::newRow("1366 x 768, Japanese") << "small" << true << true;
}

// On a full HD screen the whole panel and the log show at once, nothing scrolls; on a laptop
// the window still lies on its screen, only the panel scrolls, the log in view.
void TestScreenSize::mainWindowFits()
{
    QFETCH(QString, screen);
    QFETCH(bool, japanese);
    QFETCH(bool, scrolls);

    Window w(japanese, screen);
    QVERIFY(w.show());
    QVERIFY2(onScreen(w.body), qPrintable(QDebug::toString(w.body->frameGeometry())));
    QScrollArea* scroll = w.body->panelScrollArea();
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QCOMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
    FourPs* panel = w.body->analysisPanel();
    if (!scrolls) {
        // The whole panel, down to its last row of histogram fields, lies in the window.
        const QRect whole(panel->mapTo(scroll->viewport(), QPoint(0, 0)), panel->size());
        QVERIFY2(scroll->viewport()->rect().contains(whole), qPrintable(QDebug::toString(whole)));
        const QRect write(panel->WriteB->mapTo(scroll->viewport(), QPoint(0, 0)),
                          panel->WriteB->size());
        QVERIFY(scroll->viewport()->rect().contains(write));
    }
    QWidget* log = panel->Message;
    QVERIFY(log->isVisible());
    QVERIFY(w.body->rect().contains(QRect(log->mapTo(w.body, QPoint(0, 0)), log->size())));
    QVERIFY(log->height() >= 3 * log->fontMetrics().lineSpacing());
}

void TestScreenSize::mapWindowShowsTheMap_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("side"); // the map's columns and rows
    QTest::addColumn<int>("cell"); // at least this many pixels a cell; 0: as the screen allows

    QTest::newRow("64 x 64 on 1920 x 1080") << "hd" << 64 << 9;
    QTest::newRow("64 x 64 on 1366 x 768") << "small" << 64 << 9;
    QTest::newRow("1024 x 1024 on 1920 x 1080") << "hd" << 1024 << 0;
    QTest::newRow("1024 x 1024 on 1366 x 768") << "small" << 1024 << 0;
}

// "Show Res. Map" opens the window at a size for the map: a small map with cells of several
// pixels, a large one as large as the screen lets the window be.
void TestScreenSize::mapWindowShowsTheMap()
{
    QFETCH(QString, screen);
    QFETCH(int, side);
    QFETCH(int, cell);

    Window w(false, screen);
    QVERIFY(w.show());
    FourPs* panel = w.body->analysisPanel();
    resultOfSize(panel, side);
    DispMBase* map = panel->resultMapPanel();
    map->setScreen(screenNamed(screen));
    map->move(map->screen()->availableGeometry().topLeft());
    QTest::mouseClick(panel->ShowMap, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(map));
    QVERIFY2(onScreen(map), qPrintable(QDebug::toString(map->frameGeometry())));
    DispArea* area = map->area();
    // Square cells: the map's side is the area's shorter one.
    const int shown = std::min(area->width(), area->height());
    const QRect room = map->screen()->availableGeometry();
    if (cell > 0) {
        QVERIFY2(shown >= cell * side, qPrintable(QString::number(shown)));
        // The window has the map's shape: little room is left beside the map.
        QVERIFY2(std::abs(area->width() - area->height()) <= 8,
                 qPrintable(QDebug::toString(area->size())));
    } else {
        // The window takes the screen's height, less the frame and title allowed for.
        QVERIFY2(map->frameGeometry().height() >= room.height() - 60,
                 qPrintable(QDebug::toString(map->frameGeometry())));
        QVERIFY2(shown >= room.height() / 2, qPrintable(QString::number(shown)));
    }
}

// A size the user gives the map window stays when it is shown again for a map of the same
// size; a map of another size sizes it anew.
void TestScreenSize::userSizeKept()
{
    Window w(false, QStringLiteral("hd"));
    QVERIFY(w.show());
    FourPs* panel = w.body->analysisPanel();
    DispMBase* map = openedResultMap(panel, 64);
    QVERIFY(map);
    const QSize opened = map->size();
    map->resize(opened - QSize(100, 100));
    map->close();
    QTest::mouseClick(panel->ShowMap, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(map));
    QCOMPARE(map->size(), opened - QSize(100, 100));
    map->close();
    resultOfSize(panel, 16);
    QTest::mouseClick(panel->ShowMap, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(map));
    QVERIFY(map->size() != opened - QSize(100, 100));
}

void TestScreenSize::openWindowFollowsTheMap_data()
{
    QTest::addColumn<bool>("userSized"); // the user resized the window before the change
    QTest::newRow("as opened") << false;
    QTest::newRow("resized by the user") << true;
}

// A map of another size drawn in the open window fits the window to it, as "Show Res. Map"
// would; a size the user gave the window stays.
void TestScreenSize::openWindowFollowsTheMap()
{
    QFETCH(bool, userSized);
    Window w(false, QStringLiteral("hd"));
    QVERIFY(w.show());
    FourPs* panel = w.body->analysisPanel();
    DispMBase* map = openedResultMap(panel, 64);
    QVERIFY(map);
    if (userSized)
        map->resize(map->size() - QSize(100, 50));
    const QSize before = map->size();

    // 16 × 16 cells of 640 / 16 = 40, at most 32 pixels: a map of 512 pixels.
    resultOfSize(panel, 16);
    // As a calculation's new map is shown: drawn from its own range.
    map->clearScale();
    map->area()->grab();
    QCoreApplication::processEvents();
    if (userSized) {
        QCOMPARE(map->size(), before);
        return;
    }
    QTRY_VERIFY(map->size() != before);
    DispArea* area = map->area();
    QVERIFY2(std::abs(area->width() - 16 * 32) <= 8 && std::abs(area->height() - 16 * 32) <= 8,
             qPrintable(QDebug::toString(area->size())));
}

// Two screens: full HD, where the windows open, and a laptop's beside it.
int main(int argc, char* argv[])
{
    QTEST_SET_MAIN_SOURCE_PATH
    return runOnScreens<TestScreenSize>(R"({"screens": [
        {"name": "hd", "x": 0, "y": 0, "width": 1920, "height": 1080,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "small", "x": 1920, "y": 0, "width": 1366, "height": 768,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})",
                                        argc, argv);
}

#include "tst_screensize.moc"
