#pragma once

#include "stack/stackreader.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class A2DData;

// The frames of an image stack as maps of the analysis. Each frame chosen is read straight
// into the absorbance array of its own map, so a stack is never held twice: the peak is the
// chosen frames, 8 bytes a pixel each. Rows are the same in both (y = 0 is the bottom row).
class StackMaps
{
    Q_DECLARE_TR_FUNCTIONS(StackMaps)

public:
    // Which frames to read, given the energies (eV) of the whole stack: their indices, in the
    // order the maps are to have. False, with a message, refuses the stack.
    using Choice =
        std::function<bool(const QList<double>& energies, QList<int>& chosen, QString& error)>;

    struct Frames
    {
        StackResult stack;  // energies of every frame, size, layout, signal, notes; no values
        QList<int> indices; // the frames read, in the order chosen
        std::vector<std::unique_ptr<A2DData>> maps; // one per index
    };

    // Every frame, in the stack's order.
    static Choice all();
    // For each wanted energy the nearest stack energy (EnergyList::pick), in the order given.
    static Choice nearest(const QList<double>& wanted);
    // No frame: only the energies and the size.
    static Choice none();
    // The frames choice takes but those nearest the energies dropped (EnergyList::pick).
    static Choice without(const Choice& choice, const QList<double>& dropped);

    // Reads the chosen frames of the stack. False, with a message and frames unchanged, when the
    // stack can't be read or the choice refuses it.
    static bool read(const StackRequest& request, const Choice& choose, Frames& frames,
                     QString& error);
    // The same for rows from firstRow of an opened stack: maps of those rows only (their
    // header names the whole image).
    static bool read(StackReader::Bands& stack, int firstRow, int rows, const Choice& choose,
                     Frames& frames, QString& error);

    // Moves the map from into to (its coordinates too), as if to had read it from a file; from
    // is left empty.
    static void moveMap(A2DData& from, A2DData& to);
};
