#include "panel/panelalignment.h"

#include "data/aepoint.h"
#include "imaging/imagecoordinates.h"
#include "panel/aligndialog.h"
#include "panel/alignprogress.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

PanelAlignment::PanelAlignment(QWidget* window, const QList<AEPoint*>& points,
                               const Controls& controls)
    : QObject(window)
    , owner(window)
    , ePoints(points)
    , ui(controls)
    , progress(new AlignProgress(window))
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
                if (ui.aligned->isChecked())
                    emit changed();
            });
        }
        connect(p, &AEPoint::newData, this, [this, p] { forgetShift(p); });
    }
    connect(ui.align, &QPushButton::clicked, this, &PanelAlignment::openDialog);
    connect(ui.aligned, &QCheckBox::toggled, this, &PanelAlignment::changed);
    connect(progress, &AlignProgress::registered, this, &PanelAlignment::takeRegistration);
}

void PanelAlignment::forgetShift(AEPoint* p)
{
    p->ShiftX->clear();
    p->ShiftY->clear();
    markShift(p, QString());
}

void PanelAlignment::markShift(AEPoint* p, const QString& doubt)
{
    for (QLineEdit* edit : {p->ShiftX, p->ShiftY}) {
        edit->setStyleSheet(doubt.isEmpty() ? QString() : doubtfulStyle);
        // The field's own tip stays; the doubt is said below it.
        const QString tip = edit->property(OwnTip).toString();
        edit->setToolTip(doubt.isEmpty() ? tip : tip + QLatin1Char('\n') + doubt);
    }
}

QList<int> PanelAlignment::usedRows() const
{
    QList<int> rows;
    for (int i = 0; i < ePoints.size(); ++i) {
        const AEPoint* p = ePoints.at(i);
        if (p->UseCB->isChecked() && p->loaded)
            rows.append(i);
    }
    return rows;
}

void PanelAlignment::openDialog()
{
    const QList<int> rows = usedRows();
    if (rows.size() < 2) {
        emit message(tr("Align… needs at least two used points with a map."));
        return;
    }
    QList<double> energies;
    for (int i : rows)
        energies.append(ePoints.at(i)->Energy->text().toDouble());
    if (dialog == nullptr) {
        dialog = new AlignDialog(owner);
        connect(dialog, &QDialog::accepted, this,
                [this] { alignPoints(dialog->referenceRow(), dialog->window(), dialog->mode()); });
    }
    dialog->setPoints(rows, energies);
    dialog->open();
}

bool PanelAlignment::registering() const
{
    return progress->running();
}

void PanelAlignment::alignPoints(int referenceRow, bool window, AlignMode mode)
{
    if (registering())
        return;
    Pending next;
    MapAlignment::Registration how;
    how.mode = mode;
    std::vector<MapAlignment::Map> maps;
    for (int i : usedRows()) {
        const AEPoint* p = ePoints.at(i);
        if (i == referenceRow)
            next.reference = int(next.rows.size());
        next.rows.push_back(i);
        next.names.push_back(tr("Point %1").arg(i + 1));
        maps.push_back({p, next.names.back()});
        how.energies.push_back(p->Energy->text().toDouble());
    }
    if (next.reference < 0) {
        emit message(
            tr("The reference point %1 is not a used point with a map.").arg(referenceRow + 1));
        return;
    }
    next.energies = how.energies;
    next.maps = mapsKey(false);
    pending = std::move(next);
    progress->start(maps, pending.reference, window, threads(), std::move(how));
}

QByteArray PanelAlignment::mapsKey(bool withShifts) const
{
    QByteArray key;
    for (int i : usedRows()) {
        const AEPoint* p = ePoints.at(i);
        const A2DData* map = p;
        key += QByteArray::number(i) + ' ' + QByteArray::number(quintptr(map)) + ' ' +
               QByteArray::number(map->revision());
        if (withShifts)
            key += ' ' + p->ShiftX->text().toUtf8() + ' ' + p->ShiftY->text().toUtf8();
        key += '\n';
    }
    return key;
}

