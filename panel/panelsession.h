#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSettings;

// What the analysis panel carries from one session to the next: what the user typed and
// ticked, the files chosen and the folders the file dialogs open in. Texts are kept as the
// fields show them. save() and load() use these QSettings keys:
//   references/<n>/valence, used, file, shift, folder   (n = 1 … 4)
//   target/file, target/shift, target/folder
//   points/<n>/energy, used, vPoint, lcf, file, folder  (n = 1 … 8)
//   edge/energy, edge/preEdgeEnd, edge/postEdgeStart
//   method/nonEquivalent, method/linearBackground, method/refSubtractPost,
//   method/targetSubtractPost, method/lcfMap, method/lcfConstraint, method/lcfConstant
//   mask/enabled, mask/amountBelow, mask/rfactorAbove
//   display/files, display/folder, maps/folder, result/file, result/folder
//   dialogs/spectrumFilter, calculation/threads
class PanelSession
{
public:
    // One spectrum selector: the loaded file (empty: none), its "dE[eV]" and its folder.
    struct Spectrum
    {
        QString file;
        QString shift;
        QString folder;
    };
    struct Reference
    {
        QString valence;
        bool used = false;
        Spectrum spectrum;
    };
    struct Point
    {
        QString energy;
        bool used = false;
        bool vPoint = false;
        bool lcf = false;
        QString file; // the loaded map, empty when none
        QString folder;
    };

    void save(QSettings& settings) const;
    // The session stored in settings; what settings lacks comes from fallback, which also gives
    // the number of references and points.
    static PanelSession load(QSettings& settings, const PanelSession& fallback);

    QList<Reference> references;
    Spectrum target;
    QList<Point> points;
    QString edge;
    QString preEdgeEnd;           // offset from the edge
    QString postEdgeStart;        // offset from the edge
    bool nonEquivalent = true;    // "Non Equiv. Meth." rather than "multi points"
    bool lcfMap = false;          // "LCF map" before both
    QString lcfConstraint = QStringLiteral("none");
    bool lcfConstant = false;
    bool linearBackground = true; // "Linear" rather than "Vic."
    bool refSubtractPost = false;
    bool targetSubtractPost = false;
    bool maskEnabled = false; // "Mask"
    QString maskAmountBelow;  // "amount below", empty: off
    QString maskRFactorAbove; // "R-factor above", empty: off
    QStringList displayFiles; // "Disp. Only" spectra
    QString displayFolder;
    QString mapsFolder; // the selector of several maps at once
    QString resultFile;
    QString resultFolder;
    QString spectrumFilter; // file type last chosen in a spectrum dialog
    int threads = 0;        // for the calculations; 0: one per core
};
