#pragma once

#include "calc/analysis.h"
#include "imaging/stackmaps.h"
#include "stack/stackreader.h"

#include <QList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class ResultMap;

// The map of an image stack calculated in bands of image rows: each band read, turned into
// absorbance and fitted by one thread, all threads at once, within a memory budget. Every
// pixel is fitted as from the whole stack, so the map is the same bytes for every budget and
// thread count. zela-batch and the window both calculate a stack this way.
class StreamedFit
{
public:
    struct Job
    {
        StackRequest request;
        StackMaps::Choice choose;
        // The points are the chosen frames, in order; their maps are the bands'.
        AnalysisInput input;
        int width = 0;
        int height = 0;
        QList<int> record; // the maps the result keeps, beside the amount
        int threads = 0;   // 0: one per core
        qint64 memory = 0; // bytes; 0: half the available memory
    };

    explicit StreamedFit(const Job& job);

    // The budget the bands keep to, and whether it makes them smaller than they would be.
    qint64 budget() const { return memoryBudget; }
    bool limited() const { return bandRows < preferredRows; }
    int rowsPerBand() const { return bandRows; }
    int workers() const { return workerCount; }
    int bandCount() const { return bands; }

    // Called after each band with the bands done so far, from any thread.
    using Progress = std::function<void(int done, int total)>;
    // Stacks opened for the threads, each read by one at a time.
    using Readers = std::vector<std::unique_ptr<StackReader::Bands>>;

    // Opens the stack of request count times (fewer when it can't be opened: the first band
    // then says why). An HDF5 stack's reader forks its child process here: best where no
    // other thread of the process is busy.
    static Readers open(const StackRequest& request, int count);

    // The map into result and histograms, as Analysis::calcMap gives it from the whole stack;
    // frames gets the checks of the stack's pixels over every band. A cancel set stops before
    // the next band: the outcome is then refused without a message and result empty. The
    // threads read through opened, and open the stack themselves where it has too few.
    MapOutcome run(const MapHistograms& histograms, ResultMap& result, StackResult& frames,
                   const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr,
                   Readers opened = {}) const;

    // Half the memory the system says is available, 1 GiB where it says nothing.
    static qint64 defaultBudget();

private:
    const Job& job;
    qint64 memoryBudget = 0;
    int preferredRows = 0;
    int bandRows = 0;
    int bands = 0;
    int workerCount = 0;
};
