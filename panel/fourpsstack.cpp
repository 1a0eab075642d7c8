// The analysis panel's image stacks and result images: "Import stack…" and drops of stack
// files into the energy points, "Export maps…" and the map panels' "Save image…".
#include "panel/fourps.h"

#include "data/aepoint.h"
#include "data/inputfile.h"
#include "data/xrayenergy.h"
#include "imaging/imagecoordinates.h"
#include "imaging/resultimages.h"
#include "imaging/stackmaps.h"
#include "panel/clusterview.h"
#include "panel/stackimportdialog.h"
#include "plot/cbar.h"
#include "plot/dispmbase.h"
#include "selectors/afileselect.h"
#include "stack/hdf5mapwriter.h"
#include "stack/pngmapwriter.h"
#include "stack/tiffmapwriter.h"
#include "widgets/busycursor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QUrl>

#include <memory>

// Brings images from stack files into the energy points and writes result images out. An import
// has two steps: importStack() reads only energies and size, keeps them with the file names and
// opens the dialog; once that is accepted, takeStack() and takeFrames() read the chosen frames.
// stackPoints records which points hold a frame and not a file of their own. exportMaps() writes
// the recorded maps as TIFF or HDF5, and saveMapImage() the shown one as PNG. The assertion keeps
// the dialog's limit equal to the number of points, so each chosen frame has a place.
static_assert(StackImportDialog::MaxChosen == FourPs::PointCount,
              "the import dialog fills the energy points");

namespace {

// The values are positions in the name filter list that buildStackActions() gives the export
// dialog; exportMaps() compares against them, so list and enum have to change together.
enum ExportFilter { TiffFilter = 0, Hdf5Filter = 1 };

// LayoutDefault, and any value without a case of its own, is named as absorbance by the last line.
QString signalText(StackSignal s)
{
    switch (s) {
    case StackSignal::Intensity:
        return FourPs::tr("intensities over the flat");
    case StackSignal::Transmission:
        return FourPs::tr("transmission");
    case StackSignal::Absorbance:
    case StackSignal::LayoutDefault:
        break;
    }
    return FourPs::tr("absorbance");
}

QString program()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("zela") : QStringLiteral("zela %1").arg(version);
}

} // namespace

// Runs once the energy points, both map panels, the multi-file selector and the energy table
// exist, since it connects to all of them.
void FourPs::buildStackActions()
{
    stackDialog = new QFileDialog(this, Qt::Window);
    stackDialog->setWindowTitle(tr("zela – Import stack"));
    stackDialog->setAcceptMode(QFileDialog::AcceptOpen);
    stackDialog->setFileMode(QFileDialog::ExistingFiles);
    stackDialog->setNameFilters(
        {tr("Image stacks (*.tif *.tiff *.h5 *.hdf5 *.hdf *.nxs)"), tr("All (* *.*)")});
    connect(ImportStackB, &QPushButton::clicked, stackDialog, &QFileDialog::show);
    connect(stackDialog, &QFileDialog::filesSelected, this, &FourPs::importStack);

    importDialog = new StackImportDialog(this);
    connect(importDialog, &QDialog::accepted, this, &FourPs::takeStack);

    exportDialog = new QFileDialog(this, Qt::Window);
    exportDialog->setWindowTitle(tr("zela – Export maps"));
    exportDialog->setAcceptMode(QFileDialog::AcceptSave);
    exportDialog->setFileMode(QFileDialog::AnyFile);
    exportDialog->setNameFilters({tr("32-bit float TIFF, one file per map (*.tif)"),
                                  tr("HDF5, all maps in one file (*.h5)")});
    connect(ExportMapsB, &QPushButton::clicked, exportDialog, &QFileDialog::show);
    connect(exportDialog, &QFileDialog::fileSelected, this, &FourPs::exportMaps);

    // Both panels send the same signal with only a path, so the lambda carries along which panel
    // it came from.
    for (DispMBase* panel : {resultMap, dataMap}) {
        connect(panel, &DispMBase::saveImage, this,
                [this, panel](const QString& path) { saveMapImage(panel, path); });
    }

    // The multi-file selector takes a dropped file as its one chosen file.
    connect(multiFileSelect, &AFileSelect::newFilePath, this, [this](const QString& path) {
        // A path that is no stack file gives an empty list and is passed over here.
        if (!stackFiles({path}).isEmpty())
            importStack({path});
    });
    // A stack file dropped anywhere on the energy table but on a row's own file field.
    FourPsFiles->setAcceptDrops(true);
    FourPsFiles->installEventFilter(this);
    for (AEPoint* p : std::as_const(ePoints)) {
        // A file chosen for the point replaces its frame.
        connect(p->FileSelect, &AFileSelect::newFilePath, this,
                [this, p](const QString& path) {
                    // A map of a file in the table ends the fit of the whole stack.
                    if (!path.isEmpty() || (stackPoints.remove(p) && stackPoints.isEmpty()))
                        forgetWholeStack();
                    // The removal in the condition above runs only for an empty path, so a newly
                    // chosen file needs this one; a second removal does no harm. With three frames
                    // in the table, clearing one leaves two and keeps the whole stack, clearing
                    // the last one forgets it, and choosing a file for any row forgets it at once.
                    stackPoints.remove(p);
                    // Maps of files count their rows upward again.
                    if (stackPoints.isEmpty()) {
                        for (DispMBase* m : {resultMap, dataMap})
                            m->setImageRows(0);
                    }
                });
    }
}

