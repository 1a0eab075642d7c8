#pragma once

#include "data/a2ddata.h"
#include "ui_aepoint.h"

#include <QFrame>
#include <QList>
#include <QString>

class QLineEdit;

// One energy point: a row of controls (file selector, energy, the absorbances of the references
// and the target at that energy, check boxes) and the map read from the chosen file. The
// widgets of the form are members, reached by object name (UseCB, Energy, Mut1, FileSelect, ...).
//
// The map members of A2DData share their names width and height with QWidget's functions:
// outside this class reach them as point->A2DData::width, or through the A2DData cast
// (qobject_cast<A2DData*>(object) answers with this part).
class AEPoint : public QFrame, public A2DData, public Ui_AEPoint
{
    Q_OBJECT

public:
    explicit AEPoint(QWidget* parent = nullptr);

    // e = the energy field, muI and muJ = the fields of references i and j (0 to 3), as
    // numbers (0 for a text that is not a number).
    void readEnergyAndMus(int i, int j, double& e, double& muI, double& muJ) const;

    bool loaded = false;       // the row holds a usable map
    QList<QLineEdit*> muEdits; // "Mut1" … "Mut4"

signals:
    void newDir(const QString& dir);
    void newEnergy(double e);
    void newData();
    void changedCB();
    // A line for the user about the last file chosen: why it was refused, or what its reading
    // changed (readNotes).
    void newMessage(const QString& text);

public slots:
    // A 2dData file (told by its first bytes) or a text map; newData() only for a usable map,
    // after newEnergy() for the energy of its header. A refused file leaves the row without a
    // map and its file field empty, and says why through newMessage().
    void loadData(const QString& path);
    void load2dProcData(const QString& path);
    void inNewEnergy();
    // The map the owner has put into the A2DData part, shown as if it had been read from a file
    // named shownName: the name in the file field, its header energy in the energy field
    // (newEnergy()), then newData().
    void showTakenMap(const QString& shownName);

private:
    void takeMap(bool read);
};

// Lets qobject_cast<A2DData*> reach the map of an energy point from a plain QObject pointer.
Q_DECLARE_INTERFACE(A2DData, "A2DData")
