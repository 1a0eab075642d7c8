#include "data/amute.h"

#include "data/inputfile.h"
#include "data/lineitems.h"
#include "data/linearsolver.h"
#include "data/textlines.h"
#include "data/xrayenergy.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double Pi = 3.1415926535;
const double HcKeV = 12.398424360387684;
const double HcEV = 12398.424360387684;
const double DefaultSpacing = 3.1355316; // d of the monochromator crystal, Å
// Twice DefaultSpacing (2 × 3.1355316), so angles computed for plain tables match a 9809 file that
// gives no spacing of its own.
const double TwoDColumns = 6.2710632;    // 2d assumed for plain tables, Å

double victoreen(double a, double b, double c, double e)
{
    // λ in Å from eV. The return line is A + B·λ³ + C·λ⁴ with λ³ factored out; at e = 12398.42 λ
    // is 1 and the result is a + b + c.
    const double l = HcEV / e;
    return (c * l + b) * l * l * l + a;
}

// NaN never narrows a range.
void narrow(double v, double& min, double& max)
{
    if (v < min)
        min = v;
    // Not an else: from the reversed range set by startRead, the first value has to become both
    // min and max.
    if (v > max)
        max = v;
}

void cantOpen(const QString& path)
{
    qDebug().noquote() << "Can't open a XAFS file" << path;
}

// Hands every line of a spectrum file to parse as text.
template <typename Parse> class SpectrumLines : public TextLines::Sink
{
public:
    explicit SpectrumLines(Parse& parse)
        : parse(parse)
    {
    }
    void asciiLine(const char* b, const char* e) override { parse(QString::fromLatin1(b, e - b)); }
    void textLine(const QString& line) override { parse(line); }

private:
    Parse& parse;
};

// A number of a table; an overflow counts (as an infinity, left out later), anything else that
// QString::toDouble refuses does not.
bool tableNumber(const QString& text, double& v)
{
    bool ok = false;
    v = text.toDouble(&ok);
    return ok || std::isinf(v);
}

// Least-squares A, B, C of mu ≈ A + B·λ³ + C·λ⁴ over the points whose shifted energy passes
// inSet. With fewer than three points the system is singular; the coefficients are then set to
// NaN on purpose, so that the failed fit shows as "nan" downstream instead of as stale or
// arbitrary finite curves.
template <typename InSet>
void fitVictoreen(const QList<MuPoint>& points, double shift, InSet inSet, double& a, double& b,
                  double& c)
{
    // Normal equations for the basis 1, λ³, λ⁴: m sums products of basis values, rhs their
    // products with mu. The loop fills only the upper triangle; the rest is mirrored below.
    double m[3][3] = {};
    double rhs[3] = {};
    int count = 0;
    for (const MuPoint& p : points) {
        // The shifted energy also gives λ, so the coefficients hold on the shifted scale and
        // preEdge and postEdge must be given shifted energies.
        const double e = p.energy - shift;
        if (!inSet(e))
            continue;
        const double l = HcEV / e;
        const double l3 = l * l * l;
        const double l4 = l * l3;
        ++count;
        m[0][1] += l3;
        m[0][2] += l4;
        m[1][1] += l3 * l3;
        m[1][2] += l3 * l4;
        m[2][2] += l4 * l4;
        rhs[0] += p.mu;
        rhs[1] += p.mu * l3;
        rhs[2] += p.mu * l4;
    }
    if (count < 3) {
        a = b = c = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    m[0][0] = count;
    m[1][0] = m[0][1];
    m[2][0] = m[0][2];
    m[2][1] = m[1][2];

    const LinearSolver s;
    double** am = s.newMatrix(3);
    double** l = s.newMatrix(3);
    double** u = s.newMatrix(3);
    double* bv = s.newVector(3);
    double* y = s.newVector(3);
    double* x = s.newVector(3);
    int* perm = s.newIndexVector(3);
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col)
            am[r][col] = m[r][col];
        bv[r] = rhs[r];
    }
    s.luDecompose(3, am, l, u, perm);
    s.forwardSubstitute(3, l, bv, y, perm);
    s.backSubstitute(3, u, y, x, perm);
    // The solution is read through the row order of the factorisation: with perm = {2, 0, 1}, A
    // comes from x[2], B from x[0] and C from x[1].
    a = x[perm[0]];
    b = x[perm[1]];
    c = x[perm[2]];
    s.freeMatrix(3, am);
    s.freeMatrix(3, l);
    s.freeMatrix(3, u);
    s.freeVector(bv);
    s.freeVector(y);
    s.freeVector(x);
    s.freeIndexVector(perm);
}

} // namespace

