#include "imaging/streamedfit.h"

#include "calc/histogramcounts.h"
#include "calc/resultmap.h"
#include "calc/workpool.h"
#include "data/a2ddata.h"
#include "stack/tiffframes.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

const qint64 MiB = qint64(1) << 20;

// Room a band row takes beside its frames: the flat, the dark and their divisor, and the
// band's result with all its maps.
const qint64 RowDoublesBesideFrames = 4 + ResultMap::MapCount;

// A band's frames take about this much (within the budget): small enough to stay in the
// processor's caches between reading and fitting, and to keep many bands in flight on all
// cores; big enough that opening the files for each band costs little. A band has a few rows
// at least.
const qint64 PreferredBandBytes = 4 * MiB;
const int MinBandRows = 4;

// A band's map into the whole map's rows from offset; maps the whole map does not keep, or the
// band has none of, are left.
void copyRows(const ResultMap::Values& from, ResultMap::Values& to, qint64 offset)
{
    if (!from.empty() && !to.empty())
        std::memcpy(to.data() + offset, from.data(), from.size() * sizeof(double));
}

// The stack opened once for each thread: a band takes an idle one, or opens another.
class Opened
{
public:
    Opened(const StackRequest& request, StreamedFit::Readers opened)
        : request(request)
        , idle(std::move(opened))
    {
    }

    // Opens one stack for each of count threads before any runs, so that no HDF5 reader's child
    // is forked while other threads work (a lock one of them held would stay held in the child).
    void openFor(int count)
    {
        if (int(idle.size()) >= count)
            return;
        StreamedFit::Readers more = StreamedFit::open(request, count - int(idle.size()));
        for (std::unique_ptr<StackReader::Bands>& b : more)
            idle.push_back(std::move(b));
    }

    std::unique_ptr<StackReader::Bands> take()
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (idle.empty())
            return std::make_unique<StackReader::Bands>(request);
        std::unique_ptr<StackReader::Bands> b = std::move(idle.back());
        idle.pop_back();
        return b;
    }

    void give(std::unique_ptr<StackReader::Bands> b)
    {
        const std::lock_guard<std::mutex> lock(guard);
        idle.push_back(std::move(b));
    }

    // Every stack opened, once all bands are read.
    std::vector<const StackReader::Bands*> all() const
    {
        std::vector<const StackReader::Bands*> list;
        for (const std::unique_ptr<StackReader::Bands>& b : idle)
            list.push_back(b.get());
        return list;
    }

private:
    const StackRequest& request;
    std::mutex guard;
    StreamedFit::Readers idle;
};

} // namespace

StreamedFit::Readers StreamedFit::open(const StackRequest& request, int count)
{
    // TIFF stacks fork nothing: their directories are read on all threads at once. HDF5 ones
    // fork a reader's child each, so they are opened one after another.
    const bool forks = !TiffFrames::isTiff(request.files.value(0));
    std::vector<std::unique_ptr<StackReader::Bands>> opened(static_cast<size_t>(std::max(count, 0)));
    std::atomic<bool> failed{false};
    WorkPool::run(count, forks ? 1 : count, [&](int i) {
        if (failed)
            return;
        auto b = std::make_unique<StackReader::Bands>(request);
        QString error;
        if (!b->openFiles(error)) {
            failed = true; // the first band says why
            return;
        }
        opened[static_cast<size_t>(i)] = std::move(b);
    });
    Readers readers;
    for (std::unique_ptr<StackReader::Bands>& b : opened) {
        if (b)
            readers.push_back(std::move(b));
    }
    return readers;
}

qint64 StreamedFit::defaultBudget()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (!line.startsWith("MemAvailable:"))
                continue;
            bool ok = false;
            const qint64 kib = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            if (ok && kib > 0)
                return kib * 1024 / 2;
        }
    }
    return 1024 * MiB;
}

