/*
 * Gathers energies as numbers, tests them and matches wanted ones to those of a stack. readFile
 * and fromFileNames leave the numbers in the unit they are given in; check turns keV into eV in
 * place, and pick compares plain numbers, so both its lists must be in the same unit by then.
 * Failure is a false return with a translated message in error, and the readers and pick set their
 * result only on success. oneUnit and noneTwice take a function that names an entry, so the same
 * test can speak of a line in a file or a place in a list.
 */
#include "stack/energylist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace {
// Ten significant digits, since the default six would show 7112.25 and 7112.251 alike.
QString shown(double e)
{
    return QString::number(e, 'g', 10);
}

// One unit for the whole list: a value in keV among eV (or the other way round) is a factor of
// about 1000 from the others. where(i) names energy i for the user.
bool oneUnit(const QList<double>& e, const std::function<QString(qsizetype)>& where,
             QString& error)
{
    // Energies that are no X-ray energies are said by EnergyList::check.
    if (!std::all_of(e.begin(), e.end(), [](double v) { return std::isfinite(v) && v > 0; }))
        return true;
    // For an empty list both iterators are end(), so the isEmpty test below has to come before
    // *high and *low.
    const auto [low, high] = std::minmax_element(e.begin(), e.end());
    const auto keV = std::count_if(e.begin(), e.end(),
                                   [](double v) { return v < EnergyList::KeVBelow; });
    // Lying on both sides of KeVBelow is not enough: 95 and 105 are less than a factor of 100
    // apart and pass as one unit, 7.1 and 7112 do not.
    if (e.isEmpty() || keV == 0 || keV == e.size() || *high < 100 * *low)
        return true;
    // The odd one out is in the unit fewer energies have.
    const bool oddKeV = 2 * keV < e.size();
    // Of 7.1, 7112 and 7113 one is below KeVBelow; 2 · 1 < 3 makes keV the odd unit, and the first
    // entry is named. With as many on either side, the eV entries count as odd.
    for (qsizetype i = 0; i < e.size(); ++i) {
        if ((e[i] < EnergyList::KeVBelow) == oddKeV) {
            error = QCoreApplication::translate(
                        "EnergyList",
                        "The energy on %1 is %2, in %3 among energies in %4: give the list in one "
                        "unit.")
                        .arg(where(i), shown(e[i]),
                             oddKeV ? QStringLiteral("keV") : QStringLiteral("eV"),
                             oddKeV ? QStringLiteral("eV") : QStringLiteral("keV"));
            return false;
        }
    }
    return true;
}

// No energy twice.
bool noneTwice(const QList<double>& e, const std::function<QString(qsizetype)>& where,
               QString& error)
{
    std::vector<qsizetype> order(size_t(e.size()));
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices brings equal energies next to each other while the list keeps its order.
    // Being stable, the sort leaves equal ones in list order, so the message names the earlier
    // entry first.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return e[a] < e[b]; });
    for (size_t j = 1; j < order.size(); ++j) {
        if (e[order[j]] == e[order[j - 1]]) {
            error = QCoreApplication::translate("EnergyList", "The energies on %1 and %2 are both %3.")
                        .arg(where(order[j - 1]), where(order[j]), shown(e[order[j]]));
            return false;
        }
    }
    return true;
}

// Places are counted from 1 for the user, indices from 0.
QString energyOf(const QString& source, qsizetype i)
{
    return QCoreApplication::translate("EnergyList", "place %1 of %2").arg(i + 1).arg(source);
}
} // namespace

bool EnergyList::readFile(const QString& path, QList<double>& energies, QString& error)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QCoreApplication::translate("EnergyList", "The energy list %1 can't be opened.")
                    .arg(name);
        return false;
    }
    QList<double> e;
    QList<int> lines;
    int lineNumber = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // Counted before the skipping below, so that messages give the line number an editor
        // shows.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'*'))
            continue;
        // The line is trimmed already, so the first section is not empty. Anything after it is
        // ignored, but a heading without '#' or '*' fails as no number.
        const QString item = line.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
        bool ok = false;
        const double v = item.toDouble(&ok);
        if (!ok) {
            error = QCoreApplication::translate("EnergyList", "Line %1 of %2 is not a number.")
                        .arg(lineNumber)
                        .arg(name);
            return false;
        }
        e.append(v);
        lines.append(lineNumber);
    }
    const auto line = [&](qsizetype i) {
        return QCoreApplication::translate("EnergyList", "line %1 of %2").arg(lines[i]).arg(name);
    };
    // Both tests pass an empty list, which gets its own message below.
    if (!oneUnit(e, line, error) || !noneTwice(e, line, error))
        return false;
    if (e.isEmpty()) {
        error = QCoreApplication::translate("EnergyList", "The energy list %1 holds no energies.")
                    .arg(name);
        return false;
    }
    energies = e;
    return true;
}

