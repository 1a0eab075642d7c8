#include "app/batchrun.h"

#include <QApplication>
#include <QByteArray>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    // No window is shown; a display is needed only when the caller asks for a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zela-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELV_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return BatchRun::run(app, out, err);
}
