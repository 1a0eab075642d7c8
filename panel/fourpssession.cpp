// What the analysis panel carries from one session to the next.
#include "panel/fourps.h"

#include "data/aepoint.h"
#include "data/amute.h"
#include "panel/clusterview.h"
#include "plot/cbar.h"
#include "plot/colortablechoice.h"
#include "plot/dispmbase.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"
#include "stack/plainfile.h"
#include "widgets/busycursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace {

// Copies the panel's fields, choices and folders into a PanelSession and puts such a record back.
// session() keeps numbers as the text that was typed, while applySession() works in a fixed order
// with calcHeld set: choices first, then files, then the values and folders that choosing a file
// may change, and last one calculation for everything. resetToDefaults() takes the same way with
// the stored defaults. Paths are made absolute so that they do not depend on the working
// directory; an empty path stays empty, which the restore reads as no file.
QString absolute(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// The cursor goes back to the front because QLineEdit leaves it at the end after setText(), and a
// text longer than the field would then show only its tail.
void setText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

// The path is recorded only while the selector is valid, so a name that could not be read is not
// offered to the next session. Shift and folder are kept in either case.
PanelSession::Spectrum spectrumOf(const AXafsFileSelect* s)
{
    PanelSession::Spectrum spectrum;
    spectrum.file = s->valid ? absolute(s->filePath) : QString();
    spectrum.shift = s->ui().dE->text();
    spectrum.folder = s->dir();
    return spectrum;
}

} // namespace

PanelSession FourPs::session() const
{
    PanelSession s;
    for (int i = 0; i < RefCount; ++i) {
        const ARefFile* row = refFiles.refs.at(i);
        PanelSession::Reference r;
        r.valence = row->ui().Valence->text();
        r.used = row->ui().UseCB->isChecked();
        r.spectrum = spectrumOf(spectra.at(i));
        s.references.append(r);
    }
    s.target = spectrumOf(spectra.at(TargetIndex));
    // The points are stored in table order, and applySession() finds each one again by its index
    // alone.
    for (const AEPoint* p : ePoints) {
        PanelSession::Point point;
        point.energy = p->Energy->text();
        point.used = p->UseCB->isChecked();
        point.vPoint = p->VPointCB->isChecked();
        point.lcf = p->LCFCB->isChecked();
        // A frame of a stack is no file of its own.
        point.file = p->loaded && !stackPoints.contains(p)
                         ? absolute(p->FileSelect->ui().FileName->text())
                         : QString();
        point.folder = p->FileSelect->dir();
        s.points.append(point);
    }
    s.edge = EdgeE->text();
    s.preEdgeEnd = PreEEndDE->text();
    s.postEdgeStart = PostEStartDE->text();
    s.nonEquivalent = TypeNonEquiv->isChecked();
    s.lcfMap = TypeLcfMap->isChecked();
    s.lcfConstraint = LcfConstraint->currentText();
    s.lcfConstant = LcfConstant->isChecked();
    s.linearBackground = NonEquivBGLinear->isChecked();
    s.refSubtractPost = SubPostEforRef->isChecked();
    s.targetSubtractPost = SubPostEforTarget->isChecked();
    s.maskEnabled = MaskCB->isChecked();
    s.maskAmountBelow = MaskAmountBelow->text();
    s.maskRFactorAbove = MaskRFactorAbove->text();
    for (int i = 0; i < SelectedFs->count(); ++i)
        s.displayFiles.append(absolute(SelectedFs->itemText(i)));
    s.displayFolder = DispFSelect->dir();
    s.mapsFolder = multiFileSelect->dir();
    s.resultFile = absolute(SaveFSelect->ui().FileName->text());
    s.resultFolder = SaveFSelect->dir();
    // One selector speaks for all spectra here, since applySession() gives the filter back through
    // shareSpectrumFilter().
    s.spectrumFilter = spectra.first()->fileDialog()->selectedNameFilter();
    s.resultMapTable = resultMap->colorBar()->type;
    s.dataMapTable = dataMap->colorBar()->type;
    s.threads = threadCount;
    return s;
}

