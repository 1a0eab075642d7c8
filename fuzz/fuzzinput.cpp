/*
 * Prepares the process a fuzz target runs in, puts each input on disk and stops the run when a
 * check fails. initialize() has to come first, because it sets the two paths that the write()
 * forms build on. Writing again under the same name replaces the earlier bytes, so a returned path
 * is good for the current input only.
 */
#include "fuzz/fuzzinput.h"

#include "stack/stackreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzzinput {

namespace {

QString inputPath;
QString folder;

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void initialize()
{
    // QCoreApplication keeps references to argc and argv, so they are static like the application
    // itself.
    static int argc = 1;
    static char name[] = "zelv-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler(discard);

    // A memory file system keeps a run of millions of inputs off the disk.
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    // Static, so the folder lasts as long as the process; its destructor removes it at a normal
    // exit, but not after abort().
    static QTemporaryDir dir(base + QStringLiteral("/zelv-fuzz-XXXXXX"));
    if (!dir.isValid())
        fail("no folder for the input file", dir.path());
    folder = dir.path();
    inputPath = dir.filePath(QStringLiteral("input"));
}

QString write(const uint8_t* data, size_t size)
{
    QFile file(inputPath);
    // A short write counts as a failure too. The file is closed on return, so the bytes are
    // flushed before a reader opens the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        fail("can't write the input file", inputPath);
    return inputPath;
}

QString write(const uint8_t* data, size_t size, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        fail("can't write the input file", path);
    return path;
}

void readStack(const StackRequest& request)
{
    StackResult result;
    QString error;
    const bool read = StackReader::read(request, result, error);
    // Fails in both bad cases: success with a message, and refusal without one.
    if (read == !error.isEmpty())
        fail("StackReader: result and error disagree", error);
    // Each factor is widened before the multiplication, so that a large stack doesn't overflow an
    // int product.
    if (read && result.stack.values.size() !=
                    size_t(result.stack.count()) * size_t(result.stack.frameSize()))
        fail("StackReader: a stack without all its pixels");
}

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "zelv fuzz: %s %s\n", what, qPrintable(detail.left(2000)));
    std::abort();
}

} // namespace fuzzinput
