// The panel's alignment of the energy points' maps: "Align…" registers the maps of the used
// points and shows each point's shift in its dx and dy fields, where a user may correct it;
// "Aligned" makes the calculations and the data map take the maps moved by those shifts.
#include "data/aepoint.h"
#include "imaging/imagecoordinates.h"
#include "panel/aligndialog.h"
#include "panel/alignprogress.h"
#include "panel/fourps.h"
#include "plot/dispmbase.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <cmath>

namespace {

// The background of a shift field whose shift is doubtful (not measured but interpolated).
const QString doubtfulStyle = QStringLiteral("background-color: rgb(255, 214, 214);");
// A shift field's tooltip of its form, kept beside the one shown.
const char* const OwnTip = "zelaOwnTip";

// A shift field's number; false for an empty field or one that holds no finite number.
bool shiftOf(const QLineEdit* edit, double& v)
{
    bool ok = false;
    v = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

// The shift fields and the crop line count rows as the maps' read-out does: from the top of
// the image for a stack's frames.
ImageCoordinates coordinatesOf(const A2DData& map, bool image)
{
    return ImageCoordinates(map.width, map.height, image);
}

} // namespace

void FourPs::buildAlignment()
{
    for (AEPoint* p : std::as_const(ePoints)) {
        for (QLineEdit* edit : {p->ShiftX, p->ShiftY}) {
            edit->setProperty(OwnTip, edit->toolTip());
            // Only an aligned calculation reads the shifts; leaving a field unchanged changes
            // nothing.
            connect(edit, &QLineEdit::editingFinished, this, [this, p, edit] {
                if (!edit->isModified())
                    return;
                edit->setModified(false);
                // A shift typed in is the user's own, no longer the doubtful one.
                markShift(p, QString());
                if (!AlignedCB->isChecked())
                    return;
                calcBoth();
                updateDMap();
            });
        }
        connect(p, &AEPoint::newData, this, [this, p] { forgetShift(p); });
    }
    connect(AlignB, &QPushButton::clicked, this, &FourPs::openAlignDialog);
    connect(AlignedCB, &QCheckBox::toggled, this, [this] {
        calcBoth();
        updateDMap();
    });
}

void FourPs::forgetShift(AEPoint* p)
{
    p->ShiftX->clear();
    p->ShiftY->clear();
    markShift(p, QString());
}

void FourPs::markShift(AEPoint* p, const QString& doubt)
{
    for (QLineEdit* edit : {p->ShiftX, p->ShiftY}) {
        edit->setStyleSheet(doubt.isEmpty() ? QString() : doubtfulStyle);
        // The field's own tip stays; the doubt is said below it.
        const QString tip = edit->property(OwnTip).toString();
        edit->setToolTip(doubt.isEmpty() ? tip : tip + QLatin1Char('\n') + doubt);
    }
}

void FourPs::openAlignDialog()
{
    QList<int> rows;
    QList<double> energies;
    for (int i = 0; i < ePoints.size(); ++i) {
        const AEPoint* p = ePoints.at(i);
        if (p->UseCB->isChecked() && p->loaded) {
            rows.append(i);
            energies.append(p->Energy->text().toDouble());
        }
    }
    if (rows.size() < 2) {
        showMessage(tr("Align… needs at least two used points with a map."));
        return;
    }
    if (alignDialog == nullptr) {
        alignDialog = new AlignDialog(this);
        connect(alignDialog, &QDialog::accepted, this,
                [this] {
                    alignPoints(alignDialog->referenceRow(), alignDialog->window(),
                                alignDialog->mode());
                });
    }
    alignDialog->setPoints(rows, energies);
    alignDialog->open();
}

void FourPs::alignPoints(int referenceRow, bool window, AlignMode mode)
{
    std::vector<int> rows;
    MapAlignment::Registration how;
    how.mode = mode;
    std::vector<MapAlignment::Map> maps;
    int reference = -1;
    for (int i = 0; i < ePoints.size(); ++i) {
        const AEPoint* p = ePoints.at(i);
        if (!p->UseCB->isChecked() || !p->loaded)
            continue;
        if (i == referenceRow)
            reference = int(rows.size());
        rows.push_back(i);
        maps.push_back({p, tr("Point %1").arg(i + 1)});
        how.energies.push_back(p->Energy->text().toDouble());
    }
    if (reference < 0) {
        showMessage(
            tr("The reference point %1 is not a used point with a map.").arg(referenceRow + 1));
        return;
    }
    const AlignResult found =
        AlignProgress::registerMaps(this, maps, reference, window, threadCount, how);
    if (found.shifts.empty()) {
        showMessage(found.message);
        return;
    }
    // The shifts of an earlier registration of points left out now would be taken for new ones.
    for (AEPoint* p : std::as_const(ePoints))
        forgetShift(p);
    const ImageCoordinates coordinates = coordinatesOf(*maps.front().data, !stackPoints.isEmpty());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        AEPoint* p = ePoints.at(rows[k]);
        const AlignShift s = coordinates.shown(found.shifts[k]);
        p->ShiftX->setText(MapAlignment::number(s.dx));
        p->ShiftY->setText(MapAlignment::number(s.dy));
        for (QLineEdit* edit : {p->ShiftX, p->ShiftY}) {
            edit->setCursorPosition(0);
            edit->setModified(false);
        }
        showMessage(
            MapAlignment::registeredLine(how.energies[k], s, found, k, int(k) == reference));
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const QString doubt = MapAlignment::interpolatedDoubt(maps[k].name, found, k);
        markShift(ePoints.at(rows[k]), doubt);
        if (!doubt.isEmpty())
            showMessage(doubt);
    }
    if (!found.ok)
        showMessage(found.message);
    if (AlignedCB->isChecked()) {
        calcBoth();
        updateDMap();
    }
}

