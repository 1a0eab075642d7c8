#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the analysis panel's fields, boxes and file selectors hold, as texts as the fields show
// them, with the folders the file dialogs open in. FourPs::analysis() and openAnalysis() turn
// it into the AnalysisSession that files keep, and back.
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
    int resultMapTable = 0; // colour table types of the map windows
    int dataMapTable = 0;
    int threads = 0;        // for the calculations; 0: one per core
};
