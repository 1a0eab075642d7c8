// zela-shots: analyses the example data set in the real main window, as the walk-through test
// does, and saves pictures of the main window, the graph window and the result map.
//   zela-shots [-e|-j] <picture folder> [<data folder> [<result file>]]
// The pictures are <folder>/main-<lang>.png, graphs-<lang>.png and resultmap-<lang>.png with
// lang "ja" or "en"; a region of the result map is drawn, so the Region graph shows its spectrum.
// The data folder is examples/data of the source tree unless given, the result file a new one in a
// temporary folder. Run it under an X server (scripts/screenshots.sh uses Xvfb).
#include "app/body.h"
#include "app/examplesession.h"
#include "app/startup.h"
#include "panel/fourps.h"
#include "plot/displays.h"
#include "plot/chcoord.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTranslator>

namespace {

bool save(QWidget* window, const QString& path)
{
    if (!window->grab().save(path, "PNG")) {
        QTextStream(stderr) << "zela-shots: cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

// Control-drags over the cells (x0, y0) to (x1, y1) of a map panel, as a user draws a region.
void dragRegion(DispMBase* map, int x0, int y0, int x1, int y1)
{
    DispArea* area = map->area();
    const ChCoord* cc = area->coord();
    const auto centre = [cc](int c, int r) {
        return QPoint(int(cc->toScreenX(c + 0.5)), int(cc->toScreenY(r + 0.5)));
    };
    QTest::mousePress(area, Qt::LeftButton, Qt::ControlModifier, centre(x0, y0));
    QTest::mouseMove(area, centre((x0 + x1) / 2, (y0 + y1) / 2));
    QTest::mouseMove(area, centre(x1, y1));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::ControlModifier, centre(x1, y1));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool japanese = Startup::translationWanted(argc, argv);
    QTranslator translator;
    Startup::setUpTranslation(app, translator, japanese);

    QStringList folders;
    for (const QString& arg : QCoreApplication::arguments().mid(1)) {
        if (arg != QLatin1String("-e") && arg != QLatin1String("-j"))
            folders.append(arg);
    }
    if (folders.isEmpty()) {
        QTextStream(stderr)
            << "usage: zela-shots [-e|-j] <picture folder> [<data folder> [<result file>]]\n";
        return 2;
    }
    const QDir out(folders.at(0));
    const QString data = folders.size() > 1 ? folders.at(1) : QStringLiteral(ZELV_EXAMPLES_DATA);
    QTemporaryDir results;
    const QString resultFile =
        folders.size() > 2 ? folders.at(2) : results.filePath(QStringLiteral("example-result.dat"));
    if (!out.exists() || !results.isValid()) {
        QTextStream(stderr) << "zela-shots: no folder " << out.path() << '\n';
        return 2;
    }

    int rc = 0;
    {
        Body body;
        body.show();
        if (!QTest::qWaitForWindowExposed(&body)) {
            QTextStream(stderr) << "zela-shots: the main window does not come up\n";
            return 1;
        }
        ExampleSession session(&body, QFileInfo(data).canonicalFilePath());
        if (!session.analyse(ExampleSession::Maps::TextMapsDropped, resultFile) ||
            !session.showGraphs() || !session.showResultMap()) {
            QTextStream(stderr) << "zela-shots: " << session.error() << '\n';
            rc = 1;
        } else {
            // Let every window paint what the analysis left.
            QTest::qWait(300);
            FourPs* panel = session.panel();
            dragRegion(panel->resultMapPanel(), 40, 18, 48, 26);
            QTest::qWait(300);
            const QString lang = japanese ? QStringLiteral("ja") : QStringLiteral("en");
            const bool saved = save(&body, out.filePath(QStringLiteral("main-%1.png").arg(lang))) &&
                               save(panel->displaySet(),
                                    out.filePath(QStringLiteral("graphs-%1.png").arg(lang))) &&
                               save(panel->resultMapPanel(),
                                    out.filePath(QStringLiteral("resultmap-%1.png").arg(lang)));
            rc = saved ? 0 : 1;
        }
        // The panel leaves its three windows alive on purpose; they go with the process.
    }
    return rc;
}
