#pragma once

#include "calc/phaseclusters.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstdint>
#include <vector>

// Finds the phases of the window's maps on a thread of its own, so the window keeps working.
// New inputs while it works make it start again on them once the current run ends (k-means
// cannot be stopped half way); only the result of the newest inputs is announced.
class ClusterWorker : public QThread
{
    Q_OBJECT

public:
    struct Job
    {
        std::vector<std::vector<double>> maps; // one absorbance map per used point
        std::vector<double> energies;          // eV, one per map
        int width = 0;
        int height = 0;
        int components = 0; // 0: as many as hold PhaseClusters::HeldVariance
        int clusters = 0;
        std::uint64_t seed = 0;
        int threads = 0;
    };
    struct Outcome
    {
        Job job; // without its maps
        PhaseClusters phases;
    };

    explicit ClusterWorker(QObject* parent = nullptr);
    ~ClusterWorker() override;

    // Starts on job, or starts again on it after the current run.
    void compute(Job job);
    bool busy() const;
    // The newest outcome, once found() has said so.
    Outcome take();

signals:
    void found();

protected:
    void run() override;

private:
    mutable QMutex mutex;
    QWaitCondition condition;
    Job next;
    Outcome done;
    bool pending = false;
    bool working = false;
    bool quitting = false;
};
