/*
 * Runs a map registration on a worker thread over copies of the maps and brings its result back to
 * the window's thread. start() fills a Job that both sides share, the worker stores its result
 * there and counts its progress in atomics, a timer owned by the dialog reads those counts, and
 * finish() joins the thread and emits the result. While the worker runs, the window's side touches
 * only the atomics; found is read after the join.
 */
#include "panel/alignprogress.h"

#include "data/a2ddata.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// How often the dialog takes the worker's count.
constexpr int pollMs = 50;

} // namespace

struct AlignProgress::Job
{
    // Has to be complete before maps is filled: growing it later would move the elements that maps
    // points to.
    std::vector<A2DData> copies;
    std::vector<MapAlignment::Map> maps; // of the copies
    int reference = -1;
    bool window = false;
    int threads = 0;
    MapAlignment::Registration how;
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    AlignResult found;
};

AlignProgress::AlignProgress(QWidget* window)
    : QObject(window)
    , owner(window)
{
}

AlignProgress::~AlignProgress()
{
    // A null worker means that nothing was started or that finish() has already cleaned up.
    if (worker == nullptr)
        return;
    job->cancel = true;
    worker->wait();
    delete worker;
}

bool AlignProgress::start(const std::vector<MapAlignment::Map>& maps, int reference, bool window,
                          int threads, MapAlignment::Registration how)
{
    if (running())
        return false;
    job = std::make_shared<Job>();
    job->copies.reserve(maps.size());
    for (const MapAlignment::Map& m : maps)
        job->copies.push_back(*m.data);
    for (std::size_t k = 0; k < maps.size(); ++k)
        job->maps.push_back({&job->copies[k], maps[k].name});
    job->reference = reference;
    job->window = window;
    job->threads = threads;
    Job* j = job.get();
    // Both hooks reach into the Job by raw pointer, which holds because the thread's lambda keeps
    // a shared reference to it.
    how.cancel = &j->cancel;
    how.progress = [j](int d, int t) {
        j->total = t;
        j->done = d;
    };
    job->how = std::move(how);

    dialog = new QProgressDialog(tr("Registering the maps…"), tr("Cancel"), 0, 0, owner);
    dialog->setWindowTitle(tr("Align the maps"));
    dialog->setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and hide itself on reaching its maximum, before finish()
    // has the result.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    connect(dialog, &QProgressDialog::canceled, this, [j] { j->cancel = true; });
    auto* poll = new QTimer(dialog);
    poll->setInterval(pollMs);
    connect(poll, &QTimer::timeout, dialog, [this, j] {
        dialog->setMaximum(j->total);
        dialog->setValue(j->done);
    });

    // The job is kept alive by the thread's own reference until it ends.
    std::shared_ptr<Job> held = job;
    worker = QThread::create([held] {
        held->found = MapAlignment::registerMaps(held->maps, held->reference, held->window,
                                                 held->threads, held->how);
    });
    // Emitted on the worker's thread, answered on the window's: queued.
    connect(worker, &QThread::finished, this, &AlignProgress::finish, Qt::QueuedConnection);
    worker->start();
    dialog->show();
    poll->start();
    return true;
}

void AlignProgress::finish()
{
    // finished is emitted just before the thread really ends, and a running QThread must not be
    // deleted.
    worker->wait();
    delete worker;
    worker = nullptr;
    // The poll timer is the dialog's child and goes with it, so nothing reads the Job through j
    // once it is released below.
    delete dialog;
    dialog = nullptr;
    AlignResult found = std::move(job->found);
    // Cancelled once the work was done: the user asked for nothing to change.
    if (job->cancel && !found.cancelled) {
        found = AlignResult();
        found.cancelled = true;
        found.message =
            QCoreApplication::translate("StackAlign", "The registration was cancelled.");
    }
    // worker and job are cleared before the signal, so a slot may call start() again at once.
    job.reset();
    emit registered(found);
}