// All or nothing: a single URL that is not a local file makes the whole result empty, so a mixed
// drop is not taken in part.
QStringList FourPs::droppedFiles(const QMimeData* mime)
{
    QStringList files;
    if (mime == nullptr || !mime->hasUrls())
        return files;
    // By the bytes of the encoded form, as the file selectors take a dropped file.
    const QByteArray scheme = "file://";
    for (const QUrl& url : mime->urls()) {
        const QByteArray encoded = url.toEncoded();
        if (!encoded.startsWith(scheme))
            return {};
        // What follows the scheme is decoded byte by byte: /data/a%20b.tif becomes "/data/a
        // b.tif". Without a leading slash the text begins with a host name, so host/x.tif becomes
        // //host/x.tif.
        QByteArray path = QByteArray::fromPercentEncoding(encoded.mid(scheme.size()));
        if (!path.startsWith('/'))
            path.prepend("//");
        files.append(InputFile::fromLocal8Bit(path));
    }
    return files;
}

// Returns the list unchanged if each file is a stack file, and an empty list otherwise, so callers
// test for emptiness alone.
QStringList FourPs::stackFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return {};
    for (const QString& p : paths) {
        if (!StackReader::isStackFile(p))
            return {};
    }
    return paths;
}

// Returning true ends the event here; false lets the table handle it as usual, so drags without
// stack files behave as if there were no filter.
bool FourPs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FourPsFiles)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast fits both cases. Both have to
        // be accepted, or the drop is not delivered.
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (stackFiles(droppedFiles(e->mimeData())).isEmpty())
            return false;
        e->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QStringList files = stackFiles(droppedFiles(e->mimeData()));
        if (files.isEmpty())
            return false;
        e->acceptProposedAction();
        importStack(files);
        return true;
    }
    default:
        return false;
    }
}

// Needs at least one file, since the first one gives the name in the dialog's text. Nothing in the
// table changes until the dialog is accepted.
void FourPs::importStack(const QStringList& files)
{
    StackRequest request;
    request.files = files;
    StackMaps::Frames probe;
    QString error;
    {
        const BusyCursor busy;
        // The energies and the size only: the pixels are read once the frames are chosen.
        if (!StackMaps::read(request, StackMaps::none(), probe, error)) {
            showError(error);
            return;
        }
    }
    // Kept for takeStack(), and set only after a successful read, so a file that fails leaves the
    // previous import as it was.
    importFiles = files;
    importEnergies = probe.stack.stack.energies;
    const ImageStack& s = probe.stack.stack;
    const QString name = QFileInfo(files.first()).fileName();
    // The first file stands for the rest: three files are shown as its name "and 2 more".
    const QString text = files.size() > 1
                             ? tr("%1 and %2 more: %3 images of %4 x %5 pixels, read as %6.")
                                   .arg(name)
                                   .arg(files.size() - 1)
                                   .arg(s.count())
                                   .arg(s.width)
                                   .arg(s.height)
                                   .arg(signalText(probe.stack.signal))
                             : tr("%1: %2 images of %3 x %4 pixels, read as %5.")
                                   .arg(name)
                                   .arg(s.count())
                                   .arg(s.width)
                                   .arg(s.height)
                                   .arg(signalText(probe.stack.signal));
    QList<double> current;
    for (const AEPoint* p : std::as_const(ePoints)) {
        const double e = p->Energy->text().toDouble();
        if (e > 0)
            current.append(e);
    }
    importDialog->setStack(text, importEnergies, current);
    // show() does not block, so the dialog may still be open from an earlier import; raising and
    // activating it brings it back to the front.
    importDialog->show();
    importDialog->raise();
    importDialog->activateWindow();
}