// The loops over rows stop at the shorter of panel and session, so a session with fewer points
// leaves the remaining rows as they are, and surplus entries are ignored.
void FourPs::applySession(const PanelSession& s)
{
    const BusyCursor busy;
    {
        // Every file and box below would start the calculation; it runs once, at the end.
        const QScopedValueRollback<bool> hold(calcHeld, true);

        // A file that is gone is named, and its row is left empty.
        auto existing = [this](const QString& path) {
            if (path.isEmpty())
                return false;
            if (PlainFile::is(path))
                return true;
            showMessage(tr("%1 of the last session is not there any more; not loaded.").arg(path));
            return false;
        };
        // A file of the session into selector f, or the selector cleared; its folder after
        // that, since every chosen file moves all selectors to its folder.
        auto choose = [&existing](AFileSelect* f, const QString& path, bool holdsOne) {
            // Three cases: a file that exists is loaded; a missing or empty path clears a selector
            // that holds a file; a selector that is already empty is left alone, without a
            // needless click on its clear button.
            if (existing(path))
                f->newFile(path);
            else if (holdsOne)
                f->ui().ClearB->click();
        };

        (s.lcfMap ? TypeLcfMap : s.nonEquivalent ? TypeNonEquiv : radioButton)->setChecked(true);
        // findText() gives -1 for a text the box does not offer, and std::max turns that into 0,
        // the first entry, instead of an empty box.
        LcfConstraint->setCurrentIndex(std::max(0, LcfConstraint->findText(s.lcfConstraint)));
        LcfConstant->setChecked(s.lcfConstant);
        (s.linearBackground ? NonEquivBGLinear : NonEquivBGVic)->setChecked(true);
        (s.refSubtractPost ? SubPostEforRef : SubPreEforRef)->setChecked(true);
        (s.targetSubtractPost ? SubPostEforTarget : SubPreEforTarget)->setChecked(true);
        threadCount = s.threads;
        MaskCB->setChecked(s.maskEnabled);
        setText(MaskAmountBelow, s.maskAmountBelow);
        setText(MaskRFactorAbove, s.maskRFactorAbove);

        // References and target share one list in the order of spectra, so that one index serves
        // both the selector and its record. For the target to meet its own selector the session
        // has to hold all RefCount references, as session() writes them.
        QList<PanelSession::Spectrum> shown;
        for (int i = 0; i < RefCount && i < s.references.size(); ++i) {
            const PanelSession::Reference& r = s.references.at(i);
            ARefFile* row = refFiles.refs.at(i);
            row->setUse(r.used);
            setText(row->ui().Valence, r.valence);
            shown.append(r.spectrum);
        }
        shown.append(s.target);
        for (int i = 0; i < SpectrumCount && i < shown.size(); ++i) {
            AXafsFileSelect* f = spectra.at(i);
            setText(f->ui().dE, shown.at(i).shift);
            // Changing the text from code does not count as an edit by the user, so the number is
            // set beside it, and before the file is chosen. Text that is no number gives 0.
            f->energyShift = shown.at(i).shift.toDouble();
            choose(f, shown.at(i).file, f->valid);
        }

        for (int i = 0; i < PointCount && i < s.points.size(); ++i) {
            const PanelSession::Point& point = s.points.at(i);
            AEPoint* p = ePoints.at(i);
            p->UseCB->setChecked(point.used);
            p->VPointCB->setChecked(point.vPoint);
            p->LCFCB->setChecked(point.lcf);
            choose(p->FileSelect, point.file, p->loaded);
            // Typed energies win over those the maps' headers brought.
            setText(p->Energy, point.energy);
        }

        // List entry and spectrum leave in pairs from the front, so the two lists keep matching
        // indices. The pointer is taken out of dispSpectra before the object is deleted.
        while (!dispSpectra.isEmpty()) {
            SelectedFs->removeItem(0);
            delete dispSpectra.takeFirst();
        }
        QStringList display;
        for (const QString& path : s.displayFiles) {
            if (existing(path))
                display.append(path);
        }
        receiveNewDispFiles(display);

        // As the field showed it: choosing it again could add a suffix.
        setText(SaveFSelect->ui().FileName, s.resultFile);

        // The edge fields are filled after all files are chosen, so the session's values stand
        // whatever the choosing did to them, and before setEdge() is called.
        setText(EdgeE, s.edge);
        setText(PreEEndDE, s.preEdgeEnd);
        setText(PostEStartDE, s.postEdgeStart);

        // The folders need a pass of their own after the last file: set inside the loops above,
        // the folder of the first selector would be moved again by the file of the second. An
        // empty folder leaves the selector where it is.
        for (int i = 0; i < SpectrumCount && i < shown.size(); ++i) {
            if (!shown.at(i).folder.isEmpty())
                spectra.at(i)->setDir(shown.at(i).folder);
        }
        for (int i = 0; i < PointCount && i < s.points.size(); ++i) {
            if (!s.points.at(i).folder.isEmpty())
                ePoints.at(i)->FileSelect->setDir(s.points.at(i).folder);
        }
        const struct
        {
            AFileSelect* selector;
            const QString& folder;
        } others[] = {{DispFSelect, s.displayFolder},
                      {multiFileSelect, s.mapsFolder},
                      {SaveFSelect, s.resultFolder}};
        for (const auto& o : others) {
            if (!o.folder.isEmpty())
                o.selector->setDir(o.folder);
        }
        // A filter name that is not among those offered now is ignored, and the current filter
        // stays.
        if (AXafsFileSelect::spectrumFilters().contains(s.spectrumFilter))
            shareSpectrumFilter(s.spectrumFilter);
        resultMap->tableChoice()->choose(s.resultMapTable);
        dataMap->tableChoice()->choose(s.dataMapTable);

        setEdge();
    }
    // The inner block has ended, so calcHeld has its earlier value back; inside the block this
    // call would still be held.
    calcBoth();
}

void FourPs::resetToDefaults()
{
    {
        // The defaults' maps are not aligned; the one calculation is the session's.
        const QScopedValueRollback<bool> hold(calcHeld, true);
        AlignedCB->setChecked(false);
    }
    // Clusters are no longer wanted.
    clusters->forget(QByteArray());
    // This comes before applySession(), whose closing calculation could otherwise still find the
    // old stack held.
    forgetWholeStack();
    applySession(defaults);
    // shownAnalysis() is read only now, after the fields are filled, so that it describes the
    // defaults and not the state before the reset.
    edited.reset(shownAnalysis(), shownAnalysis());
}
