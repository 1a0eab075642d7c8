/*
 * Computes clusters on one long-lived thread that sleeps between jobs. compute() leaves a job in a
 * single slot, run() takes it, works without the lock and stores the outcome if no newer job
 * waits; the mutex guards the slot, the outcome and the flags.
 */
#include "panel/clusterworker.h"

#include "calc/pixelspectra.h"

#include <QMutexLocker>

ClusterWorker::ClusterWorker(QObject* parent)
    : QThread(parent)
{
}

ClusterWorker::~ClusterWorker()
{
    {
        // Set under the lock, so the thread cannot miss the wake between testing the flag and
        // going to sleep.
        const QMutexLocker lock(&mutex);
        quitting = true;
        condition.wakeOne();
    }
    wait();
}

void ClusterWorker::compute(Job job)
{
    const QMutexLocker lock(&mutex);
    // Replaces a job still waiting, which is then never computed.
    next = std::move(job);
    pending = true;
    if (!isRunning())
        start(LowPriority);
    else
        condition.wakeOne();
}

bool ClusterWorker::busy() const
{
    const QMutexLocker lock(&mutex);
    return pending || working;
}

ClusterWorker::Outcome ClusterWorker::take()
{
    const QMutexLocker lock(&mutex);
    // Gives a copy; done stays until a newer outcome replaces it.
    return done;
}

// found is emitted after the lock is released: a directly connected slot calling take() would
// otherwise deadlock.
void ClusterWorker::run()
{
    forever {
        Job job;
        {
            QMutexLocker lock(&mutex);
            while (!pending && !quitting)
                condition.wait(&mutex);
            if (quitting)
                return;
            job = std::move(next);
            next = Job();
            pending = false;
            working = true;
        }
        std::vector<const double*> values;
        for (const std::vector<double>& m : job.maps)
            values.push_back(m.data());
        const PixelSpectra all(std::move(values), job.energies, job.width, job.height);
        PhaseClusters phases =
            PhaseClusters::of(all, all, job.components, job.clusters, job.seed, job.threads);
        job.maps.clear();
        bool newest = false;
        {
            const QMutexLocker lock(&mutex);
            working = false;
            newest = !pending;
            if (newest)
                done = {std::move(job), std::move(phases)};
        }
        if (newest)
            emit found();
    }
}