// The stack is held before the frames are read, because takeFrames() builds its request with
// wholeRequest(). If the frames are refused, the hold is given up again.
void FourPs::takeStack()
{
    const QList<int> chosen = importDialog->chosen();
    if (chosen.isEmpty() || importFiles.isEmpty())
        return;
    AnalysisSession::StackInput stack;
    stack.files = importFiles;
    holdWholeStack(stack);
    if (!takeFrames(chosen))
        forgetWholeStack();
}

// Each return of false comes before the first point is touched, so a refused import leaves the
// rows of the energy table as they were. The caller makes sure that importFiles is not empty.
bool FourPs::takeFrames(const QList<int>& chosen)
{
    const BusyCursor busy;
    const StackRequest request = wholeRequest();
    const QString name = QFileInfo(importFiles.first()).fileName();
    const QList<double> listed = importEnergies;
    const StackMaps::Choice same = [&](const QList<double>& energies, QList<int>& indices,
                                       QString& error) {
        // The chosen indices were picked from the list the dialog showed. If the energies read now
        // differ in number, order or value, an index could mean another image, so the read is
        // stopped. An exact comparison is right, since an unchanged file gives the same numbers
        // again.
        if (energies != listed) {
            error = tr("%1 has changed since it was opened; import it again.").arg(name);
            return false;
        }
        indices = chosen;
        return true;
    };
    StackMaps::Frames frames;
    QString error;
    if (!StackMaps::read(request, same, frames, error)) {
        showError(error);
        return false;
    }
    // The notes are shown before the checks below, so they appear even when the import is then
    // refused.
    showMessages(frames.stack.notes);
    showMessages(frames.stack.frameNotes);
    // Nothing taken from pixels of another kind or from a frame without a measurement.
    if (!frames.stack.signalProblem.isEmpty()) {
        showMessage(frames.stack.signalProblem);
        return false;
    }
    if (!frames.stack.badFrames.isEmpty()) {
        // Only the first bad frame is named. The index counts from 0 and the message from 1, so
        // index 4 is reported as image 5.
        const int k = frames.stack.badFrames.first();
        showMessage(tr("Image %1 (%2 eV) of %3 holds no measurement; leave it out of the list.")
                        .arg(k + 1)
                        .arg(XrayEnergy::shown(frames.stack.stack.energies.at(k)), name));
        return false;
    }
    {
        // One calculation, at the end.
        const QScopedValueRollback<bool> hold(calcHeld, true);
        for (int j = 0; j < PointCount; ++j) {
            AEPoint* p = ePoints.at(j);
            // With three frames, the points at 0 to 2 are filled, and those from 3 on are cleared
            // and switched off.
            if (j >= int(frames.maps.size())) {
                // The table holds the stack alone: maps of other sizes would not go with it.
                if (p->loaded)
                    p->FileSelect->ui().ClearB->click();
                // The explicit removal makes sure that no emptied point stays marked as a frame,
                // also one that was not loaded and so was not cleared by the click.
                stackPoints.remove(p);
                p->UseCB->setChecked(false);
                continue;
            }
            // The result file's x y: column and row of the image.
            ImageCoordinates(frames.stack.stack.width, frames.stack.stack.height, true)
                .label(*frames.maps[size_t(j)]);
            // The map's content moves into the point here, so the labelling above has to come
            // first, while the frame still holds it.
            StackMaps::moveMap(*frames.maps[size_t(j)], *p);
            stackPoints.insert(p);
            p->UseCB->setChecked(true);
            p->showTakenMap(tr("%1, image %2").arg(name).arg(frames.indices.at(j) + 1));
        }
    }
    // The pointer's row as image viewers count it, from the top.
    for (DispMBase* m : {resultMap, dataMap})
        m->setImageRows(frames.stack.stack.height);
    showMessage(tr("%1 images of %2 taken into the energy points 1 to %1.")
                    .arg(frames.maps.size())
                    .arg(name));
    // calcHeld has been restored at the end of the block above, so this one call covers all the
    // points filled there.
    calcBoth();
    return true;
}

