/*
 * Turns a chosen file, or a map its owner has already filled in, into a row's state and signals.
 * Each route ends in takeMap(), which passes on the reading's notes, then either reports the
 * refusal or announces the header energy and the new data.
 */
#include "data/aepoint.h"

#include "data/xrayenergy.h"

#include <QCheckBox>
#include <QLineEdit>

#include <cmath>

AEPoint::AEPoint(QWidget* parent)
    : QFrame(parent)
{
    // Creates the form's widgets, so it must come before the list and connections that use them.
    setupUi(this);
    muEdits = {Mut1, Mut2, Mut3, Mut4};

    connect(FileSelect, &AFileSelect::newDir, this, &AEPoint::newDir);
    connect(FileSelect, &AFileSelect::newFilePath, this, &AEPoint::loadData);
    connect(Energy, &QLineEdit::editingFinished, this, &AEPoint::inNewEnergy);
    // clicked comes from the user's action only; setChecked() in code does not raise changedCB().
    for (QCheckBox* cb : {UseCB, LCFCB, VPointCB})
        connect(cb, &QCheckBox::clicked, this, &AEPoint::changedCB);
}

void AEPoint::readEnergyAndMus(int i, int j, double& e, double& muI, double& muJ) const
{
    e = Energy->text().toDouble();
    muI = muEdits.at(i)->text().toDouble();
    muJ = muEdits.at(j)->text().toDouble();
}

void AEPoint::loadData(const QString& path)
{
    // Cleared before the path is checked, so "Clear" also unmarks the row although the old pixels
    // stay.
    loaded = false;
    // "Clear" chooses no file: nothing to read, nothing to say.
    if (path.isEmpty())
        return;
    takeMap(readMapFile(path));
}

void AEPoint::load2dProcData(const QString& path)
{
    loaded = false;
    takeMap(read2dData(path));
}

void AEPoint::showTakenMap(const QString& shownName)
{
    // Nothing of an earlier file's reading is told again.
    readNotes.clear();
    readError.clear();
    FileSelect->setShownPath(shownName);
    takeMap(hasMap());
}

void AEPoint::inNewEnergy()
{
    emit newEnergy(Energy->text().toDouble());
}

void AEPoint::takeMap(bool read)
{
    for (const QString& note : std::as_const(readNotes))
        emit newMessage(note);
    if (!read) {
        emit newMessage(readError);
        // The row shows the file it holds: none.
        FileSelect->setShownPath(QString());
        return;
    }
    if (std::isfinite(headerEnergy)) {
        Energy->setText(XrayEnergy::shown(headerEnergy));
        Energy->setCursorPosition(0);
        // setText() does not raise editingFinished, so the energy is announced here.
        emit newEnergy(headerEnergy);
    }
    // Set before newData(), so directly connected slots already find the row loaded.
    loaded = true;
    emit newData();
}
