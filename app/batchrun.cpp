/*
 * Turns a command line into an unattended run of the analysis panel. run() parses the options and
 * checks the files before the panel is built, then drive() fills the inputs, calculates and
 * writes, and a failed stage keeps the later ones from starting. Success is read back from the
 * panel and the disk: new lines in its message list, the result data and fields, and the files
 * that exist afterwards. The stages share the exit status, the count of messages already seen and
 * the lines of the map calculation, so they work only in that order.
 */
#include "app/batchrun.h"

#include "app/batchprogress.h"
#include "app/startup.h"
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "plot/histgram.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArrayList>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <cmath>

namespace {

// parse() hands this text to run() for printing. Option names, limits and defaults are repeated
// here by hand, so a change in parse() needs the same change here.
const char* const HelpText =
    "Usage: zela-batch [options] --out RESULT\n"
    "Runs the analysis of the zela window without a window: the panel is built offscreen,\n"
    "its fields are filled and its boxes set from the options, the map and the target are\n"
    "calculated and RESULT is written with its two histogram files next to it.\n"
    "\n"
    "  --ref VALENCE=FILE     a reference spectrum and its valence; up to 4, in row order;\n"
    "                         the given rows are used, the others unused\n"
    "  --target FILE          the target spectrum\n"
    "  --point ENERGY=MAP     an energy point and its map file (text map or 2dData); up to 8,\n"
    "                         in row order; the given points are used; an empty ENERGY (=MAP)\n"
    "                         takes the energy from the map file's ENERGY header\n"
    "  --v-point N            the V point (1 ... 8); required by --method points; the\n"
    "                         non-equivalent method keeps the window's mark on point 3\n"
    "  --lcf-points N[,N...]  the points of the LCF fit range (needs --target)\n"
    "  --unused N[,N...]      points that are loaded but not used\n"
    "  --edge E0              the edge energy (default: the edge found in the last reference)\n"
    "  --pre-end DE           pre-edge end, from the edge (default -50)\n"
    "  --post-start DE        post-edge start, from the edge (default 100)\n"
    "  --method neq|points    non-equivalent method (default) or four points method\n"
    "  --background linear|victoreen\n"
    "                         background of the non-equivalent method (default linear)\n"
    "  --ref-post             subtract the post-edge line from the references\n"
    "  --target-post          subtract the post-edge line from the target\n"
    "  --record NAME[,NAME...]\n"
    "                         result maps to write: alpha1 ... alpha4, dMut1 ... dMut4, Mut0,\n"
    "                         C1, C2, Valence, Total-dMut (default Valence,Total-dMut)\n"
    "  --hist-valence FROM:TO:BINS, --hist-thickness FROM:TO:BINS\n"
    "                         histogram bins, FROM and TO the centres of the first and last\n"
    "                         (default: the automatic ranges, 51 bins)\n"
    "  --force                replace an existing RESULT and its histogram files\n"
    "  --out RESULT           the result map file to write\n"
    "  -e, -j                 English or Japanese (default) messages\n"
    "  -h, --help             this text\n"
    "  --version              the program's version\n"
    "\n"
    "Standard output: the target result and the LCF result. Standard error: the lines the\n"
    "panel writes into its message box. Exit status: 0 the map was computed and written,\n"
    "1 the panel rejected a calculation or RESULT could not be written, 2 usage error.\n";

// Histgram::savePath() makes one file name from RESULT and each tag. checkFiles() and
// writeResult() both loop over this list, so the files guarded before the run are the ones looked
// for after it.
const char* const HistogramTags[] = {"HGAlpha", "HGThick"};

bool readNumber(const QString& text, double& v)
{
    bool ok = false;
    v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

// Numbers count from 1 as on the command line, which leaves 0 free to mean "no --v-point" in
// Options. n is overwritten even when the text is rejected.
bool readPointNumber(const QString& text, int& n)
{
    bool ok = false;
    n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= BatchRun::MaxPoints;
}

// "N[,N...]" of point numbers.
bool readPointList(const QString& option, const QString& text, QList<int>& list, QString& error)
{
    // split() keeps empty parts, so "1,,2" and a trailing comma are errors: an empty item is not a
    // number.
    for (const QString& item : text.split(QLatin1Char(','))) {
        int n = 0;
        if (!readPointNumber(item, n)) {
            error = QStringLiteral("--%1: '%2' is not a point number (1 to %3)")
                        .arg(option, item)
                        .arg(BatchRun::MaxPoints);
            return false;
        }
        // Repeats are dropped, also across several uses of the same option, because the caller
        // passes the same list each time: "3,5,3" gives 3 and 5.
        if (!list.contains(n))
            list.append(n);
    }
    return true;
}

bool readHistogram(const QString& option, const QString& text, BatchRun::Histogram& h,
                   QString& error)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    double from = 0;
    double to = 0;
    bool binsOk = false;
    // value(2) gives an empty string when there is no third part, so this may run before the
    // number of parts is checked; toInt() then fails and the test below reports it.
    const int bins = parts.value(2).trimmed().toInt(&binsOk);
    if (parts.size() != 3 || !readNumber(parts.at(0), from) || !readNumber(parts.at(1), to) ||
        !binsOk) {
        error = QStringLiteral("--%1: '%2' is not FROM:TO:BINS").arg(option, text);
        return false;
    }
    if (!(from < to)) {
        error = QStringLiteral("--%1: FROM must be below TO").arg(option);
        return false;
    }
    // FROM and TO are the centres of two different bins, so fewer than two bins cannot hold both.
    if (bins < 2 || bins > Histgram::MaxBins) {
        error = QStringLiteral("--%1: BINS must be 2 to %2").arg(option).arg(Histgram::MaxBins);
        return false;
    }
    // Filled only after every check has passed. The texts are kept instead of the numbers because
    // setUpInputs() types them into the panel's fields.
    h.set = true;
    h.from = parts.at(0).trimmed();
    h.to = parts.at(1).trimmed();
    h.bins = parts.at(2).trimmed();
    return true;
}

// "VALENCE=FILE" or "ENERGY=MAP": the text before the first "=" and the file after it.
bool splitPair(const QString& option, const QString& text, QString& number, QString& file,
               QString& error)
{
    // Only the first "=" separates: "3=a=b.dat" gives "3" and the file "a=b.dat". With "=map.dat"
    // the number is empty, which --point allows and --ref rejects later as not a number.
    const int at = text.indexOf(QLatin1Char('='));
    if (at < 0 || at == text.size() - 1) {
        error = QStringLiteral("--%1: '%2' has no =FILE").arg(option, text);
        return false;
    }
    number = text.left(at).trimmed();
    file = text.mid(at + 1);
    return true;
}

QString quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// Typing into a field: everything selected and replaced, as with Ctrl+A and typing.
void typeInto(QLineEdit* edit, const QString& text)
{
    // insert() replaces the selection and checks the result against the field's validator if it
    // has one; setText() would skip that check.
    edit->selectAll();
    edit->insert(text);
}

// Typing, then leaving the field with Return, which finishes the edit.
void typeAndFinish(QLineEdit* edit, const QString& text)
{
    typeInto(edit, text);
    // sendEvent() delivers the key before it returns, so whatever the panel does directly on the
    // end of the edit is finished when the next input is set.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &release);
}

// A click where the box's state differs from the wanted one.
void setBox(QAbstractButton* b, bool on)
{
    // click() also emits clicked(), which setChecked() does not, so the panel's handlers run as
    // for a user. Without the comparison a click would switch a check box that is already right to
    // the wrong state.
    if (b->isChecked() != on)
        b->click();
}

// The file of the selector, as if chosen in its dialog.
void choose(AFileSelect* selector, const QString& path)
{
    // Nothing is returned here; callers look at the selector's valid flag or the point's loaded
    // flag afterwards.
    selector->newFile(path);
}

// The only modal box of the panel is the warning before an existing result file is replaced;
// it is closed with its button, as a user would, after its text has been shown.
void closeModalBox(QTextStream& err)
{
    // Null when no modal widget is open. Both casts then give null too, so a timer tick without a
    // box does nothing.
    QWidget* w = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        err << box->text() << Qt::endl;
        // The default button is tried first, then Ok, and done(0) serves a box that has neither. A
        // box left open would hold up the click that opened it, with nobody there to answer.
        QAbstractButton* b = box->defaultButton();
        if (b == nullptr)
            b = box->button(QMessageBox::Ok);
        if (b != nullptr)
            b->click();
        else
            box->done(0);
    } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->accept();
    }
}

