#include "plot/histgram.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>
#include <QTextStream>

namespace {
double editNumber(const QLineEdit* e)
{
    return e != nullptr ? e->text().toDouble() : 0;
}
} // namespace

Histgram::Histgram(QObject* parent)
    : QObject(parent)
{
}

void Histgram::prepare()
{
    from = editNumber(fromEdit);
    to = editNumber(toEdit);
    const double n = editNumber(binsEdit);
    autoRange = autoButton != nullptr && autoButton->isChecked();
    below = above = maxCount = 0;
    // The bin width divides by bins - 1, and the count is allocated: below 2 bins (NaN too)
    // or above MaxBins the histogram is left empty, with the edits' range as it stands.
    if (!(n >= 2 && n < MaxBins + 1.0)) {
        bins = 0;
        width = 0;
        counts.clear();
        return;
    }
    bins = static_cast<int>(n);
    width = (to - from) / (bins - 1);
    from -= width / 2;
    to += width / 2;
    counts = QList<int>(bins, 0);
}

QString Histgram::savePath(const QString& mapFile, const QString& tag)
{
    const QFileInfo info(mapFile);
    // The canonical path of the directory, not of the file: QFileInfo::canonicalPath() gives
    // "." (the working directory) for a file that does not exist.
    QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (dir.isEmpty())
        dir = info.absolutePath();
    return QDir(dir).filePath(info.completeBaseName() + "_" + tag + "." + info.suffix());
}

bool Histgram::save(QString mapFile, QString tag)
{
    // Renamed over the old file only when complete: a failed write keeps the previous one.
    QSaveFile file(savePath(mapFile, tag));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    for (int i = -1; i <= bins; i++) {
        const int count = i < 0 ? below : (i < bins ? counts[i] : above);
        out << QString("%1 %2 %3  %4\n")
                   .arg(from + i * width, 0, 'g', -1)
                   .arg(from + (i + 0.5) * width, 0, 'g', -1)
                   .arg(from + (i + 1) * width, 0, 'g', -1)
                   .arg(count);
    }
    out.flush();
    // QSaveFile commits a file whose writes came up short; the stream notices them.
    return out.status() == QTextStream::Ok && file.commit();
}
