#pragma once

#include "align/mapalignment.h"

#include <QObject>

#include <memory>
#include <vector>

class QProgressDialog;
class QThread;
class QWidget;

// Registration of the maps on a worker thread while a progress dialog, modal to the window,
// shows how far it got; its Cancel stops it. The window keeps answering events meanwhile: the
// result comes back by a queued signal, as MapWorker's maps do. The job works on copies of the
// maps, so the window may change its own while it runs.
class AlignProgress : public QObject
{
    Q_OBJECT

public:
    explicit AlignProgress(QWidget* window);
    // Cancels a registration still running and waits for its thread.
    ~AlignProgress() override;

    // Starts registering copies of maps as MapAlignment::registerMaps does; false (nothing
    // started) while one runs.
    bool start(const std::vector<MapAlignment::Map>& maps, int reference, bool window, int threads,
               MapAlignment::Registration how);
    bool running() const { return worker != nullptr; }

signals:
    // The registration started last is done; a cancelled one comes back with cancelled set and
    // no shifts.
    void registered(const AlignResult& found);

private:
    struct Job;
    void finish();

    QWidget* owner;
    std::shared_ptr<Job> job;
    QThread* worker = nullptr;
    QProgressDialog* dialog = nullptr;
};
