// zela-batch's checks of what a stack and a calculation gave: frames without a measurement,
// pixels that cannot be of the signal kind, no result at all, a negative edge step; and the
// options --flat-average, --dark-average, --drop-energy, --allow-extrapolation and
// --png-range.
#include "app/batchrun.h"
#include "calc/neqfit.h"
#include "data/amute.h"
#include "data/xrayenergy.h"
#include "stack/energylist.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cmath>

// Reads the options behind the checks, then judges a run at two points: checkFrames looks at the
// stack once its frames are sorted into points, and checkOutcome looks at the result once pixels
// have been counted. parseChecks puts what was typed into Options, which the later steps read.
// Each of the three returns false on its first refusal, with the reason already handed over or
// printed. reportReferences refuses nothing and only prints how each reference was normalised.
void BatchRun::addCheckOptions(QCommandLineParser& parser)
{
    for (const char* name : {"drop-energy", "png-range"})
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* flag : {"flat-average", "dark-average", "allow-extrapolation"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(flag)));
}

// Stops at the first bad value and leaves o partly filled, so o is of use only after true. The
// stack's file list must be in o before the call, because the last loop decides by it whether
// stack options are allowed.
bool BatchRun::parseChecks(const QCommandLineParser& parser, Options& o, QString& error)
{
    Stack& s = o.stack;
    s.flatAverage = parser.isSet(QStringLiteral("flat-average"));
    s.darkAverage = parser.isSet(QStringLiteral("dark-average"));
    o.allowExtrapolation = parser.isSet(QStringLiteral("allow-extrapolation"));
    // Repeated options and comma lists add up: "7100,7110" and a second "7120" give three
    // energies. An empty item, as in "7100,", is no number and is refused.
    for (const QString& list : parser.values(QStringLiteral("drop-energy"))) {
        for (const QString& item : list.split(QLatin1Char(','))) {
            bool ok = false;
            double e = item.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(e) || e <= 0) {
                error = tr("--drop-energy: '%1' is no X-ray energy").arg(item.trimmed());
                return false;
            }
            // Small values count as keV and are stored in eV: 7.112, if below the limit, becomes
            // 7112.
            if (e < EnergyList::KeVBelow)
                e *= 1000;
            s.drop.append(e);
        }
    }
    if (parser.isSet(QStringLiteral("png-range"))) {
        const QString typed = parser.value(QStringLiteral("png-range"));
        const QStringList ends = typed.split(QLatin1Char(':'));
        bool from = false;
        bool to = false;
        // With any other number of parts, as in "0:1:2", both flags stay false and the test below
        // refuses the text.
        if (ends.size() == 2) {
            o.pngFrom = ends.at(0).trimmed().toDouble(&from);
            o.pngTo = ends.at(1).trimmed().toDouble(&to);
        }
        // Equal ends are refused too: "2:2" spans no range.
        if (!from || !to || !std::isfinite(o.pngFrom) || !std::isfinite(o.pngTo) ||
            !(o.pngFrom < o.pngTo)) {
            error = tr("--png-range: '%1' is not LO:HI with LO below HI").arg(typed);
            return false;
        }
        o.pngRange = true;
    }
    const bool stack = !s.files.isEmpty();
    for (const char* name : {"drop-energy", "flat-average", "dark-average"}) {
        if (!stack && parser.isSet(QString::fromLatin1(name))) {
            error = tr("--%1 needs --stack").arg(QString::fromLatin1(name));
            return false;
        }
    }
    return true;
}

// indices holds the frame number behind each point, in point order. Only a bad frame that is still
// in use stops the run, and the first one found is named.
bool BatchRun::checkFrames(const StackResult& stack, const QList<int>& indices)
{
    const Stack& s = options.stack;
    report(stack.frameNotes);
    const QString name = quoted(s.files.first());
    if (!stack.signalProblem.isEmpty()) {
        usage(tr("--stack %1: %2").arg(name, stack.signalProblem));
        return false;
    }
    for (int k : stack.badFrames) {
        // indexOf() gives -1 for a frame that is no point, so point becomes 0 and the frame is
        // skipped. With indices 0, 2, 3, frame index 2 is point 2 and is shown to the user as
        // frame 3.
        const int point = int(indices.indexOf(k)) + 1;
        if (point == 0 || options.unused.contains(point))
            continue;
        const QString e = XrayEnergy::shown(stack.stack.energies.at(k));
        usage(tr("--stack %1: frame %2 (%3 eV) holds no measurement; leave it out "
                 "with --unused %4 or --drop-energy %3")
                  .arg(name)
                  .arg(k + 1)
                  .arg(e)
                  .arg(point));
        return false;
    }
    return true;
}