QByteArray FourPs::alignmentKey() const
{
    QByteArray key;
    for (int i = 0; i < ePoints.size(); ++i) {
        const AEPoint* p = ePoints.at(i);
        if (!p->UseCB->isChecked() || !p->loaded)
            continue;
        const A2DData* map = p;
        const quint64 revision = map->revision();
        key += QByteArray::number(i) + ' ' + QByteArray::number(quintptr(map)) + ' ' +
               QByteArray::number(revision) + ' ' + p->ShiftX->text().toUtf8() + ' ' +
               p->ShiftY->text().toUtf8() + '\n';
    }
    return key;
}

bool FourPs::prepareAlignedMaps()
{
    if (!AlignedCB->isChecked()) {
        // The memory of the aligned maps goes with them.
        aligned = AlignedPoints();
        AlignArea->clear();
        return true;
    }
    const QByteArray key = alignmentKey();
    if (key == aligned.key && !key.isEmpty()) {
        // The same inputs, the same answer; a refusal is said again, as every refusal is.
        if (!aligned.result.ok)
            showMessage(aligned.result.message);
        return aligned.result.ok;
    }
    aligned = AlignedPoints();
    aligned.key = key;
    aligned.index.assign(std::size_t(ePoints.size()), -1);
    AlignArea->clear();

    std::vector<MapAlignment::Map> maps;
    std::vector<AlignShift> shifts;
    QString problem;
    for (int i = 0; i < ePoints.size() && problem.isEmpty(); ++i) {
        const AEPoint* p = ePoints.at(i);
        if (!p->UseCB->isChecked() || !p->loaded)
            continue;
        AlignShift s;
        if (p->ShiftX->text().trimmed().isEmpty() || p->ShiftY->text().trimmed().isEmpty())
            problem = tr("Point %1 has no shift: Align… finds one, or type it in.").arg(i + 1);
        else if (!shiftOf(p->ShiftX, s.dx) || !shiftOf(p->ShiftY, s.dy))
            problem = tr("Point %1: the shift %2, %3 is not a number.")
                          .arg(i + 1)
                          .arg(p->ShiftX->text(), p->ShiftY->text());
        aligned.index[std::size_t(i)] = int(maps.size());
        maps.push_back({p, tr("Point %1").arg(i + 1)});
        shifts.push_back(s);
    }
    ImageCoordinates coordinates;
    if (!maps.empty())
        coordinates = coordinatesOf(*maps.front().data, !stackPoints.isEmpty());
    if (problem.isEmpty()) {
        // Typed as shown; the user's dy turned into the maps' cells is the same turn again.
        for (AlignShift& s : shifts)
            s = coordinates.shown(s);
        aligned.result = MapAlignment::applyShifts(maps, shifts, threadCount);
    } else {
        aligned.result.message = problem;
    }
    if (!aligned.result.ok) {
        aligned.index.assign(std::size_t(ePoints.size()), -1);
        showMessage(aligned.result.message);
        return false;
    }
    coordinates.setCrop(aligned.result.crop);
    const AlignCrop c = coordinates.shownCrop();
    // The result file's crop line, as the user reads positions.
    for (A2DData& map : aligned.result.maps)
        map.headerLines.last() = MapAlignment::cropLine(c);
    const A2DData& first = *maps.front().data;
    showMessage(MapAlignment::cropReport(c, first.width, first.height));
    AlignArea->setText(
        tr("%1 x %2 from column %3, row %4").arg(c.width).arg(c.height).arg(c.x).arg(c.y));
    return true;
}

const A2DData* FourPs::calculationMap(int i) const
{
    const AEPoint* p = ePoints.value(i);
    if (p == nullptr)
        return nullptr;
    if (AlignedCB->isChecked() && aligned.result.ok && i < int(aligned.index.size()) &&
        aligned.index[std::size_t(i)] >= 0)
        return &aligned.result.maps[std::size_t(aligned.index[std::size_t(i)])];
    return p;
}

const A2DData* FourPs::shownMap(int i) const
{
    // A map loaded or a shift typed since the last calculation: the point's own map until the
    // next one aligns it.
    if (AlignedCB->isChecked() && aligned.key != alignmentKey())
        return ePoints.value(i);
    return calculationMap(i);
}
