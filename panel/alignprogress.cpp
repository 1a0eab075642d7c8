#include "panel/alignprogress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// How often the dialog takes the worker's count.
constexpr int pollMs = 50;

} // namespace

AlignResult AlignProgress::registerMaps(QWidget* parent,
                                        const std::vector<MapAlignment::Map>& maps,
                                        int reference, bool window, int threads,
                                        MapAlignment::Registration how)
{
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    how.cancel = &cancel;
    how.progress = [&done, &total](int d, int t) {
        total = t;
        done = d;
    };

    QProgressDialog dialog(tr("Registering the maps…"),
                           tr("Cancel"), 0, 0, parent);
    dialog.setWindowTitle(tr("Align the maps"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&cancel] { cancel = true; });

    AlignResult found;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        found = MapAlignment::registerMaps(maps, reference, window, threads, how);
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(pollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        dialog.setMaximum(total);
        dialog.setValue(done);
    });
    worker->start();
    dialog.show();
    poll.start();
    loop.exec();
    worker->wait();
    // Cancelled once the work was done: the user asked for nothing to change.
    if (cancel && !found.cancelled) {
        found = AlignResult();
        found.cancelled = true;
        found.message = QCoreApplication::translate("StackAlign", "The registration was cancelled.");
    }
    return found;
}
