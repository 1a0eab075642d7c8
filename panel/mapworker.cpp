/*
 * Runs map calculations one at a time on a worker thread that sleeps between jobs. The caller's
 * thread leaves a private copy of the input in a single waiting slot; run() empties that slot,
 * calculates without the lock and puts the result in a single done slot. One mutex guards both
 * slots and the job numbers, which decide whether a result still counts.
 */
#include "panel/mapworker.h"

#include "data/a2ddata.h"
#include "data/amute.h"

#include <QMutexLocker>

struct MapWorker::Job
{
    quint64 number = 0;
    AnalysisInput input; // pointing into the copies below
    std::vector<std::unique_ptr<AMutE>> spectra;
    std::vector<std::unique_ptr<A2DData>> maps;
    Histograms histograms;
    QByteArray key;
};

namespace {

template <typename T> const T* copied(const T* data, std::vector<std::unique_ptr<T>>& copies)
{
    if (data == nullptr)
        return nullptr;
    // Growing the vector moves only the unique_ptrs, so addresses returned earlier stay valid.
    copies.push_back(std::make_unique<T>(*data));
    return copies.back().get();
}

} // namespace

MapWorker::MapWorker(QObject* parent)
    : QThread(parent)
{
}

MapWorker::~MapWorker()
{
    {
        const QMutexLocker lock(&mutex);
        quit = true;
        wake.wakeOne();
    }
    // Waits with the mutex released, since run() needs it to see quit; a calculation under way
    // finishes first.
    wait();
}

MapHistograms MapWorker::Histograms::into()
{
    MapHistograms h;
    h.valence = &valence;
    h.thickness = &thickness;
    for (HistogramCounts& c : refRatio)
        h.refRatio.push_back(&c);
    for (HistogramCounts& c : refAmount)
        h.refAmount.push_back(&c);
    return h;
}

quint64 MapWorker::calculate(const AnalysisInput& input, Histograms histograms,
                             const QByteArray& key)
{
    auto job = std::make_unique<Job>();
    job->input = input;
    for (ReferenceInput& r : job->input.refs)
        r.spectrum = copied(r.spectrum, job->spectra);
    job->input.target = copied(job->input.target, job->spectra);
    for (PointInput& p : job->input.points)
        p.map = copied(p.map, job->maps);
    job->histograms = std::move(histograms);
    job->key = key;

    const QMutexLocker lock(&mutex);
    job->number = ++started;
    // With job 1 running and 2 waiting, job 3 destroys 2 unrun; 1 runs to its end, but its number
    // is no longer started and it is dropped.
    waiting = std::move(job);
    done.reset();
    if (!isRunning())
        start();
    else
        wake.wakeOne();
    return started;
}

bool MapWorker::take(quint64 number, Result& result)
{
    const QMutexLocker lock(&mutex);
    return takeDone(number, result);
}

bool MapWorker::waitFor(quint64 number, Result& result)
{
    QMutexLocker lock(&mutex);
    // A result already taken leaves doneNumber equal to number, so a second call returns false
    // instead of blocking.
    while (number == started && doneNumber != number)
        finishedJob.wait(&mutex);
    return takeDone(number, result);
}

bool MapWorker::takeDone(quint64 number, Result& result)
{
    if (done == nullptr || doneNumber != number || number != started)
        return false;
    result = std::move(*done);
    done.reset();
    return true;
}

void MapWorker::run()
{
    for (;;) {
        std::unique_ptr<Job> job;
        {
            QMutexLocker lock(&mutex);
            while (waiting == nullptr && !quit)
                wake.wait(&mutex);
            // Checked before the slot is emptied, so quitting discards a waiting job.
            if (quit)
                return;
            job = std::move(waiting);
        }
        auto result = std::make_unique<Result>();
        result->histograms = std::move(job->histograms);
        result->key = job->key;
        result->outcome =
            Analysis(job->input).calcMap(result->map, result->histograms.into(), result->key);
        {
            const QMutexLocker lock(&mutex);
            // A newer job waits: this result answers inputs that are gone.
            if (job->number != started)
                continue;
            done = std::move(result);
            doneNumber = job->number;
            finishedJob.wakeAll();
        }
        // Emitted after the lock is released: a directly connected slot calling take() would
        // otherwise deadlock on the non-recursive mutex.
        emit finished(job->number);
    }
}
