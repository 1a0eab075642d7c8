/*
 * Reports through the sink from a watcher thread until the destructor stops it. The mutex guards
 * done and noted while the watcher runs; after the join the destructor reads noted without it.
 */
#include "app/batchprogress.h"

#include <cstdio>
#include <utility>

namespace {

void toStandardError(const QString& line)
{
    // One write per line, so that the lines of the two threads never mix.
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

QString seconds(std::chrono::steady_clock::duration d)
{
    return QString::number(std::chrono::duration<double>(d).count(), 'f', 1);
}

} // namespace

BatchProgress::BatchProgress(const QString& what, std::chrono::milliseconds first,
                             std::chrono::milliseconds every, Sink sink)
    : what(what)
    , first(first)
    , every(every)
    , sink(sink ? std::move(sink) : Sink(toStandardError))
    , start(std::chrono::steady_clock::now())
{
    // Started in the body, when the members that watch() reads are initialised.
    watcher = std::thread(&BatchProgress::watch, this);
}

BatchProgress::~BatchProgress()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_all();
    // The join comes before the last line, so the sink is not called from both threads at once.
    watcher.join();
    if (noted)
        sink(QStringLiteral("zela-batch: %1: done in %2 s")
                 .arg(what, seconds(std::chrono::steady_clock::now() - start)));
}

void BatchProgress::watch()
{
    std::unique_lock<std::mutex> lock(mutex);
    auto next = start + first;
    while (!finished.wait_until(lock, next, [this] { return done; })) {
        if (!noted)
            sink(QStringLiteral("zela-batch: %1 ...").arg(what));
        else
            sink(QStringLiteral("zela-batch: %1, %2 s")
                     .arg(what, seconds(std::chrono::steady_clock::now() - start)));
        noted = true;
        // Counted from the previous due time, not from now, so a slow sink adds no drift: by
        // default 1 s, 11 s, 21 s.
        next += every;
    }
}