// The run produced a result line when its last message is the text of the result field.
bool gaveResult(const QStringList& lines, const QLineEdit* field)
{
    // simplified() turns line breaks and runs of blanks into single spaces, so a field text spread
    // over two lines still matches its one-line message. The lines must be those of the latest run
    // only; an old result could match otherwise.
    return !lines.isEmpty() && !field->text().isEmpty() &&
           lines.last() == field->text().simplified();
}

} // namespace

// Single options are checked as they are read; rules that link options come at the end, when the
// lists are complete. After a failure the options may be partly filled and must not be used.
bool BatchRun::parse(const QStringList& args, Options& o, QString& error)
{
    o = Options();
    QCommandLineParser parser;
    // "-e" is the whole switch, as in the window; "-edge" is no bundle of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QStringList valued = {
        QStringLiteral("ref"),          QStringLiteral("target"),
        QStringLiteral("point"),        QStringLiteral("v-point"),
        QStringLiteral("lcf-points"),   QStringLiteral("unused"),
        QStringLiteral("edge"),         QStringLiteral("pre-end"),
        QStringLiteral("post-start"),   QStringLiteral("method"),
        QStringLiteral("background"),   QStringLiteral("record"),
        QStringLiteral("hist-valence"), QStringLiteral("hist-thickness"),
        QStringLiteral("out"),
    };
    for (const QString& name : valued)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    for (const char* flag : {"ref-post", "target-post", "force", "e", "j", "version"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(flag)));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));

    // parse() returns on an error, whereas process() would print its own message and end the
    // program, bypassing the caller's error text and exit status.
    if (!parser.parse(args)) {
        error = parser.errorText();
        return false;
    }
    // File names are taken only through options, so a name whose option was forgotten is reported
    // instead of being ignored.
    if (!parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        return false;
    }
    // Help and version return before the required options are looked at, so each works without
    // --out.
    if (parser.isSet(QStringLiteral("help"))) {
        o.help = true;
        o.helpText = QString::fromLatin1(HelpText);
        return true;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        o.version = true;
        return true;
    }

    // The language switches in their order, judged by the window's own rule.
    QByteArrayList switches = {"zela-batch"};
    // optionNames() keeps the order of the command line, so "-e --force -j" becomes "zela-batch -e
    // -j". The other options are left out because the window's rule is only asked about the
    // language.
    for (const QString& name : parser.optionNames()) {
        if (name == QLatin1String("e") || name == QLatin1String("j"))
            switches.append("-" + name.toLatin1());
    }
    // These pointers lead into the byte arrays held by switches, which must therefore stay
    // unchanged until the call below has returned.
    QList<const char*> argv;
    for (const QByteArray& s : std::as_const(switches))
        argv.append(s.constData());
    o.english = !Startup::translationWanted(argv.size(), argv.constData());

    const QStringList refs = parser.values(QStringLiteral("ref"));
    if (refs.size() > MaxRefs) {
        error = QStringLiteral("more than %1 references").arg(MaxRefs);
        return false;
    }
    for (const QString& text : refs) {
        Ref r;
        double v = 0;
        if (!splitPair(QStringLiteral("ref"), text, r.valence, r.file, error))
            return false;
        // The number itself is thrown away; only the text is kept, to be typed into the panel. An
        // empty valence fails here.
        if (!readNumber(r.valence, v)) {
            error = QStringLiteral("--ref: valence '%1' is not a number").arg(r.valence);
            return false;
        }
        o.refs.append(r);
    }
    o.target = parser.value(QStringLiteral("target"));

    const QStringList points = parser.values(QStringLiteral("point"));
    if (points.size() > MaxPoints) {
        error = QStringLiteral("more than %1 points").arg(MaxPoints);
        return false;
    }
    for (const QString& text : points) {
        Point p;
        double e = 0;
        if (!splitPair(QStringLiteral("point"), text, p.energy, p.file, error))
            return false;
        // An empty energy passes for now. Whether the map has an ENERGY header shows only when
        // setUpInputs() loads it, and a map without one is rejected there.
        if (!p.energy.isEmpty() && !(readNumber(p.energy, e) && e > 0)) {
            error = QStringLiteral("--point: energy '%1' is not a positive number").arg(p.energy);
            return false;
        }
        o.points.append(p);
    }

    if (parser.isSet(QStringLiteral("v-point")) &&
        !readPointNumber(parser.value(QStringLiteral("v-point")), o.vPoint)) {
        error = QStringLiteral("--v-point: '%1' is not a point number (1 to %2)")
                    .arg(parser.value(QStringLiteral("v-point")))
                    .arg(MaxPoints);
        return false;
    }
    // values() returns every use of the option, so "--unused 1 --unused 2" means the same as
    // "--unused 1,2". Options read with value() take their last use instead.
    for (const QString& text : parser.values(QStringLiteral("lcf-points"))) {
        if (!readPointList(QStringLiteral("lcf-points"), text, o.lcfPoints, error))
            return false;
    }
    for (const QString& text : parser.values(QStringLiteral("unused"))) {
        if (!readPointList(QStringLiteral("unused"), text, o.unused, error))
            return false;
    }

    // Each entry ties an option to the text field that receives it. An option that is absent
    // leaves its field empty, and setUpInputs() then leaves the panel's own value alone.
    const struct
    {
        const char* name;
        QString* field;
    } numbers[] = {{"edge", &o.edge}, {"pre-end", &o.preEnd}, {"post-start", &o.postStart}};
    for (const auto& n : numbers) {
        const QString name = QString::fromLatin1(n.name);
        if (!parser.isSet(name))
            continue;
        double v = 0;
        *n.field = parser.value(name).trimmed();
        if (!readNumber(*n.field, v)) {
            error = QStringLiteral("--%1: '%2' is not a number").arg(name, *n.field);
            return false;
        }
    }

    if (parser.isSet(QStringLiteral("method"))) {
        const QString m = parser.value(QStringLiteral("method"));
        if (m != QLatin1String("neq") && m != QLatin1String("points")) {
            error = QStringLiteral("--method: '%1' is neither neq nor points").arg(m);
            return false;
        }
        o.fourPoints = m == QLatin1String("points");
    }
    if (parser.isSet(QStringLiteral("background"))) {
        const QString b = parser.value(QStringLiteral("background"));
        if (b != QLatin1String("linear") && b != QLatin1String("victoreen")) {
            error = QStringLiteral("--background: '%1' is neither linear nor victoreen").arg(b);
            return false;
        }
        o.victoreen = b == QLatin1String("victoreen");
    }
    o.refPost = parser.isSet(QStringLiteral("ref-post"));
    o.targetPost = parser.isSet(QStringLiteral("target-post"));

    if (parser.isSet(QStringLiteral("record"))) {
        // Marking flags first gives each index once and in increasing order, however the names
        // were typed: "C2,C1,C2" yields two indices, the lower one first.
        QList<bool> chosen(FourPs::MapCount, false);
        for (const QString& text : parser.values(QStringLiteral("record"))) {
            for (const QString& name : text.split(QLatin1Char(','))) {
                int i = 0;
                while (i < FourPs::MapCount && FourPs::mapName(i) != name.trimmed())
                    ++i;
                // The search loop ends at MapCount only when no name matched. The comparison
                // respects case, so "valence" is unknown.
                if (i == FourPs::MapCount) {
                    error = QStringLiteral("--record: unknown result '%1' (alpha1 ... alpha4, "
                                           "dMut1 ... dMut4, Mut0, C1, C2, Valence, Total-dMut)")
                                .arg(name);
                    return false;
                }
                chosen[i] = true;
            }
        }
        for (int i = 0; i < FourPs::MapCount; ++i) {
            if (chosen.at(i))
                o.record.append(i);
        }
    } else {
        // The defaults are looked up by name, so they stay right if the order of the results in
        // FourPs changes.
        for (int i = 0; i < FourPs::MapCount; ++i) {
            const QString name = FourPs::mapName(i);
            if (name == QLatin1String("Valence") || name == QLatin1String("Total-dMut"))
                o.record.append(i);
        }
    }

    if (parser.isSet(QStringLiteral("hist-valence")) &&
        !readHistogram(QStringLiteral("hist-valence"), parser.value(QStringLiteral("hist-valence")),
                       o.histValence, error))
        return false;
    if (parser.isSet(QStringLiteral("hist-thickness")) &&
        !readHistogram(QStringLiteral("hist-thickness"),
                       parser.value(QStringLiteral("hist-thickness")), o.histThickness, error))
        return false;

    o.force = parser.isSet(QStringLiteral("force"));
    o.out = parser.value(QStringLiteral("out"));
    if (o.out.isEmpty()) {
        error = QStringLiteral("--out RESULT is required");
        return false;
    }

    // The point numbers name given points.
    const int given = o.points.size();
    if (o.fourPoints && o.vPoint == 0) {
        error = QStringLiteral("--method points needs --v-point");
        return false;
    }
    // Both %1 markers are filled by the single arg() call. A vPoint of 0 passes, as no point was
    // asked for.
    if (o.vPoint > given) {
        error = QStringLiteral("--v-point %1: there is no point %1").arg(o.vPoint);
        return false;
    }
    // setUpInputs() would mark this point as the V point and switch off its use at the same time.
    if (o.vPoint > 0 && o.unused.contains(o.vPoint)) {
        error = QStringLiteral("--v-point %1 is also in --unused").arg(o.vPoint);
        return false;
    }
    // The loop runs over addresses so that the message can tell by comparison which option the
    // list belongs to. Only the upper bound is tested, since readPointList() has already refused
    // numbers below 1.
    for (const QList<int>* list : {&o.lcfPoints, &o.unused}) {
        for (int n : *list) {
            if (n > given) {
                error = QStringLiteral("--%1: there is no point %2")
                            .arg(list == &o.unused ? QStringLiteral("unused")
                                                   : QStringLiteral("lcf-points"))
                            .arg(n);
                return false;
            }
        }
    }
    if (!o.lcfPoints.isEmpty() && o.target.isEmpty()) {
        error = QStringLiteral("--lcf-points needs --target");
        return false;
    }
    return true;
}

