#pragma once

#include "align/mapalignment.h"

#include <QCoreApplication>

#include <vector>

class QWidget;

// Registration of the maps on a worker thread while a progress dialog shows how far it got;
// the dialog's Cancel stops it. The window stays painted meanwhile; the dialog is modal to it.
class AlignProgress
{
    Q_DECLARE_TR_FUNCTIONS(AlignProgress)

public:
    // As MapAlignment::registerMaps; a cancelled registration comes back with cancelled set
    // and no shifts.
    static AlignResult registerMaps(QWidget* parent, const std::vector<MapAlignment::Map>& maps,
                                    int reference, bool window, int threads,
                                    MapAlignment::Registration how);
};