bool AMutE::readFile(const QString& path)
{
    readNotes.clear();
    // Checked before the format is: opening a pipe could wait for ever.
    readError = InputFile::problem(path);
    if (!readError.isEmpty())
        return false;
    return readAs(path, is9809File(path) ? Format::Spectrum9809 : Format::Table);
}

bool AMutE::is9809File(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cantOpen(path);
        return false;
    }
    // Only the start of the first line matters, however long the line is.
    QByteArray head = file.read(InputFile::PeekBytes);
    file.close();
    const qsizetype nl = head.indexOf('\n');
    if (nl >= 0)
        head.truncate(nl);
    return QString::fromUtf8(head).simplified().startsWith(QLatin1String("9809"));
}

bool AMutE::read9809(const QString& path)
{
    readError.clear();
    readNotes.clear();
    return readAs(path, Format::Spectrum9809);
}

bool AMutE::readColumns(const QString& path)
{
    readError.clear();
    readNotes.clear();
    return readAs(path, Format::Table);
}

bool AMutE::readTableColumn(const QString& path, int column)
{
    readNotes.clear();
    readError = InputFile::problem(path);
    if (!readError.isEmpty())
        return false;
    muColumn = column;
    const bool read = readAs(path, Format::Table);
    muColumn = 0;
    return read;
}

bool AMutE::splitColumn(QString& file, int& column)
{
    column = 0;
    static const QRegularExpression suffix(QStringLiteral("#([0-9]+)$"));
    const QRegularExpressionMatch m = suffix.match(file);
    if (!m.hasMatch() || QFileInfo::exists(file))
        return true;
    bool ok = false;
    column = m.captured(1).toInt(&ok);
    file.chop(m.capturedLength(0));
    return ok && column >= 1;
}

bool AMutE::readReference(const QString& path)
{
    QString file = path;
    int column = 0;
    if (!splitColumn(file, column)) {
        readNotes.clear();
        readError = tr("%1: there is no column #0; columns count from 1")
                        .arg(InputFile::shown(path));
        return false;
    }
    if (column == 0)
        return readFile(path);
    if (!readTableColumn(file, column))
        return false;
    filePath = path;
    fileName = QFileInfo(InputFile::shown(path)).fileName();
    return true;
}