bool BatchRun::checkOutcome()
{
    const std::int64_t n = result.pixelCount();
    // Without this, a result of no pixels would pass for fully masked, since 0 == 0.
    if (n == 0)
        return true;
    const bool stack = !options.stack.files.isEmpty();
    QString refusal;
    // Has to come before the next test: with every pixel masked and none unresolved that sum is n
    // as well, and the reason given would be the wrong one.
    if (result.masked == n) {
        refusal = QStringLiteral("no pixel has a result: the mask leaves out every pixel");
    } else if (result.unresolved + result.masked == n) {
        refusal = QStringLiteral("no pixel has a result: a used map holds no numbers, or the "
                                 "references cannot be told apart over these energies");
    } else if (stack) {
        // Absorbance read the wrong way up (transmission as intensity, a wrong flat) turns the
        // edge step over.
        std::int64_t negative = 0;
        std::int64_t counted = 0;
        // The amounts as one array: the result asked pixel by pixel looks up its layout each
        // time, a tenth of a stack job's time on one thread.
        const ResultMap::Values& amounts =
            result.hasValues() ? result.values[NeqTotal] : result.amount;
        for (std::int64_t i = 0; i < n; ++i) {
            // A pixel beyond the end of the array counts as 0: part of the total, not negative.
            const double a = i < std::int64_t(amounts.size()) ? amounts[size_t(i)] : 0.0;
            if (!std::isfinite(a))
                continue;
            ++counted;
            negative += a < 0 ? 1 : 0;
        }
        // Strictly more than half: 50 of 100 pass, 51 are refused. With no finite pixel this is 0
        // > 0, so the division below never meets a zero count.
        if (2 * negative > counted)
            refusal = QStringLiteral("the edge step is negative in %1 % of the pixels: check "
                                     "--signal and the flat")
                          .arg(std::lround(100.0 * double(negative) / double(counted)));
    }
    if (refusal.isEmpty())
        return true;
    err << "zela-batch: " << refusal << Qt::endl;
    status = Rejected;
    return false;
}

void BatchRun::reportReferences()
{
    for (size_t i = 0; i < refs.size(); ++i) {
        const AMutE& s = *refs[i];
        // The points each curve was fitted to, on the shifted scale as the fit takes them.
        double preFrom = qQNaN(), preTo = qQNaN(), postFrom = qQNaN(), postTo = qQNaN();
        int pre = 0, post = 0;
        // The first point on a side sets its lower end and the last its upper end, which reads low
        // to high as long as the points ascend. Points between the two limits belong to neither
        // fit, and a side without points prints nan and 0 points.
        for (const MuPoint& p : s.points) {
            const double e = p.energy - s.energyShift;
            if (e < s.preEdgeEnd) {
                preFrom = pre++ == 0 ? e : preFrom;
                preTo = e;
            }
            if (e > s.postEdgeStart) {
                postFrom = post++ == 0 ? e : postFrom;
                postTo = e;
            }
        }
        const auto number = [](double v) {
            return QString::number(v, 'g', 6);
        };
        // Each arg() fills the lowest numbers still open, so the chain has to keep the order %1 to
        // %10.
        err << QStringLiteral("Ref %1 %2: edge %3 eV, jump %4, pre-edge fit %5–%6 eV (%7 "
                              "points), post-edge fit %8–%9 eV (%10 points)")
                   .arg(i + 1)
                   .arg(quoted(options.refs.at(int(i)).file), number(s.edgeEnergy),
                        number(s.edgeJump()), number(preFrom), number(preTo))
                   .arg(pre)
                   .arg(number(postFrom), number(postTo))
                   .arg(post)
            << Qt::endl;
    }
}
