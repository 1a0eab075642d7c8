#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A note on standard error while a long calculation keeps the GUI thread busy: a watcher
// thread writes a line once the work has taken longer than the first interval and then after
// every further interval; the end writes the time taken when the first line was written.
// The work itself is not touched.
class BatchProgress
{
public:
    // Called with one line (no line end), from the watcher thread or from the destructor.
    using Sink = std::function<void(const QString& line)>;

    explicit BatchProgress(const QString& what, std::chrono::milliseconds first = Second,
                           std::chrono::milliseconds every = TenSeconds, Sink sink = Sink());
    ~BatchProgress();

    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    static constexpr std::chrono::milliseconds Second{1000};
    static constexpr std::chrono::milliseconds TenSeconds{10000};

private:
    void watch();

    QString what;
    std::chrono::milliseconds first;
    std::chrono::milliseconds every;
    Sink sink;
    std::chrono::steady_clock::time_point start;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool noted = false; // a line has been written
    std::thread watcher;
};
