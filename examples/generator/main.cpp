// zela-examples: writes the example data set of zela into a folder, or the sample as an image
// stack (a multi-page TIFF with flat, dark and energy list).
//
//   zela-examples [--stack] <output folder>
//
// The data are computed from a model with a fixed random seed, so every run writes the same
// bytes; the files under examples/data are its output.

#include "examplestack.h"
#include "examplewriter.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace {

// The 2dData writer reports every header it writes on the debug output; here that is noise.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char* argv[])
{
    const bool stack = argc == 3 && QByteArray(argv[1]) == "--stack";
    if (argc != 2 && !stack) {
        std::fprintf(stderr, "usage: zela-examples [--stack] <output folder>\n");
        return 2;
    }
    qInstallMessageHandler(quietDebug);

    const QString dir = QString::fromLocal8Bit(argv[argc - 1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "zela-examples: can't create %s\n", argv[argc - 1]);
        return 1;
    }
    QStringList written;
    QString error;
    if (!(stack ? writeExampleStack(dir, written, error) : writeExampleSet(dir, written, error))) {
        std::fprintf(stderr, "zela-examples: can't write %s\n", qPrintable(error));
        return 1;
    }
    std::printf("zela-examples: %d files written to %s\n", int(written.size()),
                qPrintable(QDir(dir).absolutePath()));
    return 0;
}
