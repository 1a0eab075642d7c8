#pragma once

#include "stack/hdf5frames.h"
#include "stack/hdf5handle.h"

#include <QList>
#include <QString>

#include <memory>

// An HDF5 file holding a stack: where its stack, energies, flat and dark are, found from the
// layouts of the field or given as dataset paths.
//
// - Data Exchange: /exchange/data with /exchange/energy; flat /exchange/data_white and dark
//   /exchange/data_dark where the file has them.
// - /img_xanes with /X_eng; flat /img_bkg and dark /img_dark where the file has them.
// - NeXus: the first group (in name order, walking down from the root) whose attribute
//   NX_class is "NXdata" and which holds the datasets data and energy.
// Paths given replace the layout's; with a stack path given, no layout is looked for.
class Hdf5StackFile
{
public:
    enum class Layout { DataExchange, ImgXanes, NeXus, Paths };

    struct Paths
    {
        QString stack;
        QString energy;
        QString flat;
        QString dark;
    };

    // Whether the file is an HDF5 file (a user block before it included).
    static bool isHdf5(const QString& path);

    // Opens the file and finds where everything is. False, with a message, when it can't be
    // opened or holds no stack in a layout above and no stack path is given.
    bool open(const QString& path, const Paths& given, QString& error);

    Layout layout() const { return found; }
    const Paths& paths() const { return where; }
    std::unique_ptr<Hdf5Frames> frames(const QString& dataset, Hdf5Frames::Role role,
                                       QString& error) const;
    // Whether the images of dataset are exposures to be averaged: its attribute "axes" names
    // "exposure" for the first axis (e.g. "exposure:y:x").
    bool holdsExposures(const QString& dataset) const;
    // The energy dataset as numbers: rank 1, one per frame.
    bool readEnergies(QList<double>& energies, QString& error) const;

private:
    // The first NXdata group holding data and energy, empty when there is none.
    QString findNXdata() const;

    Hdf5Handle file;
    QString fileName; // as shown in messages
    Layout found = Layout::Paths;
    Paths where;
};
