/*
 * Turns lists of per-energy shifts into CSV text and back, and moves that text to and from disk.
 * Writing goes through toCsv and reading through fromCsv, so the layout is settled in those two
 * and the file functions add only the I/O and its messages. The caller's vector is replaced only
 * once the whole text has been accepted. The functions that return bool set the message on failure
 * and clear it on success.
 */
#include "align/shiftsfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QString header = QStringLiteral("energy,dx,dy");
const QString peakHeader = QStringLiteral("energy,dx,dy,peak");
constexpr int fieldCount = 3;
constexpr int peakFieldCount = 4;

// QString::number ignores the locale, so the decimal sign is a point and cannot be mistaken for
// the comma between fields.
QString number(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString ShiftsFile::toCsv(const std::vector<EnergyShift>& shifts)
{
    // all_of is true for an empty list, hence the test for empty. One missing peak drops the
    // column for all shifts, because fromCsv refuses a NaN field.
    const bool peaks = !shifts.empty() && std::all_of(shifts.begin(), shifts.end(),
                                                      [](const EnergyShift& s) {
                                                          return std::isfinite(s.peak);
                                                      });
    QString text = (peaks ? peakHeader : header) + QLatin1Char('\n');
    for (const EnergyShift& s : shifts) {
        text += number(s.energy) + QLatin1Char(',') + number(s.shift.dx) + QLatin1Char(',') +
                number(s.shift.dy);
        if (peaks)
            text += QLatin1Char(',') + number(s.peak);
        text += QLatin1Char('\n');
    }
    return text;
}

bool ShiftsFile::fromCsv(const QString& text, const QString& name, std::vector<EnergyShift>* shifts,
                         QString* message)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    std::vector<EnergyShift> read;
    bool headerSeen = false;
    int fields = fieldCount;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n].trimmed();
        // trimmed() does not take a byte order mark for white space; left in place it would make
        // the header comparison fail.
        if (n == 0 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Case and spaces do not count in the header: "Energy, DX, DY" is accepted.
        if (!headerSeen) {
            QString compact = line.toLower();
            compact.remove(QLatin1Char(' '));
            if (compact == peakHeader)
                fields = peakFieldCount;
            else if (compact != header) {
                *message =
                    QCoreApplication::translate(
                        "ShiftsFile", "%1 is not a shifts file: its first line must be \"%2\".")
                        .arg(name, header);
                return false;
            }
            headerSeen = true;
            continue;
        }
        const QStringList items = line.split(QLatin1Char(','));
        // split() keeps empty items, so "1,2," passes this test with three items and is refused
        // below, where the empty one is not a number.
        if (items.size() != fields) {
            *message =
                fields == fieldCount
                    ? QCoreApplication::translate(
                          "ShiftsFile", "Line %1 of %2: expected energy, dx and dy, found \"%3\".")
                          .arg(n + 1)
                          .arg(name, line)
                    : QCoreApplication::translate(
                          "ShiftsFile",
                          "Line %1 of %2: expected energy, dx, dy and peak, found \"%3\".")
                          .arg(n + 1)
                          .arg(name, line);
            return false;
        }
        double values[peakFieldCount];
        for (int f = 0; f < fields; ++f) {
            bool ok = false;
            values[f] = items[f].trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(values[f])) {
                *message = QCoreApplication::translate("ShiftsFile",
                                                       "Line %1 of %2: \"%3\" is not a number.")
                               .arg(n + 1)
                               .arg(name, items[f].trimmed());
                return false;
            }
        }
        // Energies are compared as parsed doubles, not as text: 284.1 and 284.10 are the same
        // energy.
        for (const EnergyShift& earlier : read) {
            if (earlier.energy == values[0]) {
                *message = QCoreApplication::translate(
                               "ShiftsFile", "Line %1 of %2: the energy %3 is listed twice.")
                               .arg(n + 1)
                               .arg(name, number(values[0]));
                return false;
            }
        }
        EnergyShift shift{values[0], AlignShift{values[1], values[2]}};
        // Without the fourth column the peak stays NaN, which toCsv takes as no peak, so either
        // layout survives a round trip.
        if (fields == peakFieldCount)
            shift.peak = values[3];
        read.push_back(shift);
    }
    // Also reached by a text without a header, if it holds nothing but blank lines and comments.
    if (read.empty()) {
        *message = QCoreApplication::translate("ShiftsFile", "%1 holds no shifts.").arg(name);
        return false;
    }
    *shifts = read;
    message->clear();
    return true;
}

bool ShiftsFile::write(const QString& path, const std::vector<EnergyShift>& shifts,
                       QString* message)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
        file.write(toCsv(shifts).toUtf8()) < 0 || !file.commit()) {
        *message = QCoreApplication::translate("ShiftsFile", "Cannot write %1: %2")
                       .arg(path, file.errorString());
        return false;
    }
    message->clear();
    return true;
}

bool ShiftsFile::read(const QString& path, std::vector<EnergyShift>* shifts, QString* message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *message = QCoreApplication::translate("ShiftsFile", "Cannot read %1: %2")
                       .arg(path, file.errorString());
        return false;
    }
    return fromCsv(QString::fromUtf8(file.readAll()), QFileInfo(path).fileName(), shifts, message);
}
