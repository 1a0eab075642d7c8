#pragma once

#include "align/mapalignment.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class A2DData;
class AEPoint;
class AlignDialog;
class AlignProgress;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

// The window's alignment of the energy points' maps: "Align…" registers the maps of the used
// points and shows each point's shift in its dx and dy fields, where a user may correct it;
// "Aligned" makes the calculations and the data map take the maps moved by those shifts. It
// owns the aligned maps, the Align dialog and the registration on its worker; the window asks
// it for the maps to calculate and show, and recalculates when it says the alignment changed.
class PanelAlignment : public QObject
{
    Q_OBJECT

public:
    // The window's controls the alignment works through.
    struct Controls
    {
        QPushButton* align = nullptr; // "Align…"
        QCheckBox* aligned = nullptr; // "Aligned"
        QLabel* area = nullptr;       // the crop of the aligned maps
    };

    // window: the parent of the dialogs; points: the energy points, whose shift fields hold
    // the shifts.
    PanelAlignment(QWidget* window, const QList<AEPoint*>& points, const Controls& controls);

    // Threads of the registration and of the moved maps (0: one per core).
    std::function<int()> threads = [] {
        return 0;
    };
    // Whether the maps are a stack's frames, whose rows count from the top of the image.
    std::function<bool()> imageRows = [] {
        return false;
    };

    // "Align…": asks for the reference point, then registers.
    void openDialog();
    // Starts registering the maps of the used points to that of point referenceRow; the
    // shifts arrive in the fields when it is done (registered()).
    void alignPoints(int referenceRow, bool window, AlignMode mode);
    bool registering() const;

    // The shift of point p belongs to the map it had: gone with it.
    void forgetShift(AEPoint* p);
    // With "Aligned" ticked, the used points' maps moved by their shifts: true when there are
    // (or "Aligned" is not ticked), false with the reason said.
    bool prepare();
    // What the aligned maps depend on: the used points with maps, their maps and shifts.
    QByteArray key() const;
    // The map of point i a calculation reads: the aligned one when there is one.
    const A2DData* calculationMap(int i) const;
    // The map of point i the data map shows: the aligned one while it is current.
    const A2DData* shownMap(int i) const;

signals:
    // A line for the message box.
    void message(const QString& text);
    // The calculations read other maps now: "Aligned" toggled, or shifts changed while it is
    // ticked.
    void changed();
    // A registration ended: its shifts are in the fields (none when it failed or was
    // cancelled).
    void registered();

private:
    // Point p's shift fields marked doubtful with the reason as their tool tip; empty: unmarked.
    static void markShift(AEPoint* p, const QString& doubt);
    // The used points with maps: their rows, in order.
    QList<int> usedRows() const;
    // The used points and their maps, withShifts their shift fields too.
    QByteArray mapsKey(bool withShifts) const;
    void takeRegistration(const AlignResult& found);

    QWidget* owner;
    QList<AEPoint*> ePoints;
    Controls ui;
    AlignDialog* dialog = nullptr;
    AlignProgress* progress = nullptr;

    // The registration running: its rows, energies, reference and what its maps were.
    struct Pending
    {
        std::vector<int> rows;
        std::vector<QString> names;
        std::vector<double> energies;
        int reference = -1;
        QByteArray maps;
    };
    Pending pending;

    // The aligned maps of the last prepare(), and for which inputs.
    struct AlignedPoints
    {
        QByteArray key;
        MapAlignment::Aligned result;
        std::vector<int> index; // per point: its map in result.maps, -1 for none
    };
    AlignedPoints aligned;
};
