/*
 * Starts the application, setting up the translator before the window is built so that its texts
 * can be translated.
 */
#include "app/body.h"
#include "app/startup.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool wanted = Startup::translationWanted(argc, argv);
    QTranslator translator;
    Startup::setUpTranslation(app, translator, wanted);
    Body body;
    body.show();
    return app.exec();
}
