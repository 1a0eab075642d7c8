#pragma once

#include "data/amute.h"
#include "selectors/afileselect.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class DispABase;
class MouseC;
class QStylePainter;

// A file selector that is also the spectrum it loads: every chosen file is read into the
// selector before any other receiver of newFilePath (or of the selectedFile() after it) runs.
// Attached to a graph panel, it draws the spectrum there with its background curves, the fit
// limits, the edge and the edge jump; its dE field sets the energy shift. An empty path (its
// "Clear") unloads the spectrum.
class AXafsFileSelect : public AFileSelect, public AMutE
{
    Q_OBJECT

public:
    explicit AXafsFileSelect(QWidget* parent = nullptr);

    // Draws into dab from now on (a panel attached before no longer asks this selector to draw)
    // and shows the dE field.
    void setDisplay(DispABase* dab);
    DispABase* display() const;

    // The measured absorbance interpolated at shifted energy e (below the first point on the line
    // from the origin), minus the post-edge curve when subtractPost is set, else minus the
    // pre-edge curve. False, with out untouched, beyond the last point.
    bool subtractedMuAt(double e, double* out) const;

    bool subtractPost() const { return m_subtractPost; }
    void setSubtractPost(bool f) { m_subtractPost = f; }

    // The file types of the dialog: the text formats of spectra, then all files.
    static QStringList spectrumFilters();

signals:
    void foundNewEdge(double e);
    void updated();
    // A line for the user about the last file chosen: why it was refused, or what its reading
    // changed (readNotes).
    void newMessage(const QString& text);

private slots:
    // Hides AFileSelect::newFile on purpose: this one loads, the base's one chooses. A refused
    // file changes nothing: the spectrum stays, the name field shows its file again, and
    // newMessage() says why.
    void newFile(const QString& path);
    void setNewDE();
    void draw(QStylePainter* p);
    void mPressed(MouseC* m);
    void mDragging(MouseC* m);
    void mReleased(MouseC* m);

private:
    // Empties the spectrum (no points, not valid), keeping the limits and the energy shift.
    void unload();

    QPointer<DispABase> m_display;
    bool m_subtractPost = false;
};