StreamedFit::StreamedFit(const Job& job)
    : job(job)
{
    // Bands of rows: one per thread at least, of about the preferred size, fewer rows when the
    // budget asks for it.
    const int w = job.width;
    const int h = job.height;
    const qint64 points = qint64(job.input.points.size());
    const int threads = WorkPool::threadCount(job.threads);
    memoryBudget = job.memory > 0 ? job.memory : defaultBudget();
    const qint64 rowBytes = qint64(w) * qint64(sizeof(double)) * (points + RowDoublesBesideFrames);
    const qint64 kept = qint64(w) * h * qint64(sizeof(double)) * (job.record.size() + 2);
    const qint64 inFlight =
        std::max<qint64>(1, (memoryBudget - kept) / std::max<qint64>(rowBytes, 1));
    const int even = (h + threads - 1) / threads;
    preferredRows = int(std::min<qint64>(
        even, std::max<qint64>(MinBandRows, PreferredBandBytes / std::max<qint64>(rowBytes, 1))));
    bandRows = int(std::clamp<qint64>(inFlight / threads, 1, std::max(preferredRows, 1)));
    bands = (h + bandRows - 1) / bandRows;
    workerCount = int(std::clamp<qint64>(inFlight / bandRows, 1, threads));
}

MapOutcome StreamedFit::run(const MapHistograms& histograms, ResultMap& result,
                            StackResult& frames, const Progress& progress,
                            const std::atomic<bool>* cancel, Readers readers) const
{
    const AnalysisInput& input = job.input;
    MapOutcome outcome;
    const int w = job.width;
    const int h = job.height;
    const size_t points = input.points.size();

    // The whole map keeps only the maps recorded, and the amount, which the check of the
    // outcome reads (the four points method's own two).
    result.clear();
    result.width = w;
    result.height = h;
    result.pixels = qint64(w) * h;
    const size_t pixels = size_t(result.pixels);
    const bool fourPoints = input.fourPoints;
    for (int m : job.record) {
        if (m < ResultMap::ValueCount && !fourPoints)
            result.values[size_t(m)].resize(pixels);
        else if (m >= ResultMap::ValueCount && m < ResultMap::MapCount)
            result.qualityValues(m).resize(pixels);
        else if (m >= ResultMap::MapCount && m < ResultMap::AllMapCount)
            result.spectroValues(m).resize(pixels);
    }
    if (input.mask.enabled)
        result.maskedCells.resize(pixels);
    if (fourPoints) {
        result.fraction.resize(pixels);
        result.amount.resize(pixels);
    } else {
        result.values[NeqTotal].resize(pixels);
    }

    // Every thread reads bands of its own stack: TIFF through its own handles, HDF5 through its
    // own child process.
    Opened opened(job.request, std::move(readers));
    opened.openFor(workerCount);
    std::mutex failureLock;
    std::atomic<bool> failed{false};
    QString failure;
    std::vector<MapOutcome> outcomes(static_cast<size_t>(bands));
    std::vector<std::vector<HistogramCounts>> counts(static_cast<size_t>(bands));
    std::atomic<qint64> unresolved{0};
    std::atomic<qint64> masked{0};
    std::atomic<int> done{0};
    bool quality[ResultMap::QualityCount] = {};
    bool spectro[ResultMap::SpectroCount] = {};
    bool valid = false;
    int countLines = 0; // the first band's lines of its pixel counts

    WorkPool::run(bands, workerCount, [&](int b) {
        if (failed || (cancel != nullptr && *cancel))
            return;
        const int top = b * bandRows;
        const int rows = std::min(bandRows, h - top);
        StackMaps::Frames read;
        QString error;
        bool ok = false;
        {
            std::unique_ptr<StackReader::Bands> stack = opened.take();
            ok = StackMaps::read(*stack, top, rows, job.choose, read, error);
            opened.give(std::move(stack));
        }
        if (!ok || read.maps.size() != points) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failed.exchange(true))
                failure = error;
            return;
        }
        AnalysisInput in = input;
        in.threads = 1;
        for (size_t j = 0; j < in.points.size(); ++j)
            in.points[j].map = read.maps[j].get();
        std::vector<HistogramCounts>& mine = counts[size_t(b)];
        mine.resize(2 + 2 * histograms.refRatio.size());
        MapHistograms local;
        local.valence = &mine[0];
        local.thickness = &mine[1];
        for (size_t r = 0; r < histograms.refRatio.size(); ++r) {
            local.refRatio.push_back(&mine[2 + r]);
            local.refAmount.push_back(&mine[2 + histograms.refRatio.size() + r]);
        }
        ResultMap part;
        QByteArray key;
        outcomes[size_t(b)] = Analysis(in).calcMap(part, local, key);
        if (outcomes[size_t(b)].status != MapOutcome::Computed)
            return;
        // Image rows from the top are map rows from the bottom.
        const qint64 offset = qint64(h - top - rows) * w;
        for (size_t m = 0; m < part.values.size(); ++m)
            copyRows(part.values[m], result.values[m], offset);
        for (size_t q = 0; q < part.quality.size(); ++q)
            copyRows(part.quality[q], result.quality[q], offset);
        for (size_t k = 0; k < part.spectro.size(); ++k)
            copyRows(part.spectro[k], result.spectro[k], offset);
        if (!part.maskedCells.empty() && !result.maskedCells.empty())
            std::memcpy(result.maskedCells.data() + offset, part.maskedCells.data(),
                        part.maskedCells.size());
        copyRows(part.fraction, result.fraction, offset);
        copyRows(part.amount, result.amount, offset);
        unresolved += part.unresolved;
        masked += part.masked;
        if (b == 0) {
            frames.stack = read.stack.stack;
            // The header of the map the method takes its geometry from.
            result.headerLines = part.headerLines;
            result.mix = part.mix;
            valid = part.valid;
            countLines = int(Analysis::pixelCountMessages(part, input.mask.enabled).size());
            for (size_t q = 0; q < part.quality.size(); ++q)
                quality[q] = !part.quality[q].empty();
            for (size_t k = 0; k < part.spectro.size(); ++k)
                spectro[k] = !part.spectro[k].empty();
        }
        if (progress)
            progress(++done, bands);
    });

    if (failed) {
        outcome.messages << failure;
        result.clear();
        return outcome;
    }
    if (cancel != nullptr && *cancel) {
        result.clear();
        return outcome;
    }
    StackReader::Bands::judge(opened.all(), frames);
    // Every band ran the same checks: the first one's messages are the map's, but for the
    // pixels it counted; a band refused (its memory not had) refuses the map.
    const auto refused = std::find_if(outcomes.begin(), outcomes.end(), [](const MapOutcome& m) {
        return m.status != MapOutcome::Computed;
    });
    outcome = refused != outcomes.end() ? *refused : outcomes.front();
    if (outcome.status != MapOutcome::Computed) {
        result.clear();
        return outcome;
    }
    result.unresolved = unresolved;
    result.masked = masked;
    result.valid = valid;
    outcome.messages.erase(outcome.messages.end() - countLines, outcome.messages.end());
    outcome.messages << Analysis::pixelCountMessages(result, input.mask.enabled);
    // Quality maps the method does not give stay empty, as in a map of the whole stack.
    for (size_t q = 0; q < result.quality.size(); ++q) {
        if (!quality[q])
            ResultMap::Values().swap(result.quality[q]);
    }
    for (size_t k = 0; k < result.spectro.size(); ++k) {
        if (!spectro[k])
            ResultMap::Values().swap(result.spectro[k]);
    }
    std::vector<HistogramCounts*> shared = {histograms.valence, histograms.thickness};
    shared.insert(shared.end(), histograms.refRatio.begin(), histograms.refRatio.end());
    shared.insert(shared.end(), histograms.refAmount.begin(), histograms.refAmount.end());
    for (size_t k = 0; k < shared.size(); ++k) {
        if (shared[k] == nullptr)
            continue;
        *shared[k] = counts.front()[k];
        for (size_t b = 1; b < counts.size(); ++b)
            shared[k]->merge(counts[b][k]);
    }
    return outcome;
}
