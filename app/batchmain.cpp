#include "app/batchrun.h"
#include "app/jobrunner.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // The bytes as given: file names that are not valid in the system's encoding would not
    // survive QCoreApplication::arguments().
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zela-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELV_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (JobRunner::wanted(arguments))
        return JobRunner::run(arguments, out, err);
    return BatchRun::run(app, arguments, out, err);
}