// Tests only what the file system can tell. Whether an input really is a spectrum or a map shows
// when setUpInputs() loads it into the panel.
bool BatchRun::checkFiles(const Options& o, QString& error)
{
    QStringList inputs;
    for (const Ref& r : o.refs)
        inputs.append(r.file);
    if (!o.target.isEmpty())
        inputs.append(o.target);
    for (const Point& p : o.points)
        inputs.append(p.file);
    for (const QString& path : std::as_const(inputs)) {
        const QFileInfo info(path);
        if (!info.exists()) {
            error = QStringLiteral("no such file %1").arg(quoted(path));
            return false;
        }
        if (!info.isFile()) {
            error = QStringLiteral("%1 is not a file").arg(quoted(path));
            return false;
        }
    }

    // RESULT normally does not exist yet, so its folder is tested instead; a relative path is
    // taken from the current directory.
    const QFileInfo result(o.out);
    if (result.isDir()) {
        error = QStringLiteral("RESULT %1 is a folder").arg(quoted(o.out));
        return false;
    }
    if (!result.absoluteDir().exists()) {
        error = QStringLiteral("no such folder %1").arg(quoted(result.absolutePath()));
        return false;
    }
    // Any of the three output files stops the run, before time is spent on calculating. With
    // --force this test is skipped, and the panel's own question is answered by closeModalBox()
    // during writing.
    if (!o.force) {
        QStringList outputs = {o.out};
        for (const char* tag : HistogramTags)
            outputs.append(Histgram::savePath(o.out, QString::fromLatin1(tag)));
        for (const QString& path : std::as_const(outputs)) {
            if (QFileInfo::exists(path)) {
                error = QStringLiteral("%1 exists; --force replaces it").arg(quoted(path));
                return false;
            }
        }
    }
    return true;
}

