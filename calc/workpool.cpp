#include "calc/workpool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) void zeroUpper()
{
    _mm256_zeroupper();
}
#endif

// Code of the libraries around (Qt's among them) may leave the upper halves of the AVX
// registers in use; the SSE code of the tasks then runs several times slower on some
// processors, depending on nothing the task does. Each task starts with them cleared.
void cleanVectorState()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        zeroUpper();
#endif
}

} // namespace

int WorkPool::threadCount(int requested)
{
    if (requested > 0)
        return requested;
    return std::max(1, int(std::thread::hardware_concurrency()));
}

void WorkPool::run(int count, int threads, const std::function<void(int task)>& task)
{
    const int n = std::min(threadCount(threads), count);
    if (n <= 1) {
        for (int k = 0; k < count; ++k) {
            cleanVectorState();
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
                cleanVectorState();
                task(k);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureMutex);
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
    if (failure)
        std::rethrow_exception(failure);
}