bool EnergyList::fromFileNames(const QStringList& files, QList<double>& energies, QString& error)
{
    static const QRegularExpression number(QStringLiteral("([0-9]+(?:\\.[0-9]+)?)eV"));
    QList<double> e;
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        QString last;
        // Each match overwrites the one before: "a_7100eV_7112.5eV.tif" gives 7112.5. A match has
        // at least one digit, so last stays empty only when nothing matched.
        for (auto m = number.globalMatch(name); m.hasNext();)
            last = m.next().captured(1);
        if (last.isEmpty()) {
            error =
                QCoreApplication::translate(
                    "EnergyList", "The file name %1 holds no energy (a number followed by eV, e.g. "
                                  "7112.5eV).")
                    .arg(name);
            return false;
        }
        e.append(last.toDouble());
    }
    energies = e;
    return true;
}

QString EnergyList::defaultListFile(const QString& stackFile)
{
    const QFileInfo info(stackFile);
    // completeBaseName drops just the last suffix: "a.b.tif" becomes "a.b.txt" in the same
    // directory.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
}

bool EnergyList::check(QList<double>& energies, const QString& source, QString& note,
                       QString& error)
{
    // All entries are tested before any is changed, so a refused list comes back as it was.
    // oneUnit also relies on this, as it lets lists with such values through.
    for (qsizetype i = 0; i < energies.size(); ++i) {
        if (!(std::isfinite(energies[i]) && energies[i] > 0)) {
            error = QCoreApplication::translate(
                        "EnergyList", "Energy %1 of %2 is %3; energies must be positive numbers.")
                        .arg(i + 1)
                        .arg(source, shown(energies[i]));
            return false;
        }
    }
    if (!oneUnit(energies, [&](qsizetype i) { return energyOf(source, i); }, error))
        return false;
    note.clear();
    const bool keV =
        std::all_of(energies.begin(), energies.end(), [](double e) { return e < KeVBelow; });
    // all_of is true for an empty list, which must not get a note. Otherwise 7.1125 becomes
    // 7112.5.
    if (keV && !energies.isEmpty()) {
        for (double& e : energies)
            e *= 1000;
        note = QCoreApplication::translate("EnergyList", "energies of %1 read as keV").arg(source);
    }
    return true;
}

// Equality is exact, so energies that differ only by rounding count as two.
bool EnergyList::distinct(const QList<double>& energies, const QString& source, QString& error)
{
    return noneTwice(energies, [&](qsizetype i) { return energyOf(source, i); }, error);
}

bool EnergyList::pick(const QList<double>& stackEnergies, const QList<double>& wanted,
                      QList<int>& indices, QString& error)
{
    // Without this, the search below would read energyAt(0) of an empty stack. With nothing wanted
    // either, the result is an empty list and success.
    if (stackEnergies.isEmpty() && !wanted.isEmpty()) {
        error = QCoreApplication::translate("EnergyList", "The stack holds no energies.");
        return false;
    }
    // The stack's energies in ascending order, as indices into the stack.
    std::vector<int> order(size_t(stackEnergies.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return stackEnergies[a] < stackEnergies[b]; });
    const auto energyAt = [&](size_t j) {
        return stackEnergies[order[j]];
    };
    const size_t n = order.size();
    QList<int> picked;
    for (const double e : wanted) {
        // The first stack energy not below e, and the one before it.
        size_t above = 0;
        while (above < n && energyAt(above) < e)
            ++above;
        size_t nearest = 0;
        double step = 0;
        // At or below the lowest energy, the step is that of the two lowest. A stack of one energy
        // has step 0, so just an exact match is accepted.
        if (above == 0) {
            nearest = 0;
            step = n > 1 ? energyAt(1) - energyAt(0) : 0;
        } else if (above == n) {
            nearest = n - 1;
            step = n > 1 ? energyAt(n - 1) - energyAt(n - 2) : 0;
        } else {
            step = energyAt(above) - energyAt(above - 1);
            // A tie goes to the lower energy. With 7110 and 7130 in the stack, 7122 is 12 from one
            // and 8 from the other and picks 7130.
            nearest = e - energyAt(above - 1) <= energyAt(above) - e ? above - 1 : above;
        }
        const double distance = std::abs(e - energyAt(nearest));
        // Between two stack energies the nearer is within half the step, so this limits how far
        // outside the range e may lie: with 7100 and 7110 lowest, 7095 passes and 7094 does not.
        // Written as a negation so that a NaN is refused too.
        if (!(distance <= step / 2)) {
            error = QCoreApplication::translate(
                        "EnergyList",
                        "No energy of the stack is near %1 eV: the nearest is %2 eV, farther "
                        "than half the step of the stack's energies there.")
                        .arg(shown(e), shown(energyAt(nearest)));
            return false;
        }
        const int index = order[nearest];
        // picked gains one entry per wanted energy, so a position in it is also the position in
        // wanted. The entries index the stack in its own order, not the sorted one.
        const qsizetype before = picked.indexOf(index);
        if (before >= 0) {
            error = QCoreApplication::translate("EnergyList",
                                                "%1 eV and %2 eV both pick the stack's %3 eV.")
                        .arg(shown(wanted[before]), shown(e), shown(energyAt(nearest)));
            return false;
        }
        picked.append(index);
    }
    indices = picked;
    return true;
}