// Both checks come before the panel is built, so a usage error found by them costs no panel and
// loads no file. Only errors that need a loaded file are left to drive().
int BatchRun::run(QCoreApplication& app, QTextStream& out, QTextStream& err)
{
    Options o;
    QString error;
    if (!parse(app.arguments(), o, error)) {
        err << "zela-batch: " << error << Qt::endl;
        return UsageError;
    }
    if (o.help) {
        out << o.helpText << Qt::flush;
        return Success;
    }
    if (o.version) {
        out << "zela-batch " << QCoreApplication::applicationVersion() << Qt::endl;
        return Success;
    }
    if (!checkFiles(o, error)) {
        err << "zela-batch: " << error << Qt::endl;
        return UsageError;
    }

    // The readers' debug diagnostics ("size ...") would bury the panel's messages; they stay
    // available through QT_LOGGING_RULES.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // tr() translates at the moment it is called, so the translation is set up before the panel
    // creates its texts. Declared first, the translator also outlives the panel.
    QTranslator translator;
    Startup::setUpTranslation(app, translator, !o.english);
    FourPs panel;
    BatchRun batch(o, out, err);
    return batch.drive(panel);
}

// The options and both streams are kept as references, so the caller's objects must outlive this
// one; a temporary Options would not.
BatchRun::BatchRun(const Options& options, QTextStream& out, QTextStream& err)
    : options(options)
    , out(out)
    , err(err)
{
}

