// zela-batch's record of what a result came from, for the HDF5 result file and the TIFF
// descriptions.
#include "app/batchrun.h"
#include "calc/analysisinput.h"
#include "data/amute.h"
#include "imaging/resultprovenance.h"

#include <QCoreApplication>

// Gathers, as named entries in a fixed order, the program, its command line, the input files and
// the settings that shaped a result. Typed values come from the options, while edges, edge jumps
// and the stack's signal come from what the run has loaded. It therefore has to be called after
// loading, with refs in the same order as the options' references. Inputs that were not given
// leave no entry.
ResultProvenance BatchRun::provenance() const
{
    const Options& o = options;
    ResultProvenance p;
    p.add(QStringLiteral("program"),
          QStringLiteral("zela-batch %1").arg(QCoreApplication::applicationVersion()));
    QStringList line;
    // Arguments with a space, and empty ones, are quoted so that the joined line still shows where
    // each begins and ends.
    for (const QString& a : o.commandLine)
        line << (a.contains(QLatin1Char(' ')) || a.isEmpty() ? quoted(a) : a);
    p.add(QStringLiteral("command line"), line.join(QLatin1Char(' ')));
    for (int i = 0; i < o.refs.size(); ++i) {
        const QString ref = QStringLiteral("reference %1").arg(i + 1);
        p.addFile(ref, o.refs.at(i).file);
        p.add(ref + QStringLiteral(" valence"), o.refs.at(i).valence);
        p.add(ref + QStringLiteral(" edge"),
              QString::number(refs.at(size_t(i))->edgeEnergy, 'g', 10));
        p.add(ref + QStringLiteral(" edge jump"),
              QString::number(refs.at(size_t(i))->edgeJump(), 'g', 10));
    }
    if (!o.target.isEmpty())
        p.addFile(QStringLiteral("target"), o.target);
    for (int i = 0; i < o.points.size(); ++i)
        p.addFile(QStringLiteral("point %1").arg(i + 1), o.points.at(i).file);
    const Stack& s = o.stack;
    for (const auto& [name, files] : {std::pair{QStringLiteral("stack"), &s.files},
                                      std::pair{QStringLiteral("flat"), &s.flatFiles},
                                      std::pair{QStringLiteral("dark"), &s.darkFiles}}) {
        // A single file is entered as "stack", two as "stack 1" and "stack 2"; an empty list adds
        // nothing.
        for (int i = 0; i < files->size(); ++i)
            p.addFile(files->size() == 1 ? name : QStringLiteral("%1 %2").arg(name).arg(i + 1),
                      files->at(i));
    }
    if (!s.energyFile.isEmpty())
        p.addFile(QStringLiteral("energies"), s.energyFile);
    if (!s.files.isEmpty())
        p.add(QStringLiteral("signal"), stackSignal);
    // One threshold option is enough to switch the mask on, so both values in force are recorded,
    // typed or not.
    if (o.mask) {
        p.add(QStringLiteral("mask amount below"), QString::number(o.maskAmount, 'g', 10));
        p.add(QStringLiteral("mask R-factor above"), QString::number(o.maskRfactor, 'g', 10));
    }
    if (o.allowExtrapolation)
        p.add(QStringLiteral("references extrapolated"), QStringLiteral("allowed"));
    return p;
}