void FourPs::exportMaps(const QString& path)
{
    // The format follows the chosen filter and not the suffix of the path. Any position other than
    // Hdf5Filter, including -1 for a filter not found, leads to TIFF.
    const bool hdf5 =
        exportDialog->nameFilters().indexOf(exportDialog->selectedNameFilter()) == Hdf5Filter;
    {
        // The maps of the inputs as they are now, as "Write" writes them.
        const BusyCursor busy;
        const QScopedValueRollback<bool> awaited(mapAwaited, true);
        calcMap();
    }
    QList<int> recorded;
    for (int i = 0; i < MapCount; ++i) {
        if (isRecorded(i))
            recorded.append(i);
    }
    // The recorded maps are narrowed to those the present result can give, so this list may be
    // empty although boxes are checked; the two messages below tell that case from a result
    // without pixels.
    const QList<int> maps = ResultImages::exported(resultData, recorded);
    if (maps.isEmpty()) {
        showMessage(resultData.pixelCount() == 0
                        ? tr("There is no result map to export.")
                        : tr("None of the recorded maps is one the method gives; nothing was "
                             "exported."));
        return;
    }
    const BusyCursor busy;
    const Provenance origin = provenance();
    ResultImages images(resultData, maps);
    // The TIFF descriptions are text and are added only when there is a session file; the HDF5
    // branch stores the origin as root attributes in either case.
    if (origin.hasSessionFile())
        images.addDescription(origin.lines().join(QLatin1Char('\n')));
    QString error;
    if (hdf5) {
        QString file = path;
        // Only a name without any suffix is completed: "maps" becomes "maps.h5", while "maps.v2"
        // stays as it is.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".h5");
        // An empty or unreadable edge field is handed on as 0.
        const ResultImages::Edge edge{EdgeE->text().toDouble(), PreEEndDE->text().toDouble(),
                                      PostEStartDE->text().toDouble()};
        const AnalysisInput input = analysisInput();
        MapSetInfo info = ResultImages::describe(input, edge, program());
        info.rootAttributes = origin.attributes();
        if (!Hdf5MapWriter::write(images.views(), info, file, error)) {
            showError(error);
            return;
        }
        showMessage(tr("%1 maps written to %2.").arg(maps.size()).arg(QFileInfo(file).fileName()));
        return;
    }
    QString prefix = path;
    // The writer takes a prefix for several files, so the four characters of ".tif" are cut off in
    // any letter case: "run.TIF" gives "run". A name ending in ".tiff" is left whole.
    if (QFileInfo(prefix).suffix().compare(QLatin1String("tif"), Qt::CaseInsensitive) == 0)
        prefix.chop(4);
    QStringList written;
    if (!TiffMapWriter::writeAll(images.views(), prefix, written, error)) {
        showError(error);
        return;
    }
    QStringList names;
    for (const QString& f : std::as_const(written))
        names.append(QFileInfo(f).fileName());
    showMessage(tr("Maps written: %1.").arg(names.join(QStringLiteral(", "))));
}

void FourPs::saveMapImage(const DispMBase* panel, const QString& path)
{
    // dataValues and images are declared outside the branches because view refers to values it
    // does not own; they have to live until the writer is done.
    std::vector<double> dataValues;
    MapView view;
    std::unique_ptr<ResultImages> images;
    ColorTable colors = panel->colorBar()->colorTable();
    // Shown clusters go before the result map, and their own colors replace those of the panel's
    // color bar.
    if (panel == resultMap && clusters->isShown()) {
        view = clusters->labelMap();
        colors = clusters->labelColors();
    } else if (panel == resultMap) {
        // A negative index means that no map is selected.
        const int m = selectedMap();
        if (resultData.pixelCount() == 0 || m < 0) {
            showMessage(tr("There is no result map to save."));
            return;
        }
        images = std::make_unique<ResultImages>(resultData, QList<int>{m});
        view = images->views().first();
    } else {
        const AEPoint* point = ePoints.value(shownPoint());
        if (point == nullptr || !point->loaded) {
            showMessage(tr("There is no data map to save."));
            return;
        }
        const A2DData& map = *point;
        // As the panel draws it: pixels beyond the map's points count as -1.
        dataValues.assign(size_t(map.width) * size_t(map.height), -1.0);
        std::copy_n(map.mu.begin(), std::min<size_t>(map.mu.size(), dataValues.size()),
                    dataValues.begin());
        view = MapView{tr("Data"), map.width, map.height, dataValues.data(), 1, QString()};
    }
    QString error;
    if (!PngMapWriter::write(view, colors, path, error)) {
        showError(error);
        return;
    }
    showMessage(tr("The map is saved as %1.").arg(QFileInfo(path).fileName()));
}
