#pragma once

#include "calc/analysis.h"
#include "calc/histogramcounts.h"
#include "calc/resultmap.h"
#include "imaging/streamedfit.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <vector>

class AMutE;

// The window's fit of a whole image stack, off its thread: the map of every frame chosen, in
// bands on all cores as zela-batch streams it, or from the whole stack read at once where the
// method needs every pixel's spectrum together (the map LCF), as zela-batch reads it then.
// A new job stops the one running after its current band and starts over; the last finished
// one is taken by the window.
class StackFitThread : public QThread
{
    Q_OBJECT

public:
    struct Job
    {
        StreamedFit::Job fit;   // its input points at the spectra below
        bool streamed = true;   // false: the whole stack read first
        std::vector<std::shared_ptr<const AMutE>> spectra; // kept while the job runs
        std::vector<HistogramCounts> counts; // valence, thickness, ratios, amounts: the ranges
        StreamedFit::Readers readers;        // opened by fit()
    };

    struct Fitted
    {
        quint64 job = 0;     // the number fit() gave
        MapOutcome outcome;
        ResultMap result;
        std::vector<HistogramCounts> counts; // as in the job
        StackResult frames;                  // the checks of the frames' pixels
    };

    explicit StackFitThread(QObject* parent = nullptr);
    ~StackFitThread() override;

    // Starts the job, after stopping the one running; returns its number. The stack is opened
    // here, on the calling thread while no job runs: an HDF5 reader's child process forked
    // beside busy threads could inherit a lock one of them held.
    quint64 fit(Job job);
    // Stops the job running (its result is dropped) and waits for that.
    void cancel();
    // The job running or waiting, 0 for none.
    quint64 pending() const;
    // Takes the last finished job's result: false when there is none.
    bool take(Fitted& fitted);
    // Blocks until job has finished (true: take() has it) or was dropped for another (false).
    bool waitFor(quint64 job);

signals:
    // Bands done of the job's bands (one for a whole stack).
    void progressed(quint64 job, int done, int total);
    // A job finished: take() has its result.
    void finished(quint64 job);

protected:
    void run() override;

private:
    // The job's map, stopping early when stop is set.
    static Fitted calculate(Job& job, const std::atomic<bool>& stop,
                            const StreamedFit::Progress& progress);
    // Drops the job waiting, stops the one running and waits until it has let go.
    void stopJobs();

    mutable QMutex mutex;
    QWaitCondition condition;
    QWaitCondition ended; // a job ended
    Job next;
    quint64 nextNumber = 0;
    quint64 running = 0;
    bool hasNext = false;
    bool quit = false;
    std::atomic<bool> stop{false};
    std::unique_ptr<Fitted> done;
};
