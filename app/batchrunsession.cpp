// zela-batch's analysis files: --session FILE.zela runs a saved analysis, the options of the
// command line taking the place of its values; --save-session FILE writes the analysis the
// command line describes.
#include "app/batchrun.h"
#include "calc/constrainedlcf.h"

#include "session/analysissession.h"
#include "session/provenance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <set>

namespace {
// A range as --fit-range takes it; empty for all energies.
QString rangeText(const EnergyRange& r)
{
    // The text is empty only when both ends are open. One open end keeps the colon, so 7100 with
    // an infinite upper end gives "7100:" and the reverse gives ":7100".
    if (!std::isfinite(r.from) && !std::isfinite(r.to))
        return QString();
    auto end = [](double e) { return std::isfinite(e) ? QString::number(e, 'g', 12) : QString(); };
    return end(r.from) + QLatin1Char(':') + end(r.to);
}

QByteArray bytes(const QString& text)
{
    // Values go back to the raw bytes an argument list holds, in the encoding that expandSession
    // and parseSpectro decode with, so a file name comes out of the round trip as it went in.
    return QFile::encodeName(text);
}

// The session's options of its points, all left out when the command line gives points or a
// stack of its own.
const std::set<QByteArray> PointOptions = {"point", "stack", "energies", "flat", "dark",
                                           "signal", "dataset", "energy-dataset", "flat-dataset",
                                           "dark-dataset", "pick", "v-point", "lcf-points",
                                           "unused"};

// The option names a raw argument list sets ("--name" or "--name=value").
std::set<QByteArray> optionNames(const QByteArrayList& args)
{
    std::set<QByteArray> names;
    for (const QByteArray& a : args) {
        // The name ends at the first '=', so "--out=a=b" gives "out". A negative number such as
        // "-0.5" after an option is taken for a name as well, and a bare "--" gives "-"; neither
        // matches an option of the session, so nothing is dropped for them.
        if (a.startsWith("--") && a.size() > 2)
            names.insert(a.mid(2).split('=').first());
        else if (a.startsWith('-') && a.size() > 1)
            names.insert(a.mid(1));
    }
    return names;
}

// A pair of an option and its value, kept together so that a whole option can be dropped.
using Argument = QByteArrayList;

// The shortest text that reads back as the same double: 0.1 stays "0.1", and no digit is lost
// between saving and running.
QString number(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Turns the session into options, drops those the command line sets itself and puts the rest ahead
// of the command line's own. The list is replaced in the last step, so a failure leaves the
// caller's arguments as they were.
bool BatchRun::sessionArguments(const QString& path, QByteArrayList& arguments, QString& error)
{
    AnalysisSession s;
    QStringList missing;
    if (!AnalysisSession::open(path, s, error, &missing))
        return false;
    // A session can open and still name files that are not there; they are listed together in one
    // message instead of failing one by one later.
    if (!missing.isEmpty()) {
        QStringList names;
        for (const QString& m : std::as_const(missing))
            names.append(quoted(m));
        error = tr("--session %1: files not there: %2")
                    .arg(quoted(path), names.join(QStringLiteral(", ")));
        return false;
    }
    QList<Argument> args;
    // Each call appends one Argument, the option with its value or a flag alone. The merge at the
    // end finds the name in the first element and drops or keeps the whole entry, so a value
    // cannot be left behind without its option.
    auto add = [&args](const char* name, const QString& value) {
        args.append({QByteArray("--") + name, bytes(value)});
    };
    auto flag = [&args](const char* name) {
        args.append({QByteArray("--") + name});
    };

    for (int i = 0; i < s.references.size(); ++i) {
        const AnalysisSession::Reference& r = s.references.at(i);
        // Skipped before the shift is looked at: a dE typed into a reference that takes no part
        // does not stop the run.
        if (!r.used || r.spectrum.file.isEmpty())
            continue;
        // An empty dE converts to 0.0 and passes. The number in the message is the row in the
        // session, which counts the skipped references too.
        if (r.spectrum.shift.toDouble() != 0.0) {
            error = tr("--session: reference %1 has an energy shift (dE), which "
                       "zela-batch does not apply")
                        .arg(i + 1);
            return false;
        }
        args.append({"--ref", bytes(r.valence) + '=' + bytes(r.spectrum.file)});
    }
    if (!s.target.file.isEmpty()) {
        if (s.target.shift.toDouble() != 0.0) {
            error = tr(
                "--session: the target has an energy shift (dE), which zela-batch does not apply");
            return false;
        }
        add("target", s.target.file);
    }
    // The points that hold a map, numbered as zela-batch numbers them.
    QStringList unused;
    QStringList lcf;
    // Numbers start at 1, so 0 means that no point is marked.
    int vPoint = 0;
    // With a stack the rows carry the marks of its images, without files.
    const bool stack = !s.stack.files.isEmpty();
    // Counts the rows that are passed on, not the rows of the session. With files a, none and b,
    // the row of b is the third but becomes point 2, and the marks below must use that number.
    // With a stack no row is skipped.
    int n = 0;
    for (const AnalysisSession::Point& p : std::as_const(s.points)) {
        if (p.file.isEmpty() && !stack)
            continue;
        ++n;
        if (!stack)
            args.append({"--point", bytes(p.energy) + '=' + bytes(p.file)});
        // An unused point is never passed as the V point, even when its row carries that mark. If
        // several used rows carry it, the last one counts.
        if (!p.used)
            unused.append(QString::number(n));
        else if (p.vPoint)
            vPoint = n;
        // The LCF marks are dropped without a target, but kept for a point marked unused: the two
        // lists are independent.
        if (p.lcf && !s.target.file.isEmpty())
            lcf.append(QString::number(n));
    }
    const AnalysisSession::StackInput& st = s.stack;
    // Lists of files become one option per file, in the session's order.
    for (const QString& f : st.files)
        add("stack", f);
    if (!st.energyFile.isEmpty())
        add("energies", st.energyFile);
    for (const QString& f : st.flatFiles)
        add("flat", f);
    for (const QString& f : st.darkFiles)
        add("dark", f);
    const struct
    {
        const char* name;
        // Held by value because some entries are temporaries made by a conditional; a reference to
        // them would dangle by the time the loop reads it.
        const QString value;
    } texts[] = {{"dataset", st.dataset},
                 {"energy-dataset", st.energyDataset},
                 {"flat-dataset", st.flatDataset},
                 {"dark-dataset", st.darkDataset},
                 {"signal", st.signal},
                 {"edge", s.edge},
                 {"pre-end", s.preEdgeEnd},
                 {"post-start", s.postEdgeStart},
                 {"align-ref", s.alignReference},
                 {"align-mode", s.alignMode},
                 {"fit-range", s.fitRange},
                 {"shift", s.energyShift},
                 {"whiteline-range", s.whitelineRange},
                 {"pca", s.components > 0 ? QString::number(s.components) : QString()},
                 {"clusters", s.clusters > 0 ? QString::number(s.clusters) : QString()},
                 {"seed", s.seed},
                 {"shifts", s.shiftsFile},
                 {"shifts-out", s.shiftsOut},
                 {"roi-out", s.regionOut},
                 {"out", s.resultFile},
                 {"tiff", s.tiffPrefix},
                 {"png", s.pngPrefix},
                 {"h5", s.h5File}};
    // An empty text passes no option, so the program's own default applies. The counts of
    // components and clusters become empty at 0 for the same reason.
    for (const auto& t : texts) {
        if (!t.value.isEmpty())
            add(t.name, t.value);
    }
    if (!st.pick.isEmpty())
        add("pick", st.pick.join(QLatin1Char(',')));
    if (vPoint > 0)
        add("v-point", QString::number(vPoint));
    if (!lcf.isEmpty())
        add("lcf-points", lcf.join(QLatin1Char(',')));
    if (!unused.isEmpty())
        add("unused", unused.join(QLatin1Char(',')));
    if (s.fitShift)
        flag("fit-shift");
    // The map LCF is asked first and wins over nonEquivalent. Without either the method is
    // "points"; with nonEquivalent alone no option is passed and the default method stands. The
    // constraint and the constant go along with lcf-map only, since parseSpectro refuses them with
    // another method.
    if (s.lcfMap) {
        add("method", QStringLiteral("lcf-map"));
        if (s.lcfConstraint != QLatin1String("none"))
            add("constraint", s.lcfConstraint);
        if (s.lcfConstant)
            flag("lcf-constant");
    } else if (!s.nonEquivalent) {
        add("method", QStringLiteral("points"));
    }
    if (!s.linearBackground)
        add("background", QStringLiteral("victoreen"));
    if (s.refSubtractPost)
        flag("ref-post");
    if (s.targetSubtractPost)
        flag("target-post");
    if (!s.record.isEmpty())
        add("record", s.record.join(QLatin1Char(',')));
    // Limits kept in the session while the mask is switched off are not passed on, and a text of
    // blanks counts as no limit.
    if (s.maskEnabled && !s.maskAmountBelow.trimmed().isEmpty())
        add("mask-amount", s.maskAmountBelow.trimmed());
    if (s.maskEnabled && !s.maskRFactorAbove.trimmed().isEmpty())
        add("mask-rfactor", s.maskRFactorAbove.trimmed());
    const struct
    {
        const char* name;
        const AnalysisSession::Histogram& h;
    } histograms[] = {{"hist-valence", s.valenceHistogram},
                      {"hist-thickness", s.thicknessHistogram}};
    for (const auto& h : histograms) {
        // Joined even when a part is empty, so the places stay fixed: no lower end, 5 and 100 bins
        // give ":5:100".
        if (!h.h.automatic)
            add(h.name, QStringList{h.h.from, h.h.to, h.h.bins}.join(QLatin1Char(':')));
    }
    if (s.align)
        flag("align");
    if (s.region.set) {
        add("roi", QStringLiteral("%1,%2,%3,%4")
                       .arg(s.region.x0)
                       .arg(s.region.y0)
                       .arg(s.region.x1)
                       .arg(s.region.y1));
    }
    if (s.threads > 0)
        add("threads", QString::number(s.threads));

    // The command line's own options replace the session's: all of an option, and all the
    // points and their numbers when it gives points or a stack.
    const std::set<QByteArray> given = optionNames(arguments);
    // Marks refer to points by number, so they cannot outlive their points: a session's "--unused
    // 3" would otherwise switch off the third point of the command line.
    const bool ownPoints = given.count("point") > 0 || given.count("stack") > 0;
    // The program name stays first; value() gives an empty entry for an empty list where at()
    // would be out of range.
    QByteArrayList merged = {arguments.value(0)};
    for (const Argument& a : std::as_const(args)) {
        const QByteArray name = a.first().mid(2);
        if (given.count(name) > 0 || (ownPoints && PointOptions.count(name) > 0))
            continue;
        // Appends the elements of the entry one by one, so the option and its value are separate
        // arguments again.
        merged << a;
    }
    merged << arguments.mid(1);
    arguments = merged;
    return true;
}

// Takes --session out of the arguments and lets sessionArguments merge the analysis into what
// remains. Without --session it succeeds and changes neither the arguments nor the options.
bool BatchRun::expandSession(QByteArrayList& arguments, Options& o, QString& error)
{
    // "--session FILE" or "--session=FILE", once.
    QString path;
    QByteArrayList rest;
    int found = 0;
    for (int i = 0; i < arguments.size(); ++i) {
        const QByteArray& a = arguments.at(i);
        // The next argument is taken as the file whatever it looks like, and is skipped by the
        // increment. As the last argument --session fails this test and ends in the error branch
        // below.
        if (a == "--session" && i + 1 < arguments.size()) {
            path = QFile::decodeName(arguments.at(++i));
            ++found;
        } else if (a.startsWith("--session=")) {
            path = QFile::decodeName(a.mid(int(qstrlen("--session="))));
            ++found;
        } else if (a == "--session") {
            error = tr("--session needs a FILE");
            return false;
        } else {
            rest.append(a);
        }
    }
    if (found == 0)
        return true;
    if (found > 1) {
        error = tr("--session: one analysis at a time");
        return false;
    }
    // The merge must work on the list without --session, or the option would still be there when
    // the result is parsed. The absolute path is kept for provenance, which opens the file again
    // later.
    arguments = rest;
    o.sessionFile = QFileInfo(path).absoluteFilePath();
    return sessionArguments(path, arguments, error);
}

// The reverse of sessionArguments: describes the options as an analysis, for saving and for
// provenance. Fields that are not assigned keep the values a new AnalysisSession has.
AnalysisSession BatchRun::session(const Options& o)
{
    AnalysisSession s;
    for (const Ref& r : o.refs)
        s.references.append({r.valence, true,
                             {r.column > 0 ? r.file + QStringLiteral("#%1").arg(r.column) : r.file,
                              QString()}});
    s.target.file = o.target;
    for (int i = 0; i < o.points.size(); ++i) {
        // The marks hold numbers from 1, the list counts from 0.
        const int n = i + 1;
        AnalysisSession::Point p;
        p.energy = o.points.at(i).energy;
        p.file = o.points.at(i).file;
        p.used = !o.unused.contains(n);
        p.vPoint = o.vPoint == n;
        p.lcf = o.lcfPoints.contains(n);
        s.points.append(p);
    }
    const Stack& st = o.stack;
    s.stack.files = st.files;
    s.stack.energyFile = st.energyFile;
    s.stack.flatFiles = st.flatFiles;
    s.stack.darkFiles = st.darkFiles;
    s.stack.dataset = st.dataset;
    s.stack.energyDataset = st.energyDataset;
    s.stack.flatDataset = st.flatDataset;
    s.stack.darkDataset = st.darkDataset;
    s.stack.signal = st.signal;
    for (double e : st.pick)
        s.stack.pick.append(number(e));
    // With V point 2 and unused point 5, five rows are made, of which the second and the fifth
    // carry a mark. sessionArguments counts rows without a file when there is a stack, so the
    // numbers come back unchanged.
    if (!st.files.isEmpty()) {
        // A stack's points are known once it is read: rows without a file carry the marks of
        // its images by number, up to the highest marked.
        int last = o.vPoint;
        for (const QList<int>* list : {&o.lcfPoints, &o.unused}) {
            for (int n : *list)
                last = std::max(last, n);
        }
        for (int n = 1; n <= last; ++n) {
            AnalysisSession::Point p;
            p.used = !o.unused.contains(n);
            p.vPoint = o.vPoint == n;
            p.lcf = o.lcfPoints.contains(n);
            s.points.append(p);
        }
    }
    s.edge = o.edge;
    // Assigned only when given, as an empty text would wipe out the default of the session.
    if (!o.preEnd.isEmpty())
        s.preEdgeEnd = o.preEnd;
    if (!o.postStart.isEmpty())
        s.postEdgeStart = o.postStart;
    // The session states the opposite of these two options, hence the negations.
    s.nonEquivalent = !o.fourPoints;
    s.linearBackground = !o.victoreen;
    s.lcfMap = o.lcfMap;
    s.lcfConstraint = ConstrainedLcf::name(o.constraint);
    s.lcfConstant = o.lcfConstant;
    s.refSubtractPost = o.refPost;
    s.targetSubtractPost = o.targetPost;
    s.maskEnabled = o.mask;
    // NaN stands for a limit that was not given, so 0 remains usable as a limit.
    if (!qIsNaN(o.maskAmount))
        s.maskAmountBelow = number(o.maskAmount);
    if (!qIsNaN(o.maskRfactor))
        s.maskRFactorAbove = number(o.maskRfactor);
    // Emptied first, so the list is exactly that of the run and not added to what a new session
    // starts with.
    s.record.clear();
    for (int m : o.record)
        s.record.append(ResultMap::mapName(m));
    auto histogram = [](const Histogram& h) {
        AnalysisSession::Histogram out;
        if (h.set)
            out = {false, h.from, h.to, h.bins};
        return out;
    };
    s.valenceHistogram = histogram(o.histValence);
    s.thicknessHistogram = histogram(o.histThickness);
    s.align = o.align;
    s.alignReference = o.alignRef;
    s.alignMode = o.alignMode;
    s.fitRange = rangeText(o.fitRange);
    s.whitelineRange = rangeText(o.whiteRange);
    // Decided by the flag and not the value: an explicit --shift 0 is saved as "0".
    s.energyShift = o.shiftSet ? QString::number(o.shift, 'g', 12) : QString();
    s.fitShift = o.fitShift;
    s.components = o.pca;
    s.clusters = o.clusters;
    // Written only when it differs from that of default options; left out, the same default
    // applies on the next run.
    s.seed = o.seed != Options().seed ? QString::number(o.seed) : QString();
    s.shiftsFile = o.shifts;
    s.shiftsOut = o.shiftsOut;
    s.region = {o.roi, o.region.x0, o.region.y0, o.region.x1, o.region.y1};
    s.regionOut = o.roiOut;
    s.resultFile = o.out;
    s.tiffPrefix = o.tiffPrefix;
    s.pngPrefix = o.pngPrefix;
    s.h5File = o.h5File;
    s.threads = o.threads;
    return s;
}

bool BatchRun::saveSession(const Options& o, QString& error)
{
    // Asked before the session is built or saved, with --force deciding about a refusal; error
    // then holds the reason.
    if (!mayWrite(o.saveSession, o.force, error))
        return false;
    return session(o).save(o.saveSession, error);
}

// Built on the first call and kept: later calls return the same object, even if the options have
// changed since.
const Provenance& BatchRun::provenance()
{
    if (origin != nullptr)
        return *origin;
    const Options& o = options;
    origin = std::make_unique<Provenance>(Provenance::ofThisProgram());
    AnalysisSession s = session(o);
    // The threads change no result: outputs are the same bytes whatever the run took.
    s.threads = 0;
    // The file the run was read from or written to, else the analysis embedded only.
    const QString file = o.sessionFile.isEmpty() ? o.saveSession : o.sessionFile;
    // The file's bytes are embedded as they lie on disk, so a session to be saved must be written
    // before the first call. If there is no file or it cannot be opened, the JSON made from the
    // options takes its place, with an empty path.
    QFile f(file);
    if (!file.isEmpty() && f.open(QIODevice::ReadOnly))
        origin->setSession(QFileInfo(file).absoluteFilePath(), f.readAll());
    else
        origin->setSession(QString(), s.toJson(QString()));
    for (const QString& input : s.inputFiles(true))
        origin->addInput(input);
    return *origin;
}