bool AMutE::readAs(const QString& path, Format format)
{
    const QString shown = InputFile::shown(path);
    // Opening a pipe could wait for ever.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        readError = InputFile::problem(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cantOpen(path);
        readError = InputFile::problem(path);
        if (readError.isEmpty())
            readError = InputFile::tr("%1: can't be read").arg(shown);
        return false;
    }
    if (InputFile::isBinary(file.peek(InputFile::PeekBytes))) {
        readError = tr("%1: not a text file").arg(shown);
        return false;
    }

    QList<MuPoint> read;
    double d = DefaultSpacing;
    QList<int> modes;
    int measurement = -1;
    int i0Column = -1;
    bool started = false;

    auto line9809 = [&](const QString& line) {
        const QStringList items = lineItems(line);
        const int n = items.size();

        // A row is used only when it holds I0 and every channel its measurement takes; a short
        // or truncated row would give a wrong absorbance.
        if (started && n > 4 && i0Column >= 0 && i0Column < n) {
            MuPoint p;
            p.angle = items.at(1).toDouble();
            p.energy = HcKeV / ((d + d) * std::sin(p.angle / 180 * Pi)) * 1000;
            const double i0 = items.at(i0Column).toDouble();
            bool complete = true;
            if (measurement == 2) {
                const int k = modes.indexOf(2);
                if (k >= 0 && k + 3 >= n)
                    complete = false;
                else if (k >= 0)
                    p.mu = std::log(i0 / items.at(k + 3).toDouble());
            } else if (measurement == 3) {
                for (int k = 0; k < modes.size(); ++k) {
                    if (modes.at(k) != 3)
                        continue;
                    if (k + 3 >= n) {
                        complete = false;
                        break;
                    }
                    p.mu += items.at(k + 3).toDouble() / i0;
                }
            }
            if (complete)
                read.append(p);
        }

        if (items.contains(QLatin1String("Mode"))) {
            modes.clear();
            for (int k = 0; k + 3 < n; ++k) {
                const int m = items.at(k + 3).toInt();
                modes.append(m);
                if (m == 1)
                    i0Column = k + 3;
                else if (measurement < 0 && m >= 2)
                    measurement = m;
            }
        }

        if (items.contains(QLatin1String("Offset")))
            started = true;

        const int at = items.indexOf(QLatin1String("D="));
        if (at >= 0 && at + 1 < n)
            d = items.at(at + 1).toDouble();
    };

    // A line of text ("energy mu"), a footer or garbage is no point.
    auto lineTable = [&](const QString& line) {
        if (line.simplified().startsWith(u'#'))
            return;
        // A column of several is read from comma separated values too.
        const QStringList items =
            lineItems(muColumn == 0 ? line : QString(line).replace(u',', u' '));
        const int column = std::max(1, muColumn);
        MuPoint p;
        if (items.size() <= column || !tableNumber(items.at(0), p.energy) ||
            !tableNumber(items.at(column), p.mu))
            return;
        read.append(p);
    };

    qint64 stoppedAt = 0;
    TextLines::Status status = TextLines::Complete;
    if (format == Format::Spectrum9809) {
        SpectrumLines lines(line9809);
        status = TextLines::read(file, lines, &stoppedAt);
    } else {
        SpectrumLines lines(lineTable);
        status = TextLines::read(file, lines, &stoppedAt);
    }
    file.close();
    if (status != TextLines::Complete) {
        readError = TextLines::problem(path, status, stoppedAt);
        return false;
    }

    if (format == Format::Spectrum9809) {
        if (started && i0Column < 0) {
            // Without a mode-1 channel there is no I0 to divide by: the file is not usable.
            qDebug().noquote() << "No I0 channel (mode 1) in a XAFS file" << path;
            readError = tr("%1: no I0 channel (mode 1) in its Mode line").arg(shown);
            return false;
        }
        if (!started) {
            readError = tr("%1: no Offset line before the data of a 9809 file").arg(shown);
            return false;
        }
    }
    return take(std::move(read), path, format);
}

bool AMutE::take(QList<MuPoint> read, const QString& path, Format format)
{
    const QString shown = InputFile::shown(path);
    QStringList notes;
    const qsizetype lost = read.removeIf(
        [](const MuPoint& p) { return !std::isfinite(p.energy) || !std::isfinite(p.mu); });
    if (read.size() < MinPoints) {
        readError = tr("%1: not a spectrum: %2 points with a finite energy and absorbance, "
                       "at least %3 needed")
                        .arg(shown)
                        .arg(read.size())
                        .arg(MinPoints);
        return false;
    }
    if (lost > 0)
        notes.append(tr("%1: %2 points without a finite energy and absorbance left out")
                         .arg(shown)
                         .arg(lost));

    if (format == Format::Table) {
        const auto highest =
            std::max_element(read.cbegin(), read.cend(), [](const MuPoint& a, const MuPoint& b) {
                return a.energy < b.energy;
            });
        if (highest->energy < XrayEnergy::KeVBelow) {
            for (MuPoint& p : read)
                p.energy *= XrayEnergy::EVPerKeV;
            notes.append(tr("energies of %1 read as keV").arg(shown));
        }
        for (MuPoint& p : read)
            p.angle = std::asin(HcEV / p.energy / TwoDColumns) * 180 / Pi;
    }
    // Interpolation and the edge assume ascending energies; tables are written either way.
    std::stable_sort(read.begin(), read.end(),
                     [](const MuPoint& a, const MuPoint& b) { return a.energy < b.energy; });
    if (!XrayEnergy::plausible(read.first().energy) || !XrayEnergy::plausible(read.last().energy)) {
        readError = tr("%1: energies from %2 to %3 eV; X-ray energies lie from %4 to %5 eV")
                        .arg(shown)
                        .arg(read.first().energy, 0, 'g', 6)
                        .arg(read.last().energy, 0, 'g', 6)
                        .arg(XrayEnergy::Min)
                        .arg(XrayEnergy::Max);
        return false;
    }

    points = std::move(read);
    angleMin = energyMin = muMin = 1e300;
    angleMax = energyMax = muMax = -1e300;
    for (const MuPoint& p : std::as_const(points)) {
        narrow(p.angle, angleMin, angleMax);
        narrow(p.energy, energyMin, energyMax);
        narrow(p.mu, muMin, muMax);
    }
    filePath = path;
    fileName = QFileInfo(shown).fileName();
    valid = true;
    readNotes = notes;
    fitBackground();
    return true;
}

