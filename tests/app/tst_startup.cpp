/*
 * Checks what the program decides and shows at start-up: which arguments ask for the translation,
 * whether its catalogue is built in, and how the main window, its help and Qt's own dialogs read
 * in Japanese and in English. Qt Test calls each slot once per row of its "_data" partner, or once
 * if it has none. The slots share one application object, and a translator installed on it changes
 * the texts made afterwards, so the tests install it before they build widgets and take it off at
 * their end. helpPage installs none and counts on the English source texts.
 */
#include "app/body.h"
#include "app/startup.h"
#include "panel/fourps.h"
#include "plot/displays.h"
#include "plot/dispmbase.h"

#include <QApplication>
#include <QByteArrayList>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <memory>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void translationWanted_data();
    void translationWanted();
    void catalogueIsEmbedded();
    void japaneseWhenWanted_data();
    void japaneseWhenWanted();
    void mainWindow_data();
    void mainWindow();
    void helpPage();
    void qtDialogsInJapanese_data();
    void qtDialogsInJapanese();
};

// The rows fix three rules: without arguments the translation is wanted, only the exact words "-e"
// and "-j" count, and the later of the two wins. So "-j -e" gives false and "-e -j" gives true,
// while "-E", "--e" and "-e " with a blank leave the default.
void TestStartup::translationWanted_data()
{
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<bool>("wanted");

    QTest::newRow("none") << QByteArrayList{} << true;
    QTest::newRow("-e") << QByteArrayList{"-e"} << false;
    QTest::newRow("-j") << QByteArrayList{"-j"} << true;
    QTest::newRow("-e -j") << QByteArrayList{"-e", "-j"} << true;
    QTest::newRow("-j -e") << QByteArrayList{"-j", "-e"} << false;
    QTest::newRow("-E") << QByteArrayList{"-E"} << true;
    QTest::newRow("--e") << QByteArrayList{"--e"} << true;
    QTest::newRow("other words") << QByteArrayList{"file.dat", "-x", "e"} << true;
    QTest::newRow("-e among others") << QByteArrayList{"a", "-e", "b"} << false;
    QTest::newRow("-e with blank") << QByteArrayList{"-e "} << true;
}

void TestStartup::translationWanted()
{
    QFETCH(QByteArrayList, args);
    QFETCH(bool, wanted);

    // The program name takes index 0, as in a real argv, so the row "none" passes a count of 1.
    // The pointers below point into the arrays of this list, which must stay alive and unchanged
    // until the call is done.
    QByteArrayList all{"zela"};
    all += args;
    QVector<const char*> argv;
    for (const QByteArray& a : all)
        argv.append(a.constData());
    QCOMPARE(Startup::translationWanted(argv.size(), argv.constData()), wanted);
}

void TestStartup::catalogueIsEmbedded()
{
    // The ":/" path reads from the resources linked into the program, so the test passes without
    // an installed catalogue on disk.
    QFile qm(QStringLiteral(":/zelv_ja_JP.qm"));
    QVERIFY(qm.exists());
    QVERIFY(qm.open(QIODevice::ReadOnly));
    // The standard magic number of a compiled catalogue.
    const QByteArray magic = QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd");
    // A shorter file makes read() return fewer than 16 bytes, so a cut-off catalogue fails here as
    // well.
    QCOMPARE(qm.read(16), magic);
}

void TestStartup::japaneseWhenWanted_data()
{
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<QString>("expected");

    QTest::newRow("japanese") << true << QStringLiteral("メインウィンドウ");
    QTest::newRow("english") << false << QStringLiteral("MainWindow");
}

void TestStartup::japaneseWhenWanted()
{
    QFETCH(bool, wanted);
    QFETCH(QString, expected);

    QTranslator translator;
    Startup::setUpTranslation(*QCoreApplication::instance(), translator, wanted);
    // For English nothing is loaded and the translator stays empty; translate() then hands back
    // the source text, which is why that row expects "MainWindow" itself.
    QCOMPARE(translator.isEmpty(), !wanted);
    QCOMPARE(QCoreApplication::translate("Body", "MainWindow"), expected);
    QCoreApplication::removeTranslator(&translator);
}

void TestStartup::mainWindow_data()
{
    // The same two rows serve here; the column "expected" is left unread by mainWindow().
    japaneseWhenWanted_data();
}