// The stages set status themselves: usage() makes it UsageError, a failed calculation or write
// makes it Rejected. A false return therefore only has to end the run.
int BatchRun::drive(FourPs& panel)
{
    status = Success;
    if (!setUpInputs(panel))
        return status;
    // From here on every line of the message box is a verdict on the inputs as given.
    newMessages(panel);
    // When any requested calculation fails, the result file is not written, even if the map itself
    // was calculated.
    if (!calculate(panel))
        return status;
    writeResult(panel);
    return status;
}

// The order of the blocks matters, because loading a file or finishing a field can make the panel
// change other fields or recalculate. On a bad input usage() reports it and the rest is left
// unset.
bool BatchRun::setUpInputs(FourPs& panel)
{
    const Options& o = options;

    // Settings that recalculate come first, while no map is loaded and a calculation is quick.
    if ((o.victoreen || o.refPost || o.targetPost) && !panel.DispCondsB->isChecked())
        panel.DispCondsB->click(); // "More Conds" shows them
    // Each line picks one button of a pair and sets the default as explicitly as the other choice,
    // so the outcome does not hang on the state the panel starts in.
    setBox(o.fourPoints ? panel.radioButton : panel.TypeNonEquiv, true);
    setBox(o.victoreen ? panel.NonEquivBGVic : panel.NonEquivBGLinear, true);
    setBox(o.refPost ? panel.SubPostEforRef : panel.SubPreEforRef, true);
    setBox(o.targetPost ? panel.SubPostEforTarget : panel.SubPreEforTarget, true);

    // Runs over every row, not only the given ones: with two --ref options the first two rows are
    // used and the others are switched off.
    for (int i = 0; i < FourPs::RefCount; ++i) {
        ARefFile* row = panel.refRow(i);
        if (i < o.refs.size())
            typeAndFinish(row->ui().Valence, o.refs.at(i).valence);
        row->setUse(i < o.refs.size());
    }
    for (int i = 0; i < o.refs.size(); ++i) {
        AXafsFileSelect* s = panel.refRow(i)->ui().XafsFS;
        choose(s, o.refs.at(i).file);
        // The selector's own flag is the verdict on the file. Row numbers in the message count
        // from 1, in the order of the --ref options.
        if (!s->valid) {
            usage(QStringLiteral("--ref %1: %2 is no spectrum")
                      .arg(i + 1)
                      .arg(quoted(o.refs.at(i).file)));
            return false;
        }
    }
    if (!o.target.isEmpty()) {
        choose(panel.TargetFile, o.target);
        if (!panel.TargetFile->valid) {
            usage(QStringLiteral("--target: %1 is no spectrum").arg(quoted(o.target)));
            return false;
        }
    }

    // These follow the spectra because the default edge is found in the last reference: an edge
    // typed before that file is loaded could be replaced by the found one.
    if (!o.preEnd.isEmpty())
        typeAndFinish(panel.PreEEndDE, o.preEnd);
    if (!o.postStart.isEmpty())
        typeAndFinish(panel.PostEStartDE, o.postStart);
    if (!o.edge.isEmpty())
        typeAndFinish(panel.EdgeE, o.edge);

    // All points are visited so that those without a map are switched off. With three --point
    // options and "--unused 2", points 1 and 3 are used; point 2 is still loaded below but stays
    // off.
    for (int i = 0; i < FourPs::PointCount; ++i) {
        AEPoint* p = panel.energyPoint(i);
        const int number = i + 1;
        setBox(p->UseCB, i < o.points.size() && !o.unused.contains(number));
        if (o.vPoint != 0)
            setBox(p->VPointCB, o.vPoint == number);
        setBox(p->LCFCB, o.lcfPoints.contains(number));
    }

    // The maps last: loading one does not recalculate.
    for (int i = 0; i < o.points.size(); ++i) {
        const Point& given = o.points.at(i);
        AEPoint* p = panel.energyPoint(i);
        // Set by the signal while the file is being loaded, which is how an energy from the map's
        // header is recognised. The lambda holds a reference to this local variable, so the
        // connection is cut before the variable goes out of scope.
        bool headerEnergy = false;
        const QMetaObject::Connection c =
            QObject::connect(p, &AEPoint::newEnergy, [&headerEnergy] { headerEnergy = true; });
        choose(p->FileSelect, given.file);
        QObject::disconnect(c);
        if (!p->loaded || !p->A2DData::hasMap()) {
            usage(QStringLiteral("--point %1: %2 is no map").arg(i + 1).arg(quoted(given.file)));
            return false;
        }
        if (given.energy.isEmpty() && !headerEnergy) {
            usage(QStringLiteral("--point %1: %2 has no ENERGY header; give ENERGY=MAP")
                      .arg(i + 1)
                      .arg(quoted(given.file)));
            return false;
        }
        // Typed after loading, so that an energy from the command line wins over the one in the
        // map's header.
        if (!given.energy.isEmpty())
            typeAndFinish(p->Energy, given.energy);
    }

    const struct
    {
        const Histogram& h;
        QAbstractButton* autoButton;
        QLineEdit* from;
        QLineEdit* to;
        QLineEdit* bins;
    } histograms[] = {
        {o.histValence, panel.HgAAuto, panel.HgAFrom, panel.HgATo, panel.HgABoxes},
        {o.histThickness, panel.HgTAuto, panel.HgTFrom, panel.HgTTo, panel.HgTBoxes},
    };
    // The automatic range is switched off before the three fields are typed. Without the option,
    // the button and the fields stay as the panel has them.
    for (const auto& h : histograms) {
        if (!h.h.set)
            continue;
        setBox(h.autoButton, false);
        typeAndFinish(h.from, h.h.from);
        typeAndFinish(h.to, h.h.to);
        typeAndFinish(h.bins, h.h.bins);
    }

    // By result index, as FourPs::mapName names them.
    const QList<QCheckBox*> recordBoxes = {
        panel.RecRatio1, panel.RecRatio2,  panel.RecRatio3, panel.RecRatio4, panel.RecDMut1,
        panel.RecDMut2,  panel.RecDMut3,   panel.RecDMut4,  panel.RecMut0,   panel.RecC1,
        panel.RecC2,     panel.RecValence, panel.RecAmount,
    };
    // Boxes are set both ways, so results that were not asked for are switched off. The list must
    // follow the order of FourPs::mapName: a result added there without a box here would be
    // accepted by --record and have no effect.
    for (int i = 0; i < recordBoxes.size(); ++i)
        setBox(recordBoxes.at(i), o.record.contains(i));

    // Typed into the name field, so that the file is RESULT exactly (choosing it in the dialog
    // would add ".dat" to another suffix).
    typeAndFinish(panel.SaveFSelect->ui().FileName, o.out);
    return true;
}

