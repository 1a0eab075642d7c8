// The result map file of the analysis panel and its two histogram files.
#include "calc/valencemix.h"
#include "panel/fourps.h"
#include "plot/histgram.h"
#include "selectors/afileselect.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>

namespace {

// A number right-aligned in 10 characters, 6 significant digits.
QString field(double v)
{
    // A wider number is not cut: -1.23457e-05 takes 12 characters, and the leading space still
    // keeps it apart from its neighbour.
    return QStringLiteral(" %1").arg(v, 10, 'g', -1);
}

} // namespace

// Two layouts follow the same header lines: a valid result lists the position and the recorded
// maps, any other the position, it, valence and i0.
void FourPs::write()
{
    const QString path = SaveFSelect->ui().FileName->text();
    const QFileInfo info(path);
    if (info.exists()) {
        QMessageBox::warning(this, QStringLiteral("Over Write"),
                             QStringLiteral("The file %1 is already there.").arg(info.fileName()));
    }

    // Written beside the old file and renamed over it only when complete, so that a failed
    // write leaves the previous result in place.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (written) {
        QTextStream out(&file);
        out << "# zelv result map V1.0\n";
        for (const QString& line : std::as_const(resultData.headerLines))
            out << line << '\n';
        out << '\n';

        const A2DData& r = resultData;
        const qsizetype count = r.points.size();
        if (r.valid) {
            // Collected once, so the column titles and the values of each line below keep the same
            // maps in the same order.
            QList<int> recorded;
            for (int i = 0; i < MapCount; ++i) {
                if (isRecorded(i))
                    recorded.append(i);
            }
            QString columns = QStringLiteral("# y x");
            for (int i : std::as_const(recorded))
                columns += QLatin1Char(' ') + mapName(i);
            out << columns << '\n';
            for (int y = 0; y < r.height; ++y) {
                for (int x = 0; x < r.width; ++x) {
                    // Points are stored row after row: with width 5, y 2 and x 3 give index 13.
                    // The cast comes first so that the product is not computed in int.
                    const qsizetype index = qsizetype(y) * r.width + x;
                    // Where the list is shorter than height × width, p is null and the line is
                    // filled with zeros, so the grid stays complete.
                    const MapPoint* p = index < count ? &r.points.at(index) : nullptr;
                    QString line = p != nullptr ? field(p->x) + field(p->y) : field(0) + field(0);
                    for (int i : std::as_const(recorded))
                        line += field(p != nullptr ? p->extra.value(i, 0.0) : 0.0);
                    out << line << '\n';
                }
                out << '\n';
            }
        } else {
            const ValenceMix mix = valenceMix();
            const QString format = QStringLiteral(" %1 %2    %3 %4 %5\n");
            for (int y = 0; y < r.height; ++y) {
                for (int x = 0; x < r.width; ++x) {
                    const qsizetype index = qsizetype(y) * r.width + x;
                    MapPoint p;
                    if (index < count)
                        p = r.points.at(index);
                    const double valence = index < count ? mix(p.it) : 0.0;
                    out << format.arg(p.x, 10, 'g', -1)
                               .arg(p.y, 10, 'g', -1)
                               .arg(p.it, 10, 'g', -1)
                               .arg(valence, 10, 'g', -1)
                               .arg(p.i0, 10, 'g', -1);
                }
                out << '\n';
            }
        }
        // The stream buffers its text, so a device error can stay unseen until this flush; the
        // status is read only after it.
        out.flush();
        // QSaveFile commits a file whose writes came up short; the stream notices them.
        written = out.status() == QTextStream::Ok && file.commit();
    }
    if (!written)
        showMessage(tr("Can't open the file [%1]").arg(path));

    // Both histograms are saved whether or not the map was written, told apart by the tag passed
    // with the shared path.
    histA->save(path, QStringLiteral("HGAlpha"));
    histT->save(path, QStringLiteral("HGThick"));
}
