#pragma once

#include <functional>

// The one way the analysis spreads work over the processor's cores: count tasks, each run
// once, taken in turn by up to a given number of threads. Tasks must not depend on each other's
// order; whatever they produce is combined by the caller afterwards, in task order.
class WorkPool
{
public:
    // The threads to use for a request: 0 means one per core, anything else is taken as it is
    // (at least 1).
    static int threadCount(int requested);
    // Runs task(0) … task(count − 1) on up to threadCount(threads) threads, the calling thread
    // among them, and returns when all are done. With one thread (or one task) everything runs
    // on the calling thread. An exception of a task reaches the caller once every task ended.
    static void run(int count, int threads, const std::function<void(int task)>& task);
};