// Goes on after a failure, so that one run shows the messages of every requested calculation;
// computed stays true only if all of them gave a result.
bool BatchRun::calculate(FourPs& panel)
{
    const Options& o = options;
    bool computed = true;

    // A rejected map calculation leaves the result data as they are: empty.
    panel.results().clear();
    // Progress lines go straight to standard error while this stream is buffered. Flushing first
    // keeps the earlier messages ahead of them.
    err.flush();
    {
        // click() returns only when the calculation is over, so the notes have to come from
        // another thread. The block ends that thread before the panel's messages are reported.
        BatchProgress progress(QStringLiteral("calculating the map"));
        panel.CalcMapB->click();
    }
    mapMessages = newMessages(panel);
    report(mapMessages);
    // Success is judged by the data, which were emptied above, and not by the messages, since a
    // successful run may write lines too. The extra text covers a failure about which the panel
    // said nothing.
    if (panel.results().points.isEmpty()) {
        if (mapMessages.isEmpty())
            err << "zela-batch: the map was not calculated" << Qt::endl;
        computed = false;
    }

    // The field alone proves nothing, as it may hold text from before the click; gaveResult() also
    // wants it as the last new message. What is printed is the field's text with its own spacing.
    if (!o.target.isEmpty()) {
        panel.CalcTargetB->click();
        const QStringList lines = newMessages(panel);
        report(lines);
        if (gaveResult(lines, panel.CalcRes))
            out << panel.CalcRes->text() << Qt::endl;
        else
            computed = false;
    }
    // Comes after the target calculation; parse() has made sure that a target was given along with
    // the points.
    if (!o.lcfPoints.isEmpty()) {
        panel.LCFB->click();
        const QStringList lines = newMessages(panel);
        report(lines);
        if (gaveResult(lines, panel.LCFRes))
            out << panel.LCFRes->text() << Qt::endl;
        else
            computed = false;
    }
    if (!computed)
        status = Rejected;
    return computed;
}

