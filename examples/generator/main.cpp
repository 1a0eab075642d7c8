// zela-examples: writes the example data set of zela into a folder.
//
//   zela-examples <output folder>
//
// The data are computed from a model with a fixed random seed, so every run writes the same
// bytes; the files under examples/data are its output.

#include "examplewriter.h"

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: zela-examples <output folder>\n");
        return 2;
    }
    qInstallMessageHandler(quietDebug);

    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "zela-examples: can't create %s\n", argv[1]);
        return 1;
    }
    QStringList written;
    QString error;
    if (!writeExampleSet(dir, written, error)) {
        std::fprintf(stderr, "zela-examples: can't write %s\n", qPrintable(error));
        return 1;
    }
    std::printf("zela-examples: %d files written to %s\n", int(written.size()),
                qPrintable(QDir(dir).absolutePath()));
    return 0;
}
