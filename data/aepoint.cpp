#include "data/aepoint.h"

#include "data/tddata0.h"

#include <QCheckBox>
#include <QLineEdit>

AEPoint::AEPoint(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    muEdits = {Mut1, Mut2, Mut3, Mut4};

    connect(FileSelect, &AFileSelect::newDir, this, &AEPoint::newDir);
    connect(FileSelect, &AFileSelect::newFilePath, this, &AEPoint::loadData);
    connect(Energy, &QLineEdit::editingFinished, this, &AEPoint::inNewEnergy);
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
    loaded = false;
    // An "ENERGY" header line sets the field as it is read.
    const bool read = readMapFile(path, [this](const QString& energyText) {
        Energy->setText(energyText);
        Energy->setCursorPosition(0);
        emit newEnergy(energyText.toDouble());
    });
    if (read)
        takeMap();
}

void AEPoint::load2dProcData(const QString& path)
{
    loaded = false;
    // A rejected file leaves the data set empty, which is no map.
    if (read2dData(path))
        takeMap();
}

void AEPoint::inNewEnergy()
{
    emit newEnergy(Energy->text().toDouble());
}

void AEPoint::takeMap()
{
    if (!hasMap())
        return;
    loaded = true;
    emit newData();
}
