#pragma once

#include <QEventLoop>
#include <QMetaObject>

#include <thread>
#include <utility>

// Runs work on a thread of its own and, until it is done, keeps the windows painting (and
// their timers running) while the user's input waits: a long calculation neither freezes the
// window nor lets an input change under it. Returns what work returns.
template <typename Work> auto whilePainting(Work&& work)
{
    decltype(work()) result{};
    QEventLoop loop;
    std::thread worker([&] {
        result = work();
        // Queued: it reaches the loop even when the work ends before the loop starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return result;
}