bool BatchRun::writeResult(FourPs& panel)
{
    const Options& o = options;

    // The panel asks before it replaces a file; with --force the answer is yes.
    QTimer closer;
    // The warning box runs its own event loop inside the click on "Write", and this timer fires
    // there. Code after the click could not close the box, because the click does not return while
    // it is open.
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [this] { closeModalBox(err); });
    closer.start();
    err.flush();
    {
        BatchProgress progress(QStringLiteral("calculating the map and writing %1").arg(o.out));
        panel.WriteB->click();
    }
    closer.stop();

    // "Write" calculates the map again before writing; those lines have been shown already.
    QStringList lines = newMessages(panel);
    // If the map lines were A, B and writing gave A, B, C, only C is left. If the beginning
    // differs, everything is reported. With no map lines the comparison holds trivially and
    // nothing is cut.
    if (lines.mid(0, mapMessages.size()) == mapMessages)
        lines = lines.mid(mapMessages.size());
    report(lines);

    // Any line still left counts as a failure to write. The files alone would not tell: with
    // --force an older one may be there although the new one was not written.
    bool written = lines.isEmpty();
    QStringList outputs = {o.out};
    for (const char* tag : HistogramTags)
        outputs.append(Histgram::savePath(o.out, QString::fromLatin1(tag)));
    for (const QString& path : std::as_const(outputs)) {
        if (!QFileInfo(path).isFile()) {
            err << "zela-batch: " << path << " was not written" << Qt::endl;
            written = false;
        }
    }
    if (!written)
        status = Rejected;
    return written;
}

// Returns the lines added since the last call and marks them as seen: after 5 seen lines, a list
// of 7 gives the last two. It relies on the panel's list only growing. drive() calls it once
// without using the result, to skip what was written during set-up.
QStringList BatchRun::newMessages(const FourPs& panel)
{
    const QStringList all = panel.messages();
    const QStringList fresh = all.mid(seenMessages);
    seenMessages = all.size();
    return fresh;
}

// Flushed once after the last line, so that the lines are out before a progress note can be
// written past the stream's buffer.
void BatchRun::report(const QStringList& lines)
{
    for (const QString& line : lines)
        err << line << '\n';
    err.flush();
}

// Only reports and sets the status; the caller still has to return false to stop the run.
void BatchRun::usage(const QString& text)
{
    err << "zela-batch: " << text << Qt::endl;
    status = UsageError;
}
