#pragma once

#include "calc/analysis.h"
#include "calc/histogramcounts.h"
#include "calc/resultmap.h"

#include <QByteArray>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <memory>
#include <vector>

class A2DData;
class AMutE;

// The window's map calculation off its thread, as Qt's Mandelbrot example renders: a new job
// replaces the one waiting, the result of a job that a newer one replaced is dropped, and a
// finished job is announced by a queued signal the window answers by taking the result. A job
// works on copies of its spectra and maps, so the window may change its own while it runs.
class MapWorker : public QThread
{
    Q_OBJECT

public:
    // The histograms a map fills, their ranges set.
    struct Histograms
    {
        HistogramCounts valence;
        HistogramCounts thickness;
        std::vector<HistogramCounts> refRatio;
        std::vector<HistogramCounts> refAmount;
        MapHistograms into();
    };
    // What a job gives back.
    struct Result
    {
        MapOutcome outcome;
        ResultMap map;
        Histograms histograms;
        QByteArray key;
    };

    explicit MapWorker(QObject* parent = nullptr);
    ~MapWorker() override;

    // Starts the calculation of input into histograms (their ranges set) in place of any job
    // not yet done; key is what the shown map was computed from. The job's number.
    quint64 calculate(const AnalysisInput& input, Histograms histograms, const QByteArray& key);
    // The result of job number, once it is done and no newer job was started.
    bool take(quint64 number, Result& result);
    // Waits for job number and takes its result; false when a newer job replaced it.
    bool waitFor(quint64 number, Result& result);

signals:
    void finished(quint64 number);

protected:
    void run() override;

private:
    struct Job;

    // The result of job number, with the mutex held.
    bool takeDone(quint64 number, Result& result);

    QMutex mutex;
    QWaitCondition wake;
    QWaitCondition finishedJob;
    std::unique_ptr<Job> waiting;
    std::unique_ptr<Result> done;
    quint64 started = 0;
    quint64 doneNumber = 0;
    bool quit = false;
};
