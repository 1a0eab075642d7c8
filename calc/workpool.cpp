/*
 * Runs numbered tasks on the calling thread and short-lived helpers, which draw the next number
 * from a shared atomic counter, so a slow task does not hold up the others.
 */
#include "calc/workpool.h"

#include "data/vectorstate.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int WorkPool::threadCount(int requested)
{
    if (requested > 0)
        return requested;
    // hardware_concurrency may return 0 when the number of cores is unknown.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

void WorkPool::run(int count, int threads, const std::function<void(int task)>& task)
{
    const int n = std::min(threadCount(threads), count);
    if (n <= 1) {
        for (int k = 0; k < count; ++k) {
            clearUpperVectorState();
            task(k);
        }
        return;
    }
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto work = [&] {
        for (int k = next++; k < count; k = next++) {
            try {
                clearUpperVectorState();
                task(k);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureMutex);
                // Only the first exception caught is kept; the thread goes on drawing tasks.
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(std::size_t(n - 1));
    for (int t = 1; t < n; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();
    // Rethrown after the joins, because destroying a thread that is still joinable would terminate
    // the program.
    if (failure)
        std::rethrow_exception(failure);
}
