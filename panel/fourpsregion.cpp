// The region part wired into the panel: it reads the panel's result map and inputs, says its
// lines in the message box, and the panel's accessors reach it.
#include "panel/fourps.h"
#include "panel/panelalignment.h"
#include "panel/panelregion.h"

#include "data/aepoint.h"

#include <QScopedValueRollback>

// Creates the region part and hands it callbacks, so that it asks the panel for the map size, a
// current result map, the analysis inputs and the row order at the moment it needs them. Its
// messages and errors come back as signals. The other functions pass straight on to the part
// without a null check, so buildRegion() has to run before them.
void FourPs::buildRegion()
{
    regionPart =
        new PanelRegion(this, resultData, displays->disp(Displays::Region), resultMap, dataMap);
    // An empty size means that the shown point has no loaded map. value() gives nullptr for an
    // index outside the list, so a shown point of -1 ends here too.
    regionPart->dataMapCells = [this] {
        const AEPoint* point = ePoints.value(shownPoint());
        if (point == nullptr || !point->loaded)
            return QSize();
        const A2DData& map = *alignment->shownMap(shownPoint());
        return QSize(map.width, map.height);
    };
    regionPart->currentMap = [this] {
        const QScopedValueRollback<bool> awaited(mapAwaited, true);
        return runMap(true) != MapOutcome::Refused;
    };
    regionPart->input = [this] {
        return analysisInput();
    };
    regionPart->imageRows = [this] {
        return !stackPoints.isEmpty();
    };
    connect(regionPart, &PanelRegion::message, this, &FourPs::showMessage);
    connect(regionPart, &PanelRegion::error, this, &FourPs::showError);
    connect(regionPart, &PanelRegion::messages, this,
            [this](const QStringList& lines) { showMessages(lines); });
}

bool FourPs::hasRegion() const
{
    return regionPart->hasRegion();
}

const PixelRegion& FourPs::region() const
{
    return regionPart->region();
}

void FourPs::setRegion(const PixelRegion& region)
{
    regionPart->setRegion(region);
}

void FourPs::clearRegion()
{
    regionPart->clear();
}

const RegionSpectrum& FourPs::regionResult() const
{
    return regionPart->spectrum();
}

QPushButton* FourPs::saveSpectrumButton() const
{
    return regionPart->saveButton();
}

QFileDialog* FourPs::spectrumDialog() const
{
    return regionPart->saveDialog();
}

void FourPs::saveSpectrum(const QString& path)
{
    regionPart->save(path);
}