void TestStartup::mainWindow()
{
    QFETCH(bool, wanted);

    QTranslator translator;
    Startup::setUpTranslation(*QCoreApplication::instance(), translator, wanted);
    {
        Body body;
        QCOMPARE(body.windowTitle(), QStringLiteral("zela"));
        QCOMPARE(body.objectName(), QStringLiteral("Body"));
        QVERIFY(body.analysisPanel() != nullptr);

        auto* central = body.centralWidget();
        QVERIFY(central);
        QCOMPARE(central->objectName(), QStringLiteral("centralwidget"));
        // The panel scrolls inside the central widget.
        QScrollArea* scroll = body.panelScrollArea();
        QCOMPARE(scroll->objectName(), QStringLiteral("panelScroll"));
        QVERIFY(central->isAncestorOf(scroll));
        QCOMPARE(scroll->widget(), body.analysisPanel());
        QVERIFY(scroll->widgetResizable());
        auto* bodyLayout = body.findChild<QGridLayout*>(QStringLiteral("bodyLayout"));
        QVERIFY(bodyLayout);
        // Under it, in a splitter, the message log.
        auto* split = body.findChild<QSplitter*>(QStringLiteral("bodySplit"));
        QVERIFY(split);
        // indexOf() gives -1 for a widget that is not there, so these comparisons check membership
        // and place at once: the panel's scroll area first, the message log second.
        QCOMPARE(bodyLayout->indexOf(split), 0);
        QCOMPARE(split->indexOf(scroll), 0);
        QCOMPARE(split->indexOf(body.analysisPanel()->Message), 1);

        // Three menus: the analysis files, the settings (the panel back to its defaults, the
        // threads) and help.
        QCOMPARE(body.menuBar()->objectName(), QStringLiteral("menubar"));
        // The count comes before first(), at(1) and last(), which need a filled list.
        QCOMPARE(body.menuBar()->actions().size(), 3);
        QCOMPARE(body.menuBar()->actions().first()->menu()->title(),
                 wanted ? QStringLiteral("ファイル(&F)") : QStringLiteral("&File"));
        QMenu* helpMenu = body.menuBar()->actions().last()->menu();
        QVERIFY(helpMenu);
        QCOMPARE(helpMenu->title(), wanted ? QStringLiteral("ヘルプ(&H)") : QStringLiteral("&Help"));
        QCOMPARE(helpMenu->actions().size(), 2);
        QMenu* menu = body.menuBar()->actions().at(1)->menu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->title(), wanted ? QStringLiteral("設定(&S)") : QStringLiteral("&Settings"));
        QCOMPARE(menu->actions().first()->text(),
                 wanted ? QStringLiteral("既定値に戻す(&R)") : QStringLiteral("&Reset to defaults"));
        QCOMPARE(menu->actions().last()->text(),
                 wanted ? QStringLiteral("スレッド数(&T)…") : QStringLiteral("&Threads…"));
        QCOMPARE(body.statusBar()->objectName(), QStringLiteral("statusbar"));
        QVERIFY(body.statusBar()->currentMessage().isEmpty());

        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        QCOMPARE(body.windowTitle(), QStringLiteral("zela"));
    }
    QCoreApplication::removeTranslator(&translator);
}

// F1 opens the help page, which tells the steps of an analysis; About names the program.
void TestStartup::helpPage()
{
    // The panel's windows outlive the main window; deleted after it.
    std::unique_ptr<QWidget> windows[3];
    // Locals are destroyed in reverse order, so body goes before the array above it. The pointers
    // are filled before the first check, so a failed check, which returns early, still deletes the
    // three windows.
    Body body;
    windows[0].reset(body.analysisPanel()->displaySet());
    windows[1].reset(body.analysisPanel()->resultMapPanel());
    windows[2].reset(body.analysisPanel()->dataMapPanel());
    body.show();
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    QTest::keyClick(&body, Qt::Key_F1);
    auto* help = body.findChild<QDialog*>(QStringLiteral("HelpDialog"));
    // The lookup runs as soon as keyClick() returns, so the key must open the dialog without
    // blocking and as a child of body.
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    auto* text = help->findChild<QTextBrowser*>(QStringLiteral("helpText"));
    QVERIFY(text);
    const QString page = text->toPlainText();
    for (const char* word : {"Using zela", "References", "Write", "zela-batch"})
        QVERIFY2(page.contains(QLatin1String(word)), word);
    // Escape closes it, as Close does.
    QTest::keyClick(help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());

    QString about;
    // The About box holds up trigger() until it is closed, so its closing is queued beforehand and
    // runs in the box's own event loop. A failed QVERIFY in the lambda leaves only the lambda; the
    // text then stays empty and the checks after trigger() fail too.
    QTimer::singleShot(0, [&about] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        about = box->text();
        box->accept();
    });
    QMenu* helpMenu = body.menuBar()->actions().last()->menu();
    helpMenu->actions().last()->trigger();
    QVERIFY(about.contains(QStringLiteral("zela")));
    // qVersion() is the version of the Qt library running, not of the one compiled against.
    QVERIFY(about.contains(QString::fromLatin1(qVersion())));
}

void TestStartup::qtDialogsInJapanese_data()
{
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("lookIn");
    QTest::newRow("japanese") << true << QStringLiteral("キャンセル") << QStringLiteral("アドレス:");
    QTest::newRow("english") << false << QStringLiteral("Cancel") << QStringLiteral("Look in:");
}

// Qt's own dialogs speak the program's language: the buttons of a message box and the labels
// of Qt's file dialog.
void TestStartup::qtDialogsInJapanese()
{
    QFETCH(bool, wanted);
    QFETCH(QString, cancel);
    QFETCH(QString, lookIn);
    QTranslator qt;
    // The return value tells whether Qt's catalogue was loaded: true for the Japanese row, false
    // for the English one.
    const bool loaded = Startup::setUpQtTranslation(*QCoreApplication::instance(), qt, wanted);
    QCOMPARE(loaded, wanted);
    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Ok | QMessageBox::Cancel);
    // The "&" that marks a shortcut letter differs between platforms, so it is taken out before
    // comparing.
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove('&'), cancel);
    QFileDialog dialog;
    // A native file dialog has no Qt label to find, so Qt's own must be chosen before the search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text().remove('&'), lookIn);
    QCoreApplication::removeTranslator(&qt);
}

// Makes the application with widget support that the slots reach through instance(). The moc file
// is included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
