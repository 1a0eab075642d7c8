#include "calc/resultfile.h"

#include "calc/histogramcounts.h"
#include "calc/outputfiles.h"
#include "calc/resultmap.h"

#include "calc/numbertext.h"
#include "calc/workpool.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

const char* const ResultFile::ValenceTag = "HGAlpha";
const char* const ResultFile::ThicknessTag = "HGThick";

namespace {

// The result file's fields: a blank, then the number right-aligned in 10 characters.
const int FieldWidth = 10;
// Pixels formatted by one task.
const qint64 PixelsPerBlock = 1 << 16;

char* field(char* out, double v)
{
    *out++ = ' ';
    return NumberText::g6(out, v, FieldWidth);
}

// The lines of rows first … end − 1.
QByteArray rowsText(const ResultMap& r, const QList<int>& recorded, int first, int end)
{
    const qint64 count = r.pixelCount();
    // The longest line: every field at its longest, and the four points layout's blanks.
    const int fields = r.valid ? 2 + int(recorded.size()) : 5;
    std::vector<char> line(std::size_t(fields) * (NumberText::MaxChars + FieldWidth + 1) + 8);
    QByteArray text;
    text.reserve(qsizetype(end - first) * (qsizetype(r.width) * fields * (FieldWidth + 1) + 2));
    for (int y = first; y < end; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const qint64 index = qint64(y) * r.width + x;
            const bool known = index < count;
            char* p = line.data();
            p = field(p, known ? r.xAt(index) : 0.0);
            p = field(p, known ? r.yAt(index) : 0.0);
            if (r.valid) {
                for (int i : recorded)
                    p = field(p, known ? r.value(index, i) : 0.0);
            } else {
                const double a = known ? r.fractionAt(index) : 0.0;
                // " x y    a valence t/ts": the four points layout has three more blanks.
                for (int k = 0; k < 3; ++k)
                    *p++ = ' ';
                p = field(p, a);
                p = field(p, known ? r.mix(a) : 0.0);
                p = field(p, known ? r.amountAt(index) : 0.0);
            }
            *p++ = '\n';
            text.append(line.data(), qsizetype(p - line.data()));
        }
        text.append('\n');
    }
    return text;
}

} // namespace

void ResultFile::write(QIODevice& out, const ResultMap& r, const QList<int>& recorded, int threads,
                       const QStringList& provenance)
{
    QByteArray head = "# zelv result map V1.0\n";
    for (const QString& line : r.headerLines + provenance)
        head += line.toUtf8() + '\n';
    head += '\n';
    if (r.valid) {
        head += "# x y";
        for (int i : recorded)
            head += ' ' + ResultMap::mapName(i).toUtf8();
        head += '\n';
    } else {
        head += "# x y a Valence t/ts\n";
    }
    out.write(head);

    // Each thread formats a block of rows and writes it as soon as the blocks before it are
    // written, then takes the next: the writing goes on while the other blocks are formatted,
    // and no block waits for a batch. Tasks are taken in order, so a block waits only for
    // blocks already taken.
    const int rowsPerBlock = int(std::max<qint64>(1, PixelsPerBlock / std::max(r.width, 1)));
    const int blocks = r.height > 0 ? (r.height + rowsPerBlock - 1) / rowsPerBlock : 0;
    // A block that fails (no memory for its text) still passes the turn on, so that no thread
    // waits for it; nothing after it is written, and the failure reaches the caller.
    std::mutex turnLock;
    std::condition_variable turnMoved;
    int turn = 0;
    bool broken = false;
    WorkPool::run(blocks, threads, [&](int k) {
        const int row = k * rowsPerBlock;
        QByteArray text;
        std::exception_ptr failure;
        try {
            text = rowsText(r, recorded, row, std::min(r.height, row + rowsPerBlock));
        } catch (...) {
            failure = std::current_exception();
        }
        std::unique_lock<std::mutex> lock(turnLock);
        turnMoved.wait(lock, [&] { return turn == k; });
        broken = broken || failure != nullptr;
        if (!broken)
            out.write(text);
        ++turn;
        turnMoved.notify_all();
        if (failure)
            std::rethrow_exception(failure);
    });
}

QByteArray ResultFile::text(const ResultMap& r, const QList<int>& recorded)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer, r, recorded);
    return buffer.data();
}

QString ResultFile::problem(const QString& path, const ResultMap& result)
{
    if (path.isEmpty())
        return tr("No file name for the result; nothing was written.");
    if (result.pixelCount() == 0)
        return tr("The result has no pixels; nothing was written.");
    for (const QString& p : QStringList{path} + histogramPaths(path)) {
        const QString problem = OutputFiles::problem(p);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

bool ResultFile::save(const QString& path, const ResultMap& result, const QList<int>& recorded,
                      const HistogramCounts& valence, const HistogramCounts& thickness,
                      bool replace, QStringList& messages, int threads,
                      const QStringList& provenance)
{
    const QString refused = problem(path, result);
    if (!refused.isEmpty()) {
        messages << refused;
        return false;
    }
    OutputFiles files;
    add(files, path, result, recorded, valence, thickness, threads, provenance);
    return files.save(replace ? OutputFiles::Replace : OutputFiles::CreateNew, messages);
}

void ResultFile::add(OutputFiles& files, const QString& path, const ResultMap& result,
                     const QList<int>& recorded, const HistogramCounts& valence,
                     const HistogramCounts& thickness, int threads, const QStringList& provenance)
{
    const QStringList histograms = histogramPaths(path);
    files.add(path, [&result, recorded, threads, provenance](QIODevice& out) {
        write(out, result, recorded, threads, provenance);
    });
    files.add(histograms.at(0), [&valence](QIODevice& out) { valence.write(out); });
    files.add(histograms.at(1), [&thickness](QIODevice& out) { thickness.write(out); });
}

QStringList ResultFile::histogramPaths(const QString& path)
{
    return {HistogramCounts::savePath(path, QString::fromLatin1(ValenceTag)),
            HistogramCounts::savePath(path, QString::fromLatin1(ThicknessTag))};
}
