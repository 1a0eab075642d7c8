#pragma once

#include <QSaveFile>
#include <QString>
#include <QTextStream>

// Writes the text file path through write(stream). It is written beside the old file and
// renamed over it only when complete, so that a failed write leaves the previous one in place.
template <typename Write> bool saveText(const QString& path, Write write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    write(out);
    out.flush();
    // QSaveFile commits a file whose writes came up short; the stream notices them.
    return out.status() == QTextStream::Ok && file.commit();
}