void AMutE::fitBackground()
{
    if (points.isEmpty())
        return;
    const double preEnd = preEdgeEnd;
    const double postStart = postEdgeStart;
    // Both limits are strict: points from preEdgeEnd to postEdgeStart, ends included, enter
    // neither fit when the limits are in that order.
    fitVictoreen(
        points, energyShift, [preEnd](double e) { return e < preEnd; }, preA, preB, preC);
    fitVictoreen(
        points, energyShift, [postStart](double e) { return e > postStart; }, postA, postB, postC);
}

double AMutE::preEdge(double e) const
{
    return victoreen(preA, preB, preC, e);
}

double AMutE::postEdge(double e) const
{
    return victoreen(postA, postB, postC, e);
}

double AMutE::edgeJump() const
{
    // edgeEnergy is on the shifted scale. findEdge only returns its estimate, so a caller has to
    // store it here for the jump to use it.
    return postEdge(edgeEnergy) - preEdge(edgeEnergy);
}

double AMutE::findEdge() const
{
    const int n = points.size();
    if (n == 0)
        return 0.0;
    // The rise over the energy step: on an uneven grid a large rise over a wide step above the
    // edge must not win over the edge itself. Pairs without a step (equal energies) have no
    // slope; pairs falling by 1 or more are no edge.
    double best = -std::numeric_limits<double>::infinity();
    int b = -1;
    for (int i = 0; i + 1 < n; ++i) {
        const double step = shifted(i + 1) - shifted(i);
        const double rise = points.at(i + 1).mu - points.at(i).mu;
        if (!(step > 0) || !(rise > -1.0))
            continue;
        const double slope = rise / step;
        if (slope > best) {
            best = slope;
            b = i;
        }
    }
    // A single point, or no pair at all (falling or NaN data, one energy): no pair stands out,
    // so the edge is put at the first point.
    if (b < 0)
        return shifted(0);
    return (shifted(b) + shifted(b + 1)) / 2;
}

double AMutE::value(int kind, int i) const
{
    if (i < 0 || i >= points.size())
        return 0.0;
    const double mu = points.at(i).mu;
    const double e = shifted(i);
    switch (kind) {
    case MuRaw:
        return mu;
    case MuSubPre:
        return mu - preEdge(e);
    case MuSubPost:
        return mu - postEdge(e);
    case MuByEdgeJump:
        return (mu - preEdge(e)) / edgeJump();
    case MuBy2Vics:
        // Divides by the distance between the curves at this energy, where MuByEdgeJump uses one
        // constant for the whole spectrum. A failed fit turns the forms using its curve into NaN;
        // MuRaw is unaffected.
        return (mu - preEdge(e)) / (postEdge(e) - preEdge(e));
    default:
        return 0.0;
    }
}

int AMutE::segmentAt(double e) const
{
    const int n = points.size();
    // No pair to choose from.
    if (n < 2)
        return 0;
    // The end tests expect points in ascending energy. Beyond either end the outermost pair is
    // returned, which makes valueAt extrapolate.
    if (e < shifted(0))
        return 0;
    if (e > shifted(n - 1))
        return n - 2;
    for (int i = 0; i + 1 < n; ++i) {
        if (shifted(i) <= e && e <= shifted(i + 1))
            return i;
    }
    // Reached when no pair encloses e, as with a NaN energy.
    return 0;
}

double AMutE::valueAt(int kind, double e) const
{
    if (points.size() < 2)
        return 0.0;
    const int i = segmentAt(e);
    const double vi = value(kind, i);
    const double vj = value(kind, i + 1);
    const double ei = shifted(i);
    // The form is applied at both points and then interpolated: 0.2 at 7100 and 0.6 at 7110 give
    // 0.36 at 7104.
    return vi + (vj - vi) / (shifted(i + 1) - ei) * (e - ei);
}

void AMutE::valueRange(int kind, double eFrom, double eTo, double& min, double& max) const
{
    for (int i = 0; i < points.size(); ++i) {
        const double e = shifted(i);
        // Both ends count. Without a point inside, min and max stay as passed, so calls for
        // several spectra can build up one common range.
        if (eFrom <= e && e <= eTo) {
            const double v = value(kind, i);
            if (v < min)
                min = v;
            if (v > max)
                max = v;
        }
    }
}
