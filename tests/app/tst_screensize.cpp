// The main window and the map windows on a full HD screen of 1920 × 1080 and on a laptop's
// 1366 × 768, in both languages.
#include "app/body.h"
#include "app/startup.h"
#include "panel/fourps.h"
#include "plot/dispmbase.h"
#include "widgets/compactlayout.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->name() == name)
            return s;
    }
    return nullptr;
}

// The main window in one language on the named screen, fitted to it as at a start.
struct Window
{
    Window(bool japanese, const QString& screen)
    {
        Startup::setUpTranslation(*QCoreApplication::instance(), translator, japanese);
        body = std::make_unique<Body>();
        QScreen* s = screenNamed(screen);
        body->setScreen(s);
        body->move(s->availableGeometry().topLeft());
        body->fitToScreen();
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

    QTranslator translator;
    std::unique_ptr<Body> body;
};

bool onScreen(const QWidget* window)
{
    return window->screen()->availableGeometry().contains(window->frameGeometry());
}

} // namespace

class TestScreenSize : public QObject
{
    Q_OBJECT

private slots:
    void probe();
};

void TestScreenSize::probe()
{
    for (const bool japanese : {false, true}) {
        for (const QString screen : {"hd", "small"}) {
            Window w(japanese, screen);
            QVERIFY(w.show());
            QScrollArea* scroll = w.body->panelScrollArea();
            qDebug() << screen << japanese << w.body->size() << w.body->analysisPanel()->sizeHint()
                     << scroll->verticalScrollBar()->isVisible()
                     << w.body->analysisPanel()->Message->size();
            FourPs* pn = w.body->analysisPanel();
            qDebug() << "tight" << pn->sizeHint() << pn->minimumSizeHint();
            qDebug() << pn->WriteB->sizeHint() << pn->MaskAmountBelow->sizeHint() << pn->MaskCB->sizeHint() << pn->MapValence->sizeHint() << QApplication::style()->objectName() << pn->font();
            pn->grab().save(QStringLiteral("/tmp/h30b/panel-%1.png").arg(japanese));
            for (QObject* o : pn->children())
                if (auto* wd = qobject_cast<QWidget*>(o))
                    qDebug() << wd->metaObject()->className() << wd->objectName() << wd->geometry() << wd->minimumSizeHint() << wd->sizeHint();
            w.body->grab().save(QStringLiteral("/tmp/h30b/main-%1-%2.png").arg(screen).arg(japanese));
        }
    }
}

// Two screens: full HD, where the windows open, and a laptop's beside it.
int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(R"({"screens": [
        {"name": "hd", "x": 0, "y": 0, "width": 1920, "height": 1080,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "small", "x": 1920, "y": 0, "width": 1366, "height": 768,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestScreenSize test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screensize.moc"
