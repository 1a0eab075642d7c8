/*
 * Runs one fit at a time on a worker thread and holds the last finished result until it is taken.
 * fit() ends whatever runs, opens the stack, puts the job into next and starts or wakes run(),
 * which moves the job out, passes it to calculate() and stores the result in done. One mutex
 * guards the job, its number, the flags and done; stop is atomic too, so that calculate() can read
 * it without the lock.
 */
#include "imaging/stackfitthread.h"

#include "data/a2ddata.h"
#include "imaging/imagecoordinates.h"

#include <QMutexLocker>

namespace {

MapHistograms into(std::vector<HistogramCounts>& counts)
{
    // Valence, thickness, then the references' ratios and amounts, as many of each.
    MapHistograms h;
    if (counts.size() < 2)
        return h;
    h.valence = &counts[0];
    h.thickness = &counts[1];
    // Eight counts give refs = 3: ratios at 2 to 4, amounts at 5 to 7. The pointers lead into
    // counts, which must not be resized while they are in use.
    const size_t refs = (counts.size() - 2) / 2;
    for (size_t r = 0; r < refs; ++r) {
        h.refRatio.push_back(&counts[2 + r]);
        h.refAmount.push_back(&counts[2 + refs + r]);
    }
    return h;
}

} // namespace

StackFitThread::StackFitThread(QObject* parent)
    : QThread(parent)
{
}

StackFitThread::~StackFitThread()
{
    {
        const QMutexLocker lock(&mutex);
        quit = true;
        stop = true;
        condition.wakeOne();
    }
    // Waits outside the lock's scope: run() needs the mutex to see quit, and to end a job that is
    // still running.
    wait();
}

quint64 StackFitThread::fit(Job job)
{
    stopJobs();
    const int readers = job.streamed ? StreamedFit(job.fit).workers() : 1;
    job.readers = StreamedFit::open(job.fit.request, readers);
    const QMutexLocker lock(&mutex);
    next = std::move(job);
    hasNext = true;
    // Counted up before use, so the first job is 1 and 0 stays free to mean none.
    const quint64 number = ++nextNumber;
    if (!isRunning())
        start(LowPriority);
    else
        condition.wakeOne();
    return number;
}

void StackFitThread::cancel()
{
    stopJobs();
    const QMutexLocker lock(&mutex);
    done.reset();
}

void StackFitThread::stopJobs()
{
    QMutexLocker lock(&mutex);
    hasNext = false;
    next = Job();
    stop = true;
    // The mutex is released for each sleep, since run() must lock it to set running back to 0.
    while (running != 0) {
        lock.unlock();
        QThread::msleep(1);
        lock.relock();
    }
}

quint64 StackFitThread::pending() const
{
    const QMutexLocker lock(&mutex);
    return hasNext ? nextNumber : running;
}

bool StackFitThread::take(Fitted& fitted)
{
    const QMutexLocker lock(&mutex);
    if (!done)
        return false;
    fitted = std::move(*done);
    done.reset();
    return true;
}

bool StackFitThread::waitFor(quint64 job)
{
    QMutexLocker lock(&mutex);
    for (;;) {
        if (done && done->job == job)
            return true;
        // The job is neither running nor waiting and its result is not in done, so no wake-up
        // could bring it. A result already taken ends here too.
        if (running != job && !(hasNext && nextNumber == job))
            return false;
        ended.wait(&mutex);
    }
}

void StackFitThread::run()
{
    for (;;) {
        Job job;
        quint64 number = 0;
        {
            QMutexLocker lock(&mutex);
            while (!hasNext && !quit)
                condition.wait(&mutex);
            // Tested before a job is taken, so one still waiting at destruction is never begun.
            if (quit)
                return;
            job = std::move(next);
            next = Job();
            hasNext = false;
            // Cleared under the same lock that sets running: a stopJobs() coming later sets it
            // again for this job, and one that came earlier has already removed its job.
            stop = false;
            number = nextNumber;
            running = number;
        }
        Fitted fitted = calculate(job, stop, [this, number](int d, int total) {
            emit progressed(number, d, total);
        });
        fitted.job = number;
        const QMutexLocker lock(&mutex);
        // A job stopped by a newer one (or by cancel) leaves nothing behind. All that is let go
        // is let go before the job counts as ended, so that no stack is opened meanwhile.
        if (!stop && !hasNext) {
            done = std::make_unique<Fitted>(std::move(fitted));
            emit finished(number);
        }
        fitted = Fitted();
        job = Job();
        running = 0;
        ended.wakeAll();
    }
}

StackFitThread::Fitted StackFitThread::calculate(Job& job, const std::atomic<bool>& stop,
                                                 const StreamedFit::Progress& progress)
{
    Fitted fitted;
    fitted.counts = job.counts;
    const MapHistograms histograms = into(fitted.counts);
    const StreamedFit::Job& f = job.fit;
    if (job.streamed) {
        fitted.outcome = StreamedFit(f).run(histograms, fitted.result, fitted.frames, progress,
                                            &stop, std::move(job.readers));
        if (fitted.outcome.status == MapOutcome::Computed) {
            // The result file's x y: column and row of the image.
            A2DData shape;
            shape.width = f.width;
            shape.height = f.height;
            ImageCoordinates(f.width, f.height, true).label(shape);
            fitted.result.x.assign(shape.x.begin(), shape.x.end());
            fitted.result.y.assign(shape.y.begin(), shape.y.end());
        }
        return fitted;
    }
    // The whole stack as one band of the reader opened for it.
    if (job.readers.empty())
        job.readers.push_back(std::make_unique<StackReader::Bands>(f.request));
    StackReader::Bands& reader = *job.readers.front();
    StackMaps::Frames frames;
    QString error;
    if (!StackMaps::read(reader, 0, f.height, f.choose, frames, error)) {
        fitted.outcome.messages << error;
        return fitted;
    }
    StackReader::Bands::judge({&reader}, frames.stack);
    if (stop || frames.maps.size() != f.input.points.size())
        return fitted;
    // A copy, because the job's input is const here and its points need the map pointers. The maps
    // stay owned by frames, which outlives calcMap().
    AnalysisInput in = f.input;
    for (size_t j = 0; j < frames.maps.size(); ++j) {
        ImageCoordinates(frames.stack.stack.width, frames.stack.stack.height, true)
            .label(*frames.maps[j]);
        in.points[j].map = frames.maps[j].get();
    }
    fitted.frames = frames.stack;
    QByteArray key;
    fitted.outcome = Analysis(in).calcMap(fitted.result, histograms, key);
    if (progress)
        progress(1, 1);
    return fitted;
}
