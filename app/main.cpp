#include "app/body.h"
#include "app/startup.h"

#include <QApplication>
#include <QTimer>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The session's settings live under these names (~/.config/zela/zela.conf on Linux).
    QCoreApplication::setOrganizationName(QStringLiteral("zela"));
    QCoreApplication::setApplicationName(QStringLiteral("zela"));
    const bool wanted = Startup::translationWanted(argc, argv);
    QTranslator translator;
    Startup::setUpTranslation(app, translator, wanted);
    QTranslator qtTranslator;
    Startup::setUpQtTranslation(app, qtTranslator, wanted);
    Body body;
    body.show();
    // Once the window is up: the last session's files may take a while to load.
    QTimer::singleShot(0, &body, &Body::restoreSession);
    return app.exec();
}
