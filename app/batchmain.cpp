#include "app/batchrun.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zela-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELV_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return BatchRun::run(app, out, err);
}