void PanelAlignment::takeRegistration(const AlignResult& found)
{
    const Pending done = std::move(pending);
    pending = Pending();
    if (found.shifts.empty()) {
        emit message(found.message);
        emit registered();
        return;
    }
    // Shifts of maps the points no longer hold would be taken for theirs.
    if (done.maps != mapsKey(false)) {
        emit message(tr("The maps changed during the registration: Align… again."));
        emit registered();
        return;
    }
    // The shifts of an earlier registration of points left out now would be taken for new ones.
    for (AEPoint* p : std::as_const(ePoints))
        forgetShift(p);
    const ImageCoordinates coordinates = coordinatesOf(*ePoints.at(done.rows.front()), imageRows());
    for (std::size_t k = 0; k < done.rows.size(); ++k) {
        AEPoint* p = ePoints.at(done.rows[k]);
        const AlignShift s = coordinates.shown(found.shifts[k]);
        p->ShiftX->setText(MapAlignment::number(s.dx));
        p->ShiftY->setText(MapAlignment::number(s.dy));
        for (QLineEdit* edit : {p->ShiftX, p->ShiftY}) {
            edit->setCursorPosition(0);
            edit->setModified(false);
        }
        emit message(
            MapAlignment::registeredLine(done.energies[k], s, found, k, int(k) == done.reference));
    }
    for (std::size_t k = 0; k < done.rows.size(); ++k) {
        const QString doubt = MapAlignment::interpolatedDoubt(done.names[k], found, k);
        markShift(ePoints.at(done.rows[k]), doubt);
        if (!doubt.isEmpty())
            emit message(doubt);
    }
    if (!found.ok)
        emit message(found.message);
    if (ui.aligned->isChecked())
        emit changed();
    emit registered();
}

QByteArray PanelAlignment::key() const
{
    return mapsKey(true);
}

bool PanelAlignment::prepare()
{
    if (!ui.aligned->isChecked()) {
        // The memory of the aligned maps goes with them.
        aligned = AlignedPoints();
        ui.area->clear();
        return true;
    }
    const QByteArray now = key();
    if (now == aligned.key && !now.isEmpty()) {
        // The same inputs, the same answer; a refusal is said again, as every refusal is.
        if (!aligned.result.ok)
            emit message(aligned.result.message);
        return aligned.result.ok;
    }
    aligned = AlignedPoints();
    aligned.key = now;
    aligned.index.assign(std::size_t(ePoints.size()), -1);
    ui.area->clear();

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
        coordinates = coordinatesOf(*maps.front().data, imageRows());
    if (problem.isEmpty()) {
        // Typed as shown; the user's dy turned into the maps' cells is the same turn again.
        for (AlignShift& s : shifts)
            s = coordinates.shown(s);
        aligned.result = MapAlignment::applyShifts(maps, shifts, threads());
    } else {
        aligned.result.message = problem;
    }
    if (!aligned.result.ok) {
        aligned.index.assign(std::size_t(ePoints.size()), -1);
        emit message(aligned.result.message);
        return false;
    }
    coordinates.setCrop(aligned.result.crop);
    const AlignCrop c = coordinates.shownCrop();
    // The result file's crop line, as the user reads positions.
    for (A2DData& map : aligned.result.maps)
        map.headerLines.last() = MapAlignment::cropLine(c);
    const A2DData& first = *maps.front().data;
    emit message(MapAlignment::cropReport(c, first.width, first.height));
    ui.area->setText(
        tr("%1 x %2 from column %3, row %4").arg(c.width).arg(c.height).arg(c.x).arg(c.y));
    return true;
}

const A2DData* PanelAlignment::calculationMap(int i) const
{
    const AEPoint* p = ePoints.value(i);
    if (p == nullptr)
        return nullptr;
    if (ui.aligned->isChecked() && aligned.result.ok && i < int(aligned.index.size()) &&
        aligned.index[std::size_t(i)] >= 0)
        return &aligned.result.maps[std::size_t(aligned.index[std::size_t(i)])];
    return p;
}

const A2DData* PanelAlignment::shownMap(int i) const
{
    // A map loaded or a shift typed since the last calculation: the point's own map until the
    // next one aligns it.
    if (ui.aligned->isChecked() && aligned.key != key())
        return ePoints.value(i);
    return calculationMap(i);
}
