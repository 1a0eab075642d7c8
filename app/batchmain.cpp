#include "app/batchrun.h"
#include "app/jobrunner.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QTextStream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char* argv[])
{
#if defined(__GLIBC__)
    // Memory freed by one band of a stack is taken again by the next, from the heap: mapping
    // fresh pages for each band and giving them back cost a fifth of a stack's time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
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
