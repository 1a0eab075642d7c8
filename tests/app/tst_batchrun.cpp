/*
 * Tests zela-batch at two levels: parse() hands arguments to BatchRun::parse inside this process,
 * and runBatch, runBatchBytes or a QProcess start the built program, whose exit status, two output
 * streams and files are then examined. What the program writes is held against three kinds of
 * reference: the same analysis clicked through in a FourPs panel, numbers known beforehand for the
 * test data, and other runs of the program. A method ending in _data fills the table of rows for
 * the test it is named after. Tests that write do so in a QTemporaryDir of their own, so they
 * share nothing but the read-only data and the helpers at the top.
 */
#include "app/batchprogress.h"
#include "app/batchrun.h"
#include "calc/resultfile.h"
#include "data/a2ddata.h"
#include "data/inputfile.h"
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include "tests/app/batchprocess.h"
#include "tests/useractions.h"
#include "tests/bytenamedfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <numeric>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

using UserActions::click;
using UserActions::dropFile;
using UserActions::typeInto;

// In eV, in the order of the map files: entry k - 1 belongs to map k. The numbers are also part of
// the file names that mapFile builds, and threadsGiveTheSameFiles writes them into the headers of
// its made maps, so a change here needs the files renamed as well.
const double PointEnergies[] = {8330, 8342, 8348, 8354, 8400};

// An empty name gives the folder itself, which usageErrors uses as a target that exists but is not
// a file.
QString fixture(const QString& name)
{
    return QDir(QStringLiteral(ZELV_TEST_DIR "/fixtures/batch")).filePath(name);
}

// Data of 64 x 64 pixels, larger than the 4 x 3 maps of fixture(), and with an edge that has to be
// typed.
QString example(const QString& name)
{
    return QDir(QStringLiteral(ZELV_EXAMPLES_DIR "/data")).filePath(name);
}

// Map file k (1 … 5) of the synthetic set.
QString mapFile(int k)
{
    // The second arg fills %2 with the energy as a plain number: k = 2 takes entry 1 and gives
    // "map2-8342eV.dat". k outside 1 to 5 would index beyond the array.
    return fixture(QStringLiteral("map%1-%2eV.dat").arg(k).arg(PointEnergies[k - 1]));
}

// The example data of the README: references of valence 2 and 3, the target and the six maps
// (energies from their headers), the edge typed.
QStringList exampleData()
{
    // Point numbers follow the order of the --point options, so "--v-point 3" appended by a caller
    // means map3-8390eV.dat. Callers append further options at the end of the list.
    QStringList args = {QStringLiteral("--ref"),    "2=" + example("ref-valence2-9809.dat"),
                        QStringLiteral("--ref"),    "3=" + example("ref-valence3.dat"),
                        QStringLiteral("--target"), example("target.dat"),
                        QStringLiteral("--edge"),   QStringLiteral("8350")};
    for (const char* m : {"map1-8313eV.dat", "map2-8381eV.dat", "map3-8390eV.dat",
                          "map4-8404.5eV.dat", "map5-8460eV.dat", "map6-8475eV.dat"})
        args << QStringLiteral("--point") << "=" + example(QString::fromLatin1(m));
    return args;
}

// The two references (valence 2 and 3), the target and the first n maps, energies from the
// maps' headers.
QStringList synthetic(int n = 5)
{
    // These six entries have to stay in front and stay six: readerNotes cuts them off with mid(6)
    // to keep the maps and give references of its own.
    QStringList args = {QStringLiteral("--ref"),    "2=" + fixture("ref-v2.dat"),
                        QStringLiteral("--ref"),    "3=" + fixture("ref-v3.dat"),
                        QStringLiteral("--target"), fixture("target.dat")};
    // n may be 0 to 5. With two references and the linear background four maps are needed, so
    // synthetic(3) is the set that rejectedCalculation expects to be refused.
    for (int k = 1; k <= n; ++k)
        args << QStringLiteral("--point") << "=" + mapFile(k);
    return args;
}

#ifdef Q_OS_UNIX
// The process p starts may write files of at most limit bytes: a write beyond fails as on a
// full disk ("File too large").
void limitFileSize(QProcess& p, int limit)
{
    // The modifier runs in the child between fork and exec, so the limit holds for the program and
    // not for this test. It has to be set before p.start().
    p.setChildProcessModifier([limit] {
        // By default SIGXFSZ ends the process at the first write beyond the limit. An ignored
        // signal stays ignored across exec, so the program's write returns an error instead, and
        // it is the program's handling of that error that is tested.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit l{};
        // The present limits are read first so that the hard limit is handed back as it is; the
        // soft one alone is lowered.
        getrlimit(RLIMIT_FSIZE, &l);
        l.rlim_cur = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &l);
    });
}
#endif

// The command line as a program gets it, in the system's encoding.
bool parse(const QStringList& args, BatchRun::Options& o, QString& error)
{
    // args starts with the program's name, as argv does; callers put "zela-batch" or "zela" there.
    // Encoding each argument here lets the tests write text while BatchRun::parse gets bytes.
    // Names that are no text cannot come this way: parseFileBytes calls BatchRun::parse itself.
    QByteArrayList bytes;
    for (const QString& a : args)
        bytes.append(QFile::encodeName(a));
    return BatchRun::parse(bytes, o, error);
}

// zela-batch started on arguments in bytes, as a shell passes them: a name that is not valid
// in the system's encoding reaches the program as it is. The bytes travel escaped for the
// shell's printf, which makes them again.
Run runBatchBytes(const QByteArrayList& args)
{
    // QProcess takes its arguments as QString, in which a byte such as a lone E9 would not
    // survive. So every argument is turned into plain ASCII here and back into bytes by the shell.
    QStringList escaped;
    for (const QByteArray& a : args) {
        QString e;
        for (const char c : a) {
            const uchar u = uchar(c);
            // Three octal digits always, so that a digit following in the name is not drawn into
            // the escape: byte E9 becomes \351. The minus is escaped too, so that "-e" travels as
            // "\055e" and printf does not take it for an option of its own. A percent sign is
            // doubled, as printf formats need.
            if (u >= 0x80 || c == '\\' || c == '-' || c == '\'' || c == '"')
                e += QStringLiteral("\\%1").arg(uint(u), 3, 8, QLatin1Char('0'));
            else if (c == '%')
                e += QStringLiteral("%%");
            else
                e += QLatin1Char(c);
        }
        escaped << e;
    }
    QProcess p;
    // The loop runs over the arguments as they were at its start. Each turn appends one decoded
    // argument and shifts off the oldest, so after the last turn the list holds the decoded ones
    // alone, in their old order. exec puts the program in the shell's place, so the exit status
    // and the streams are the program's own. The "sh" after the script is $0 and not an argument.
    p.start(QStringLiteral("/bin/sh"),
            QStringList{"-c",
                        "for a; do set -- \"$@\" \"$(printf \"$a\")\"; shift; done; exec \"$@\"",
                        "sh", QStringLiteral(ZELV_BATCH_PATH)} +
                escaped);
    return finishRun(p);
}

// A copy of fixture name under the bytes path, its text changed by edit.
bool copyFixture(const QString& name, const QByteArray& path,
                 const std::function<QByteArray(QByteArray)>& edit = nullptr)
{
    // Without an edit the std::function is empty and the text is copied unchanged. False means
    // that reading, creating, writing or closing failed, and callers stop the test on it.
    QFile in(fixture(name));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = in.readAll();
    if (edit)
        text = edit(text);
    // The system's open takes the path as bytes, so the file gets exactly that name even where it
    // is not valid in the system's encoding. An existing file is emptied first.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    // close comes first in the expression, so the descriptor is released also when the write fell
    // short.
    return ::close(fd) == 0 && ok;
}

// The energy column of a spectrum table in keV.
QByteArray spectrumInKeV(const QByteArray& text)
{
    // Comment lines and lines with fewer than two items pass unchanged; of the others the first
    // two columns are kept, so "8202 0.0" becomes "8.202 0.0". The text ends in a line break, so
    // split gives a last empty item and the result has one blank line more.
    QByteArray out;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> items = line.simplified().split(' ');
        if (line.startsWith('#') || items.size() < 2) {
            out += line + '\n';
            continue;
        }
        // 17 significant digits give back the same double when read. With fewer, the energies
        // would shift a little and the pixels that readerNotes compares could differ.
        out +=
            QByteArray::number(items.at(0).toDouble() / 1000, 'g', 17) + ' ' + items.at(1) + '\n';
    }
    return out;
}

// Hidden and System are needed to see everything a run might leave: files starting with a dot,
// named pipes and links whose target does not exist. The order is by name, so tests compare the
// whole list with a sorted one, and one stray file fails them.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// A file that cannot be opened gives a text that no output has, which keeps it apart from an empty
// file. Two such files would still compare equal, so tests that compare two outputs check one of
// them for this text first.
QByteArray contents(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// The name the program derives for a histogram beside its result: "res.dat" with "HGAlpha" gives
// "res_HGAlpha.dat" in the same folder. The result's name needs a suffix here, as the dot is added
// in any case.
QString histogramFile(const QString& result, const char* tag)
{
    const QFileInfo info(result);
    return info.dir().filePath(info.completeBaseName() + "_" + tag + "." + info.suffix());
}

// ---- A user at the window ----

void setBox(QAbstractButton* b, bool on)
{
    // A click toggles, so a button that already has the wanted state is left alone.
    if (b->isChecked() != on)
        click(b);
    // A click that had no effect, on a disabled box for instance, is noticed here. QCOMPARE
    // returns from setBox alone: analyseInWindow goes on, and sameAsWindow asks for the failure
    // afterwards.
    QCOMPARE(b->isChecked(), on);
}

// The analysis of the options done by hand in a shown panel, in a user's order: valences,
// references (by their dialogs), the target (dropped), all maps at once, then the settings.
void analyseInWindow(FourPs& panel, const BatchRun::Options& o)
{
    // The options keep valences, energies and limits as text, so exactly what stood on the command
    // line is typed into the fields.
    for (int i = 0; i < o.refs.size(); ++i)
        typeInto(panel.refRow(i)->ui().Valence, o.refs.at(i).valence);
    // A "Use" button cannot be clicked off; the row's own setter does it.
    for (int i = o.refs.size(); i < FourPs::RefCount; ++i)
        panel.refRow(i)->setUse(false);
    // The file dialog is not opened: the signal it sends when the user accepts a file is sent in
    // its place, so the selector's own handling of a chosen file runs.
    for (int i = 0; i < o.refs.size(); ++i)
        emit panel.refRow(i)->ui().XafsFS->fileDialog()->fileSelected(o.refs.at(i).file);
    // The target comes by drag and drop, so that this way into the panel is exercised as well.
    if (!o.target.isEmpty())
        dropFile(panel.TargetFile, o.target);

    // One selection of several files, in the order of the --point options. That order decides
    // which row of the panel each map gets, and with it the point numbers used further down.
    QStringList maps;
    for (const BatchRun::Point& p : o.points)
        maps << p.file;
    emit panel.multiFileSelector()->fileDialog()->filesSelected(maps);
    // Typed after the maps are in. A point given as "=MAP" has an empty energy and its field is
    // left untouched, so the energy from the map's header stays in force.
    for (int i = 0; i < o.points.size(); ++i) {
        if (!o.points.at(i).energy.isEmpty())
            typeInto(panel.energyPoint(i)->Energy, o.points.at(i).energy);
    }

    // The background and post-edge buttons sit in a frame that is hidden at first. It is opened
    // only when one of them is needed, and events are processed so that the buttons have their
    // places before they are clicked.
    if (o.victoreen || o.refPost || o.targetPost) {
        click(panel.DispCondsB);
        QCoreApplication::processEvents(); // lays out the frame just shown
    }
    // Nothing is clicked for the non-equivalent method or the linear background, as these are the
    // state a new panel starts in.
    if (o.fourPoints)
        click(panel.radioButton);
    if (o.victoreen)
        click(panel.NonEquivBGVic);
    if (o.refPost)
        click(panel.SubPostEforRef);
    if (o.targetPost)
        click(panel.SubPostEforTarget);
    // An empty text means that the option was not given: the panel keeps its own value, as the
    // program does.
    if (!o.preEnd.isEmpty())
        typeInto(panel.PreEEndDE, o.preEnd);
    if (!o.postStart.isEmpty())
        typeInto(panel.PostEStartDE, o.postStart);
    if (!o.edge.isEmpty())
        typeInto(panel.EdgeE, o.edge);

    // All rows of the table are visited, also those without a map. Options count points from 1 and
    // rows from 0, hence i + 1: with five maps and "--unused 3" the rows 0, 1, 3 and 4 are in use,
    // row 2 and those from 5 on are not.
    for (int i = 0; i < FourPs::PointCount; ++i) {
        AEPoint* p = panel.energyPoint(i);
        setBox(p->UseCB, i < o.points.size() && !o.unused.contains(i + 1));
        // vPoint 0 means that none was asked for, and the V boxes are then not touched at all.
        // Otherwise each row is set, so the chosen point is the one that stays checked.
        if (o.vPoint != 0)
            setBox(p->VPointCB, o.vPoint == i + 1);
        setBox(p->LCFCB, o.lcfPoints.contains(i + 1));
    }

    // The automatic range is switched off before its fields are typed into. Without the option the
    // box is left as the panel has it, which is automatic.
    if (o.histValence.set) {
        setBox(panel.HgAAuto, false);
        typeInto(panel.HgAFrom, o.histValence.from);
        typeInto(panel.HgATo, o.histValence.to);
        typeInto(panel.HgABoxes, o.histValence.bins);
    }
    if (o.histThickness.set) {
        setBox(panel.HgTAuto, false);
        typeInto(panel.HgTFrom, o.histThickness.from);
        typeInto(panel.HgTTo, o.histThickness.to);
        typeInto(panel.HgTBoxes, o.histThickness.bins);
    }
    // The position in this list is the number that Options::record uses: 0 is alpha1, 10 is C2, 11
    // the valence, 12 the total amount. A change of order would check the wrong boxes. The quality
    // maps have higher numbers and no box here, so rows of sameAsWindow do not record them.
    const QList<QCheckBox*> record = {
        panel.RecRatio1, panel.RecRatio2,  panel.RecRatio3, panel.RecRatio4, panel.RecDMut1,
        panel.RecDMut2,  panel.RecDMut3,   panel.RecDMut4,  panel.RecMut0,   panel.RecC1,
        panel.RecC2,     panel.RecValence, panel.RecAmount,
    };
    // Boxes are also switched off: the valence and the amount are recorded by default, and
    // "--record C2,Valence" has to take the amount away.
    for (int i = 0; i < record.size(); ++i)
        setBox(record.at(i), o.record.contains(i));

    // The result's name is chosen before anything is calculated. The target and the LCF fit are
    // calculated only when the options ask for them, and their texts are what the program prints
    // on standard output.
    emit panel.SaveFSelect->fileDialog()->fileSelected(o.out);
    if (!o.target.isEmpty())
        click(panel.CalcTargetB);
    if (!o.lcfPoints.isEmpty())
        click(panel.LCFB);
    // Writing comes last, when all settings are made. It puts the result file and both histograms
    // in the folder that sameAsWindow reads.
    click(panel.WriteB);
}

} // namespace

// Qt Test finds the tests as private slots, so a new one has to be declared here to be run at all.
// The class has no members and no test relies on an earlier one, so each can be run alone by its
// name.
class TestBatchRun : public QObject
{
    Q_OBJECT

private slots:
    void parseErrors_data();
    void parseErrors();
    void parseOptions();
    void language_data();
    void language();
    void progressNotes();
    void progressQuietWhenQuick();
    void helpAndVersion();
    void offscreenByItself();
    void usageErrors_data();
    void usageErrors();
    void existingOutputKept_data();
    void existingOutputKept();
    void sameAsWindow_data();
    void sameAsWindow();
    void recoversKnownValences();
    void rejectedCalculation_data();
    void rejectedCalculation();
    void forceReplaces();
    void badOutput_data();
    void badOutput();
    void parallelRuns_data();
    void parallelRuns();
    void parseEnergies_data();
    void parseEnergies();
    void parseFileBytes();
    void readerNotes_data();
    void readerNotes();
    void latin1Names();
    void readmeExample();
    void onlyWhatIsAsked();
    void threadsGiveTheSameFiles_data();
    void threadsGiveTheSameFiles();
    void qualityMapsRecorded_data();
    void qualityMapsRecorded();
    void masks_data();
    void masks();
    void region();
    void outputsNeverCollide_data();
    void outputsNeverCollide();
    void imagesWithTheResult_data();
    void imagesWithTheResult();
};

// Each row has one mistake, and the message is compared whole, so its wording is fixed here
// together with the option it names.
void TestBatchRun::parseErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");

    // Part of every row but "no out", so that a missing output is not what the parser complains
    // about first.
    const QString out = QStringLiteral("--out=r.dat");
    QTest::newRow("unknown option") << QStringList{"--bogus", out} << "Unknown option 'bogus'.";
    QTest::newRow("letters are no bundle") << QStringList{"-ej", out} << "Unknown option 'ej'.";
    QTest::newRow("argument") << QStringList{"stray", out} << "unexpected argument 'stray'";
    // No argument at all: a RESULT is needed unless one of the picture or HDF5 outputs is asked
    // for.
    QTest::newRow("no out") << QStringList{} << "--out RESULT is required (or --tiff, --png, --h5)";
    QTest::newRow("picture range upside down")
        << QStringList{"--png-range", "3:1", out} << "--png-range: '3:1' is not LO:HI with LO below HI";
    QTest::newRow("drop without a stack")
        << QStringList{"--drop-energy", "8330", out} << "--drop-energy needs --stack";
    // --edge has to be the last argument here, or the next one would be taken as its value.
    QTest::newRow("missing value") << QStringList{out, "--edge"} << "Missing value after '--edge'.";
    QTest::newRow("valence") << QStringList{"--ref", "two=a.dat", out}
                             << "--ref: valence 'two' is not a number";
    QTest::newRow("no file") << QStringList{"--ref", "2", out} << "--ref: '2' has no =FILE";
    QTest::newRow("empty file") << QStringList{"--point", "8330=", out}
                                << "--point: '8330=' has no =FILE";
    QTest::newRow("energy") << QStringList{"--point", "8x=m.dat", out}
                            << "--point: energy '8x' is no X-ray energy";
    // Energies are read as the readers read those of a file.
    for (const char* e : {"-5", "0", "nan", "inf", "1e308", "0.005", "600000"}) {
        // The refused values are negative, zero, not finite, or out of range. 0.005 is among them
        // although small numbers are read as keV (see parseEnergies): it would be 5 eV.
        QTest::newRow(qPrintable(QStringLiteral("energy %1").arg(e)))
            << QStringList{"--point", QString::fromLatin1(e) + "=m.dat", out}
            << QStringLiteral("--point: energy '%1' is no X-ray energy").arg(e);
    }
    // One more than the four references allowed. The same file may be named again, so the count is
    // the only thing wrong, and the files are not looked for at this stage.
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << "--ref"
             << "2=a.dat";
    QTest::newRow("five references") << (five << out) << "more than 4 references";
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << "--point"
             << "=m.dat";
    QTest::newRow("nine points") << (nine << out) << "more than 8 points";
    QTest::newRow("edge") << QStringList{"--edge", "83s0", out}
                          << "--edge: '83s0' is no X-ray energy";
    QTest::newRow("infinite edge")
        << QStringList{"--edge", "inf", out} << "--edge: 'inf' is no X-ray energy";
    // A value may start with a minus: "-8350" is taken as the value of --edge and refused as an
    // energy, not reported as an unknown option. --pre-end needs this for limits such as -40.
    QTest::newRow("negative edge")
        << QStringList{"--edge", "-8350", out} << "--edge: '-8350' is no X-ray energy";
    QTest::newRow("pre-end") << QStringList{"--pre-end", "", out}
                             << "--pre-end: '' is not a number";
    // Point numbers start at 1 and end at 8, the largest number of points. 0 is refused because
    // Options::vPoint uses it for "none".
    QTest::newRow("v-point 0") << QStringList{"--v-point", "0", out}
                               << "--v-point: '0' is not a point number (1 to 8)";
    QTest::newRow("v-point 9") << QStringList{"--v-point", "9", out}
                               << "--v-point: '9' is not a point number (1 to 8)";
    // The number is in the range but one point is given, so the check against the points named on
    // the line is the one that answers.
    QTest::newRow("v-point not given") << QStringList{"--point", "=m.dat", "--v-point", "2", out}
                                       << "--v-point 2: there is no point 2";
    QTest::newRow("v-point unused")
        << QStringList{"--point", "=m.dat", "--v-point", "1", "--unused", "1", out}
        << "--v-point 1 is also in --unused";
    // The empty item between the two commas is not skipped: it is reported as ''.
    QTest::newRow("lcf list") << QStringList{"--lcf-points", "1,,2", out}
                              << "--lcf-points: '' is not a point number (1 to 8)";
    QTest::newRow("lcf not given") << QStringList{"--point", "=m.dat", "--lcf-points", "1,2", out}
                                   << "--lcf-points: there is no point 2";
    // Two points are given and both are named in the list, so the absent target is the only thing
    // left to refuse.
    QTest::newRow("lcf without target")
        << QStringList{"--point", "=m.dat", "--point", "=n.dat", "--lcf-points", "1,2", out}
        << "--lcf-points needs --target";
    QTest::newRow("unused not given")
        << QStringList{"--unused", "3", out} << "--unused: there is no point 3";
    QTest::newRow("method") << QStringList{"--method", "lcf", out}
                            << "--method: 'lcf' is none of neq, points, lcf-map";
    QTest::newRow("points without v-point")
        << QStringList{"--method", "points", out} << "--method points needs --v-point";
    QTest::newRow("background") << QStringList{"--background", "vic", out}
                                << "--background: 'vic' is neither linear nor victoreen";
    // "Valence" before it is a known name; the message names the first unknown item and not the
    // whole list.
    QTest::newRow("record") << QStringList{"--record", "Valence,Amount", out}
                            << "--record: unknown result 'Amount' (alpha1 ... alpha4, dMut1 ... "
                               "dMut4, Mut0, C1, C2, Valence, Total-dMut, Residual, R-factor, "
                               "Valence-sigma, E50, Edge-jump, Edge-position, White-line, "
                               "White-line-sigma, alpha5 ... alpha8, LCF-constant)";
    QTest::newRow("mask amount") << QStringList{"--mask-amount", "low", out}
                                 << "--mask-amount: 'low' is not a number";
    // "nan" would read as a number, but a NaN threshold is how Options marks a mask that was not
    // asked for, so it has to be refused on the command line.
    QTest::newRow("mask R-factor")
        << QStringList{"--mask-rfactor", "nan", out} << "--mask-rfactor: 'nan' is not a number";
    // Too few and too many numbers, a letter, the wrong separator, a negative column and an empty
    // value. Whether the region lies within the map cannot be known before a map is read;
    // usageErrors tests that.
    for (const char* roi : {"1,2,3", "1,2,3,4,5", "a,2,3,4", "1;2;3;4", "-1,0,3,4", ""}) {
        QTest::newRow(qPrintable(QStringLiteral("roi '%1'").arg(roi)))
            << QStringList{"--roi", QString::fromLatin1(roi), out}
            << QStringLiteral("--roi: '%1' is not X0,Y0,X1,Y1 (column and row numbers from 0)")
                   .arg(roi);
    }
    QTest::newRow("roi-out without roi")
        << QStringList{"--roi-out", "region.csv", out} << "--roi-out needs --roi";
    QTest::newRow("histogram parts")
        << QStringList{"--hist-valence", "1:3", out} << "--hist-valence: '1:3' is not FROM:TO:BINS";
    // Three parts, but the number of bins has to be whole.
    QTest::newRow("histogram bins") << QStringList{"--hist-thickness", "0:1:2.5", out}
                                    << "--hist-thickness: '0:1:2.5' is not FROM:TO:BINS";
    // The bounds are compared as numbers, and equal ones are no range either, as the message says
    // "below".
    QTest::newRow("histogram order")
        << QStringList{"--hist-valence", "3:1:20", out} << "--hist-valence: FROM must be below TO";
    QTest::newRow("histogram one bin") << QStringList{"--hist-valence", "1:3:1", out}
                                       << "--hist-valence: BINS must be 2 to 1000000";
}

// Run once per row. A parser that accepts the arguments fails the test before the message is
// looked at.
void TestBatchRun::parseErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);

    BatchRun::Options o;
    QString e;
    QVERIFY(!parse(QStringList{"zela-batch"} + args, o, e));
    QCOMPARE(e, error);
}

// One long command line sets nearly every option once and reads all of it back; shorter ones then
// cover the defaults, the quality maps, the mask and the region.
void TestBatchRun::parseOptions()
{
    BatchRun::Options o;
    QString e;
    const QStringList args = {
        "zela-batch",
        "--ref",
        "2=a b.dat",
        "--ref",
        "3.5=x=y.dat",
        "--target",
        "t.dat",
        "--point",
        "=m1.dat",
        "--point",
        "8342.5=m2",
        "--point",
        "=m3",
        "--v-point",
        "3",
        "--lcf-points",
        "2,1",
        "--lcf-points",
        "3",
        "--unused",
        "2",
        "--edge",
        "8350",
        "--pre-end",
        "-40",
        "--post-start",
        "90",
        "--method",
        "points",
        "--background",
        "victoreen",
        "--ref-post",
        "--record",
        "C2,alpha1",
        "--record",
        "Total-dMut",
        "--hist-valence",
        "1.5:3.5:21",
        "--force",
        "--out",
        "r.dat",
    };
    QVERIFY2(parse(args, o, e), qPrintable(e));
    QCOMPARE(o.refs.size(), 2);
    QCOMPARE(o.refs.at(0).valence, QStringLiteral("2"));
    QCOMPARE(o.refs.at(0).file, QStringLiteral("a b.dat"));
    QCOMPARE(o.refs.at(1).valence, QStringLiteral("3.5"));
    // The argument is split at its first equals sign: "3.5=x=y.dat" is valence 3.5 and file
    // "x=y.dat". A file name may therefore hold equals signs, and blanks as in the first
    // reference.
    QCOMPARE(o.refs.at(1).file, QStringLiteral("x=y.dat"));
    QCOMPARE(o.target, QStringLiteral("t.dat"));
    QCOMPARE(o.points.size(), 3);
    // "=m1.dat" leaves the energy empty, which stands for the one in the map's header.
    QCOMPARE(o.points.at(0).energy, QString());
    QCOMPARE(o.points.at(1).energy, QStringLiteral("8342.5"));
    QCOMPARE(o.points.at(1).file, QStringLiteral("m2"));
    QCOMPARE(o.vPoint, 3);
    // A repeated option adds to its list: "2,1" and then "3" give 2, 1, 3, in the order typed and
    // not sorted.
    QCOMPARE(o.lcfPoints, (QList<int>{2, 1, 3}));
    QCOMPARE(o.unused, QList<int>{2});
    QCOMPARE(o.edge, QStringLiteral("8350"));
    QCOMPARE(o.preEnd, QStringLiteral("-40"));
    QCOMPARE(o.postStart, QStringLiteral("90"));
    QVERIFY(o.fourPoints);
    QVERIFY(o.victoreen);
    QVERIFY(o.refPost);
    QVERIFY(!o.targetPost);
    // Record numbers, unlike the LCF points, come out sorted: "C2,alpha1" and "Total-dMut" are 10,
    // 0 and 12. Naming maps replaces the default pair, so the valence, 11, is not among them.
    QCOMPARE(o.record, (QList<int>{0, 10, 12}));
    QVERIFY(o.histValence.set);
    // Kept as typed and not as numbers, so that the same text can go into the window's fields.
    QCOMPARE(o.histValence.from, QStringLiteral("1.5"));
    QCOMPARE(o.histValence.to, QStringLiteral("3.5"));
    QCOMPARE(o.histValence.bins, QStringLiteral("21"));
    QVERIFY(!o.histThickness.set);
    QVERIFY(o.force);
    QCOMPARE(o.out, QStringLiteral("r.dat"));
    QVERIFY(!o.english);

    // The defaults are the window's: non-equivalent method, linear background, pre-edge
    // lines, the valence and amount maps recorded, automatic histograms, no V point.
    QVERIFY(parse({"zela-batch", "--out", "r.dat"}, o, e));
    // The same Options object is used again on purpose: parse has to start from the defaults and
    // not from what the call before left, or fourPoints would still be true.
    QVERIFY(!o.fourPoints);
    QVERIFY(!o.victoreen);
    QVERIFY(!o.refPost);
    QCOMPARE(o.vPoint, 0);
    QCOMPARE(o.record, (QList<int>{11, 12}));
    QVERIFY(!o.histValence.set);
    QVERIFY(o.edge.isEmpty());
    QVERIFY(!o.force);
    QVERIFY(!o.mask);
    QVERIFY(!o.roi);

    // The quality maps, the mask and the region.
    QVERIFY(parse({"zela-batch", "--record", "E50,Valence,R-factor", "--mask-rfactor", "0.01",
                   "--roi", "30, 4,2,10", "--roi-out", "region.csv", "--out", "r.dat"},
                  o, e));
    // Sorted by number again: typed were E50, Valence, R-factor. The constants of ResultMap are
    // the same numbering as that of the boxes in the window, continued for the maps that have
    // none.
    QCOMPARE(o.record, (QList<int>{11, ResultMap::RFactorMap, ResultMap::E50Map}));
    QVERIFY(o.mask);
    // Only --mask-rfactor was given: mask is set, and the other threshold is NaN, which stands for
    // "not used".
    QVERIFY(std::isnan(o.maskAmount));
    QCOMPARE(o.maskRfactor, 0.01);
    QVERIFY(o.roi);
    // The corners are stored as typed, here with x0 = 30 above x1 = 2; putting them in order is
    // left to a later step, which the test region sees in the printed line. Blanks around the
    // numbers are accepted.
    QCOMPARE(o.region.x0, 30);
    QCOMPARE(o.region.y0, 4);
    QCOMPARE(o.region.x1, 2);
    QCOMPARE(o.region.y1, 10);
    QCOMPARE(o.roiOut, QStringLiteral("region.csv"));
    // A negative threshold is allowed for the amount. This is the opposite case of the one above:
    // the R-factor's threshold is now the unused one.
    QVERIFY(parse({"zela-batch", "--mask-amount", "-0.5", "--out", "r.dat"}, o, e));
    QVERIFY(o.mask);
    QCOMPARE(o.maskAmount, -0.5);
    QVERIFY(std::isnan(o.maskRfactor));
}

void TestBatchRun::language_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("english");

    // The last of -e and -j decides, wherever the two stand among the other options. With neither,
    // the program does not speak English.
    QTest::newRow("default") << QStringList{} << false;
    QTest::newRow("-e") << QStringList{"-e"} << true;
    QTest::newRow("-e -j") << QStringList{"-e", "-j"} << false;
    QTest::newRow("-j -e") << QStringList{"-j", "--out", "r.dat", "-e"} << true;
}

void TestBatchRun::language()
{
    QFETCH(QStringList, args);
    QFETCH(bool, english);

    BatchRun::Options o;
    QString e;
    QVERIFY(parse(QStringList{"zela-batch", "--out=r.dat"} + args, o, e));
    QCOMPARE(o.english, english);
}

void TestBatchRun::progressNotes()
{
    // The notes may be delivered on another thread while this one sleeps, so the list is filled
    // under a lock. It is read after the inner block, when p is gone and nothing can add to it any
    // more.
    std::mutex m;
    QStringList lines;
    {
        BatchProgress p(QStringLiteral("calculating the map"), std::chrono::milliseconds(20),
                        std::chrono::milliseconds(100), [&](const QString& line) {
                            std::lock_guard<std::mutex> lock(m);
                            lines << line;
                        });
        // Half a second leaves room for several notes at intervals of 20 and 100 ms, while just
        // three are asked for below, so a slow machine passes too.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // Checked before at(1) is used. The order matters: an announcement, then at least one note
    // with the seconds so far, and at the end the note that the work is done, which comes when p
    // is destroyed.
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join('|')));
    QCOMPARE(lines.first(), QStringLiteral("zela-batch: calculating the map ..."));
    QVERIFY(lines.at(1).startsWith(QLatin1String("zela-batch: calculating the map, ")));
    QVERIFY(lines.at(1).endsWith(QLatin1String(" s")));
    QVERIFY(lines.last().startsWith(QLatin1String("zela-batch: calculating the map: done in ")));
}

void TestBatchRun::progressQuietWhenQuick()
{
    QStringList lines;
    {
        // Destroyed at once, an hour before its first note is due. Work that was never announced
        // must not be reported as done either, so the list has to stay empty.
        BatchProgress p(QStringLiteral("calculating the map"), std::chrono::hours(1),
                        std::chrono::hours(1), [&](const QString& line) { lines << line; });
    }
    QVERIFY(lines.isEmpty());
}

void TestBatchRun::helpAndVersion()
{
    // -e comes first because the text is compared in English. The first line is compared whole; of
    // the rest just the presence of each option is checked, so descriptions can be reworded
    // without touching this test.
    const Run help = runBatch({"-e", "--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith(QLatin1String("Usage: zela-batch [options] --out RESULT\n")));
    for (const char* option : {"--ref VALENCE=FILE",
                               "--point ENERGY=MAP",
                               "--v-point N",
                               "--lcf-points",
                               "--unused",
                               "--edge E0",
                               "--pre-end DE",
                               "--post-start DE",
                               "--method neq|points",
                               "--background",
                               "--ref-post",
                               "--target-post",
                               "--record",
                               "--hist-valence",
                               "--hist-thickness",
                               "--force",
                               "-e, -j",
                               "--version",
                               "--mask-amount T",
                               "--mask-rfactor T",
                               "--roi X0,Y0,X1,Y1",
                               "--roi-out FILE",
                               "Residual, R-factor, Valence-sigma, E50"})
        QVERIFY2(help.out.contains(QLatin1String(option)), option);

    const Run version = runBatch({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("zela-batch 1.0\n"));
}

void TestBatchRun::offscreenByItself()
{
    // Without a platform and without a display the program still starts, offscreen.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three have to go: the test itself may run with a platform or a display set, and the
    // program would inherit it and never have to choose for itself.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    QTemporaryDir dir;
    const QString out = dir.filePath("r.dat");
    // Status 1 tells that the program got as far as the panel. A mistake on the command line would
    // be 2, and a platform that fails to load would end the process in another way.
    const Run r = runBatch({"-e", "--ref", "2=" + fixture("ref-v2.dat"), "--out", out}, env);
    // One reference and no map: the panel's own verdict, not a crash for want of a display.
    QCOMPARE(r.status, 1);
    QVERIFY(!QFile::exists(out));
}

// Mistakes that the program reports before it calculates. The first rows come from the parser, the
// others need the files: whether they exist, what is in them, and how large the maps are.
void TestBatchRun::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << "zela-batch: Unknown option 'bogus'.";
    QTest::newRow("bad number") << QStringList{"--pre-end", "x"}
                                << "zela-batch: --pre-end: 'x' is not a number";
    QTest::newRow("bad energy") << QStringList{"--edge", "x"}
                                << "zela-batch: --edge: 'x' is no X-ray energy";
    QTest::newRow("no such reference")
        << QStringList{"--ref", "2=" + fixture("nothing.dat")}
        << "zela-batch: no such file '" + fixture("nothing.dat") + "'";
    // Four good maps in front show that the whole list is checked and not the first file alone.
    QTest::newRow("no such map") << (synthetic(4) << "--point"
                                                  << "=" + fixture("nothing.dat"))
                                 << "zela-batch: no such file '" + fixture("nothing.dat") + "'";
    QTest::newRow("target is a folder") << QStringList{"--target", fixture(QString())}
                                        << "zela-batch: '" + fixture(QString()) + "' is not a file";
    // synthetic has two references already; three more make five.
    QStringList five = synthetic(5);
    five << "--ref"
         << "1=" + fixture("ref-v2.dat") << "--ref"
         << "1=" + fixture("ref-v2.dat") << "--ref"
         << "1=" + fixture("ref-v2.dat");
    QTest::newRow("five references") << five << "zela-batch: more than 4 references";
    QStringList nine = synthetic(5);
    for (int k = 1; k <= 4; ++k)
        nine << "--point"
             << "=" + mapFile(k);
    QTest::newRow("nine points") << nine << "zela-batch: more than 8 points";
    // A file that exists and can be read but holds no data, so that it passes the check for
    // existence and is refused by the reader. The messages name the option and its count: two
    // references come before it, hence "--ref 3".
    const QString comment = fixture("comment-only.dat");
    QTest::newRow("no spectrum") << (synthetic(4) << "--ref"
                                                  << "1=" + comment)
                                 << "zela-batch: --ref 3: '" + comment + "' is no spectrum";
    // synthetic already has a --target. The later one replaces it, so the message is about the
    // second file.
    QTest::newRow("no target") << (synthetic(4) << "--target" << comment)
                               << "zela-batch: --target: '" + comment + "' is no spectrum";
    // The energy is typed, so a header without one cannot be the complaint.
    QTest::newRow("no map") << (synthetic(4) << "--point"
                                             << "8400=" + comment)
                            << "zela-batch: --point 5: '" + comment + "' is no map";
    // A file in the other map format carries no energy. Two maps come before it, so it is point 3,
    // and its energy has to be typed on the command line.
    QTest::newRow("2dData without energy")
        << (synthetic(2) << "--point"
                         << "=" + example("map3-8390eV.2dp"))
        << "zela-batch: --point 3: '" + example("map3-8390eV.2dp") +
               "' has no ENERGY header; give ENERGY=MAP";
    // The maps of the synthetic set are 4 x 3; nothing is written.
    QTest::newRow("roi beyond the columns")
        << (synthetic() << "--roi"
                        << "0,0,4,2")
        << "zela-batch: --roi 0,0,4,2: the map has columns 0 to 3 and rows 0 to 2";
    // Here the first corner is the one outside, by its row. The message repeats the corners as
    // they were typed, not in order.
    QTest::newRow("roi beyond the rows")
        << (synthetic() << "--roi"
                        << "3,7,1,1")
        << "zela-batch: --roi 3,7,1,1: the map has columns 0 to 3 and rows 0 to 2";
}

void TestBatchRun::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString out = dir.filePath("r.dat");
    const Run r = runBatch(QStringList{"-e"} + args + QStringList{"--out", out});
    // The program's statuses in these tests: 0 when the files are written, 1 when a calculation is
    // refused or a write fails, 2 when the command line or the files it names are wrong.
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    // Lines of the readers have no such prefix and are left aside. The comparison with a list of
    // one also fails when a second complaint follows the first.
    const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts).filter("zela-batch:");
    QCOMPARE(lines, QStringList{error});
    // Neither an output nor a temporary file may remain.
    QCOMPARE(entries(dir.path()), QStringList());
}

// Any one of the three files is enough to stop the run, also when it is a histogram whose name was
// not typed but derived from the result's.
void TestBatchRun::existingOutputKept_data()
{
    QTest::addColumn<QString>("existing");

    QTest::newRow("result") << "r.dat";
    QTest::newRow("valence histogram") << "r_HGAlpha.dat";
    QTest::newRow("thickness histogram") << "r_HGThick.dat";
}

void TestBatchRun::existingOutputKept()
{
    QFETCH(QString, existing);

    QTemporaryDir dir;
    const QString out = dir.filePath("r.dat");
    {
        // The inner block closes the file, so its bytes are on disk before the program looks at
        // it.
        QFile f(dir.filePath(existing));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier\n");
    }
    const Run r = runBatch(QStringList{"-e"} + synthetic() + QStringList{"--out", out});
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains("zela-batch: '" + dir.filePath(existing) +
                           "' exists; --force replaces it\n"));
    // The two files that were not there have not been made: the set is refused as a whole.
    QCOMPARE(entries(dir.path()), QStringList{existing});
    QCOMPARE(contents(dir.filePath(existing)), QByteArray("earlier\n"));
}

// Each row is one set of options that is given to the program and done by hand in the window.
// Between them they use both methods, both backgrounds, typed and header energies, the LCF fit and
// fixed histogram ranges.
void TestBatchRun::sameAsWindow_data()
{
    QTest::addColumn<QStringList>("args");

    QTest::newRow("non-equivalent, defaults") << synthetic();
    QTest::newRow("all maps, LCF, edge typed")
        << (synthetic() << "--edge"
                        << "8350"
                        << "--lcf-points"
                        << "2,3,4,5"
                        << "--record"
                        << "alpha1,alpha2,alpha3,alpha4,dMut1,dMut2,dMut3,dMut4,Mut0,C1,C2,"
                           "Valence,Total-dMut");
    QTest::newRow("Victoreen, post-edge lines, limits") << (synthetic() << "--background"
                                                                        << "victoreen"
                                                                        << "--ref-post"
                                                                        << "--target-post"
                                                                        << "--pre-end"
                                                                        << "-45"
                                                                        << "--post-start"
                                                                        << "95"
                                                                        << "--record"
                                                                        << "C2,Valence");
    // No target and no LCF points here, so nothing at all may appear on standard output. The
    // energy typed for point 3 differs from its map's header, 8347 against 8348, and that point is
    // also taken out of use.
    QTest::newRow("energies typed, a point unused, histograms")
        << QStringList{"--ref",
                       "2=" + fixture("ref-v2.dat"),
                       "--ref",
                       "3=" + fixture("ref-v3.dat"),
                       "--point",
                       "8330=" + mapFile(1),
                       "--point",
                       "8342=" + mapFile(2),
                       "--point",
                       "8347=" + mapFile(3),
                       "--point",
                       "=" + mapFile(4),
                       "--point",
                       "=" + mapFile(5),
                       "--unused",
                       "3",
                       "--hist-valence",
                       "1.9:3.1:13",
                       "--hist-thickness",
                       "0.4:1.3:10"};
    // The maps are not in the order of their energies: --v-point 3 means the third --point option,
    // which here happens to be map 3, while point 2 is map 5.
    QTest::newRow("three points form") << QStringList{"--ref",     "2=" + fixture("ref-v2.dat"),
                                                      "--ref",     "3=" + fixture("ref-v3.dat"),
                                                      "--target",  fixture("target.dat"),
                                                      "--point",   "=" + mapFile(1),
                                                      "--point",   "=" + mapFile(5),
                                                      "--point",   "=" + mapFile(3),
                                                      "--method",  "points",
                                                      "--v-point", "3"};
    QTest::newRow("least-squares four points form") << (synthetic() << "--method"
                                                                    << "points"
                                                                    << "--v-point"
                                                                    << "3");
    QTest::newRow("example data") << exampleData();
    QTest::newRow("example data, Victoreen, LCF") << (exampleData() << "--background"
                                                                    << "victoreen"
                                                                    << "--lcf-points"
                                                                    << "1,2,3,4,5,6");
    QTest::newRow("example data, four points") << (exampleData() << "--method"
                                                                 << "points"
                                                                 << "--v-point"
                                                                 << "3");
}

void TestBatchRun::sameAsWindow()
{
    QFETCH(QStringList, args);

    QTemporaryDir dir;
    // Two folders, so that both sides can use the same file names and neither finds the other's
    // files in its way.
    QVERIFY(QDir(dir.path()).mkdir("batch"));
    QVERIFY(QDir(dir.path()).mkdir("window"));
    const QString batchOut = dir.filePath("batch/res.dat");
    const QString windowOut = dir.filePath("window/res.dat");

    const Run r = runBatch(QStringList{"-e"} + args + QStringList{"--out", batchOut});
    QVERIFY2(r.status == 0, qPrintable(r.err));

    // The same arguments once more, now parsed in this process to tell analyseInWindow what to do.
    // A mistake of the parser would thus act on both sides alike, which is why parseOptions checks
    // the parser by itself.
    BatchRun::Options o;
    QString error;
    QVERIFY(parse(QStringList{"zela"} + args + QStringList{"--out", windowOut}, o, error));
    FourPs panel;
    panel.show();
    // Clicks and drops go to places in the window, so it has to be on the screen before the first
    // one.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    analyseInWindow(panel, o);
    // A failed check in a helper ends the helper and not this test. Without this the comparison
    // would go on with a panel that is half set up.
    if (QTest::currentTestFailed())
        return;

    // The window's file is checked for existence first, as two missing files would compare equal.
    // The bytes have to agree, header lines included.
    for (const QString name : {"res.dat", "res_HGAlpha.dat", "res_HGThick.dat"}) {
        const QByteArray window = contents(dir.filePath("window/" + name));
        QVERIFY2(window != "<missing>", qPrintable(name));
        QCOMPARE(contents(dir.filePath("batch/" + name)), window);
    }
    QStringList results;
    if (!o.target.isEmpty())
        results << panel.CalcRes->text();
    if (!o.lcfPoints.isEmpty())
        results << panel.LCFRes->text();
    // The target's line comes before the LCF line, each ended by a line break. As the whole output
    // is compared, any other word on standard output fails the test.
    QCOMPARE(r.out, results.isEmpty() ? QString() : results.join('\n') + '\n');
}

// The synthetic maps were made from known shares of the two references, so each pixel can be
// checked against a formula, independently of the window's code.
void TestBatchRun::recoversKnownValences()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("res.dat");
    const Run r =
        runBatch(QStringList{"-e"} + synthetic() +
                 QStringList{"--record", "alpha1,alpha2,Valence,Total-dMut", "--out", out});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The target's valence follows from the shares printed before it: 0.350 x 2 + 0.650 x 3 =
    // 2.650.
    QCOMPARE(r.out,
             QStringLiteral("Result of NEQ ::  0.350 :  0.650, Valence =  2.650, t =  0.900\n"));
    QCOMPARE(entries(dir.path()), (QStringList{"res.dat", "res_HGAlpha.dat", "res_HGThick.dat"}));

    const QList<QMap<QString, double>> rows = readResult(out);
    QCOMPARE(rows.size(), 12);
    for (const QMap<QString, double>& row : rows) {
        const double x = row.value("x");
        const double y = row.value("y");
        // s is the share of the valence 3 reference, from 0 in the first pixel to 1 in the last,
        // (3 + 8) / 11. In pixel 1, 1 it is 5/11: valence 2.45455, alpha1 0.54545, and the amount
        // 0.5 + 0.1 + 0.2 = 0.8.
        const double s = (x + 4 * y) / 11;
        const QString at = QStringLiteral("pixel %1, %2").arg(x).arg(y);
        // Six significant digits are written.
        QVERIFY2(std::abs(row.value("Valence") - (2 + s)) < 1e-5, qPrintable(at));
        QVERIFY2(std::abs(row.value("alpha1") - (1 - s)) < 1e-5, qPrintable(at));
        QVERIFY2(std::abs(row.value("alpha2") - s) < 1e-5, qPrintable(at));
        QVERIFY2(std::abs(row.value("Total-dMut") - (0.5 + 0.1 * x + 0.2 * y)) < 1e-5,
                 qPrintable(at));
    }
}

// Command lines without a mistake whose calculation the panel refuses. The expected text is the
// panel's source text, with its placeholders still in it, because that is the key for looking up
// the translation.
void TestBatchRun::rejectedCalculation_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // source text, with %1 and %2
    QTest::addColumn<QStringList>("numbers");

    // Two references and the linear background need four points.
    QTest::newRow("too few points, English")
        << (QStringList{"-e"} << synthetic(3)) << "Number of selected data sets %1 is less than %2."
        << QStringList{"3", "4"};
    QTest::newRow("too few points, Japanese")
        << synthetic(3) << "Number of selected data sets %1 is less than %2."
        << QStringList{"3", "4"};
    // One energy alone spans no range to fit over, so the panel answers as if none had been
    // selected.
    QTest::newRow("one LCF point")
        << (QStringList{"-e"} << synthetic() << "--lcf-points"
                              << "2")
        << "Energy Range is not selected; select it with the LCF boxes of the energy-point table."
        << QStringList{};
}

void TestBatchRun::rejectedCalculation()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(QStringList, numbers);

    QString expected = message;
    // Without -e the program answers in Japanese. The expected text is taken from the same
    // translation, loaded here but not installed, so this test's own panels keep their language.
    if (!args.contains("-e")) {
        QTranslator japanese;
        QVERIFY(
            japanese.load(QStringLiteral(":zelv_ja_JP"), QCoreApplication::applicationDirPath()));
        expected = japanese.translate("FourPs", qPrintable(message));
        // An entry that is absent gives an empty text, and one left untranslated gives the source.
        // Either would make the Japanese row prove nothing.
        QVERIFY2(!expected.isEmpty() && expected != message, qPrintable(message));
    }
    // Filled in after the translation, since the lookup needs the bare placeholders. Each arg
    // replaces the lowest number left: "3" goes to %1, "4" to %2. The row without numbers stays as
    // it is.
    for (const QString& n : numbers)
        expected = expected.arg(n);

    QTemporaryDir dir;
    const Run r = runBatch(args + QStringList{"--out", dir.filePath("r.dat")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.split('\n').contains(expected), qPrintable(r.err));
    QCOMPARE(entries(dir.path()), QStringList());
}

// A run into an empty folder gives the reference; the run with --force goes where three old files
// lie and has to produce the same bytes.
void TestBatchRun::forceReplaces()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("res.dat");
    QVERIFY(QDir(dir.path()).mkdir("first"));
    const QString first = dir.filePath("first/res.dat");
    QCOMPARE(runBatch(QStringList{"-e"} + synthetic() + QStringList{"--out", first}).status, 0);
    // Both histograms are laid down as well, so a --force that covered the result alone would be
    // noticed.
    for (const char* tag : {"HGAlpha", "HGThick"}) {
        QFile f(histogramFile(out, tag));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier\n");
    }
    {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier\n");
    }

    // --force answers the window's question: nothing is asked or said about the old files.
    const Run r = runBatch(QStringList{"-e"} + synthetic() + QStringList{"--force", "--out", out});
    QCOMPARE(r.status, 0);
    QVERIFY2(!r.err.contains("already there"), qPrintable(r.err));
    for (const char* tag : {"HGAlpha", "HGThick"})
        QCOMPARE(contents(histogramFile(out, tag)), contents(histogramFile(first, tag)));
    QCOMPARE(contents(out), contents(first));
}

// What may stand in the way of an output: something that is no ordinary file, a link that leads
// nowhere, a disk that is full. Blocker says what the test puts in the folder first, as KIND:NAME
// or "old" for three earlier files.
void TestBatchRun::badOutput_data()
{
    QTest::addColumn<QString>("out");     // in the test's folder, or absolute
    QTest::addColumn<QString>("blocker"); // "pipe:NAME", "folder:NAME", "link:NAME", "old"
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("limit"); // bytes a file may take in the run; 0: no limit
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");  // a line of standard error, %1 the folder
    QTest::addColumn<QStringList>("kept"); // the folder afterwards

    // Both placeholders are filled in one call, so the "%1" given as the first argument is put
    // back and not replaced again. What remains is a text whose %1 badOutput fills with the
    // folder, which is not known yet when the rows are made.
    const QString notRegular = "zela-batch: '%1/%2' exists and is not a regular file";
    const QStringList old = {"res.dat", "res_HGAlpha.dat", "res_HGThick.dat"};
    QTest::newRow("standard output")
        << "/dev/stdout"
        << "" << true << 0 << 2 << "zela-batch: '/dev/stdout' exists and is not a regular file"
        << QStringList();
    // Opening a pipe for writing waits until someone reads, so it has to be refused beforehand,
    // with --force as well.
    QTest::newRow("result is a pipe") << "res.dat"
                                      << "pipe:res.dat" << true << 0 << 2
                                      << notRegular.arg("%1", "res.dat") << QStringList{"res.dat"};
    QTest::newRow("histogram is a pipe")
        << "res.dat"
        << "pipe:res_HGThick.dat" << true << 0 << 2 << notRegular.arg("%1", "res_HGThick.dat")
        << QStringList{"res_HGThick.dat"};
    // Without --force, yet the message is not the one about --force: replacing would not be
    // possible for a folder.
    QTest::newRow("result is a folder")
        << "res.dat"
        << "folder:res.dat" << false << 0 << 2 << notRegular.arg("%1", "res.dat")
        << QStringList{"res.dat"};
    QTest::newRow("histogram is a folder")
        << "res.dat"
        << "folder:res_HGAlpha.dat" << true << 0 << 2 << notRegular.arg("%1", "res_HGAlpha.dat")
        << QStringList{"res_HGAlpha.dat"};
    // With --force the link is no usage error. The run goes on and fails when it opens the file,
    // hence status 1, and the link stays.
    QTest::newRow("result behind a dangling link")
        << "res.dat"
        << "link:res.dat" << true << 0 << 1 << "Can't open the file [%1/res.dat]"
        << QStringList{"res.dat"};
    // The link counts as existing although there is nothing behind it.
    QTest::newRow("dangling link, not forced")
        << "res.dat"
        << "link:res.dat" << false << 0 << 2
        << "zela-batch: '%1/res.dat' exists; --force replaces it" << QStringList{"res.dat"};
    // The result fits, the valence histogram of 200 bins does not: the old three stay.
    QTest::newRow("histogram cut short")
        << "res.dat"
        << "old" << true << 1500 << 1 << "Can't write the file [%1/res_HGAlpha.dat]: File too large"
        << old;
    // The suffix of a histogram is the result's. With none, the names end after the tag, without a
    // dot.
    QTest::newRow("name without suffix")
        << "typed"
        << "" << false << 0 << 0 << "" << QStringList{"typed", "typed_HGAlpha", "typed_HGThick"};
}

void TestBatchRun::badOutput()
{
    QFETCH(QString, out);
    QFETCH(QString, blocker);
    QFETCH(bool, force);
    QFETCH(int, limit);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QStringList, kept);

#ifndef Q_OS_UNIX
    QSKIP("needs named pipes, links and file size limits");
#else
    QTemporaryDir dir;
    // Links in the path are resolved once, so the names given to the program, those in its
    // messages and those checked here are spelled alike.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    // The part after the first colon. For "old" and for no blocker it is empty, and the path is
    // then not used.
    const QString blocked = folder + "/" + blocker.section(':', 1);
    QMap<QString, QByteArray> before;
    if (blocker == "old") {
        before = {{"res.dat", "previous result\n"},
                  {"res_HGAlpha.dat", "previous valences\n"},
                  {"res_HGThick.dat", "previous amounts\n"}};
        for (auto i = before.cbegin(); i != before.cend(); ++i) {
            QFile f(dir.filePath(i.key()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(i.value());
        }
    } else if (blocker.startsWith("pipe:")) {
        QCOMPARE(mkfifo(QFile::encodeName(blocked).constData(), 0600), 0);
    } else if (blocker.startsWith("folder:")) {
        QVERIFY(QDir().mkdir(blocked));
    } else if (blocker.startsWith("link:")) {
        // The link points into a folder that does not exist, so writing through it cannot create
        // the file.
        QVERIFY(QFile::link(folder + "/missing/res.dat", blocked));
    }

    // 200 bins make the valence histogram longer than the 1500 bytes of the "cut short" row, while
    // the result of 12 pixels stays below.
    QStringList args = QStringList{"-e"} + synthetic() +
                       QStringList{"--hist-valence", "1:3:200", "--out",
                                   out.startsWith('/') ? out : folder + "/" + out};
    if (force)
        args << "--force";
    // The process is started here and not by runBatch because the limit has to be set on it before
    // its start.
    QProcess p;
    if (limit > 0)
        limitFileSize(p, limit);
    p.start(QStringLiteral(ZELV_BATCH_PATH), args);
    // This wait is also what notices a program that hangs on a pipe: after two minutes the test
    // fails.
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), status);
    if (!message.isEmpty())
        QVERIFY2(err.split('\n').contains(message.arg(folder)), qPrintable(err));
    QCOMPARE(entries(dir.path()), kept);
    // Empty except in the "old" row. There the three files hold different texts, so a file put
    // back under another's name shows up.
    for (auto i = before.cbegin(); i != before.cend(); ++i)
        QCOMPARE(contents(dir.filePath(i.key())), i.value());
    if (blocker.startsWith("pipe:"))
        QVERIFY(!QFileInfo(blocked).isFile());
    // The histogram names would be built beside /dev/stdout, with or without a dot at the end.
    // Neither may have been made.
    if (out.startsWith('/')) {
        for (const char* tag : {"_HGAlpha", "_HGThick"}) {
            QVERIFY(!QFileInfo::exists(out + tag));
            QVERIFY(!QFileInfo::exists(out + tag + "."));
        }
    }
    // One row ends well. Its histogram has a line for each of the 200 bins and two more.
    if (status == 0) {
        QCOMPARE(contents(folder + "/typed_HGAlpha").count('\n'), 202);
        QVERIFY(contents(folder + "/typed").startsWith("# zelv result map V1.0\n"));
    }
#endif
}

// Files that are the same under two roles. Some names are typed, others are derived by the program
// from a result or a prefix, and both kinds have to be compared.
void TestBatchRun::outputsNeverCollide_data()
{
    // %1 the test's folder, which holds a copy of map 1 as map.dat and a link to it.
    QTest::addColumn<QStringList>("outputs");
    // As in badOutput_data, arg puts the "%1" back in, and the folder is filled in by the test.
    QTest::addColumn<QString>("message");

    const QString input = "zela-batch: '%1/%2' is an input; no output is written over it";
    const QString twice = "zela-batch: '%1/%2' is named for two outputs";
    QTest::newRow("HDF5 over an input")
        << QStringList{"--out", "%1/r.dat", "--h5", "%1/map.dat"} << input.arg("%1", "map.dat");
    QTest::newRow("result over an input")
        << QStringList{"--out", "%1/map.dat"} << input.arg("%1", "map.dat");
    // The two names differ but lead to the same file, so comparing names would not be enough. The
    // message shows the name as it was typed.
    QTest::newRow("result over a link to an input")
        << QStringList{"--out", "%1/link.dat"} << input.arg("%1", "link.dat");
    // --tiff takes a prefix: "x" and the recorded valence map give "x_Valence.tif", which is the
    // name typed for --out.
    QTest::newRow("result and a TIFF map")
        << QStringList{"--out", "%1/x_Valence.tif", "--tiff", "%1/x"}
        << twice.arg("%1", "x_Valence.tif");
    QTest::newRow("HDF5 and the result")
        << QStringList{"--out", "%1/r.dat", "--h5", "%1/r.dat"} << twice.arg("%1", "r.dat");
    // The valence histogram of r.dat is r_HGAlpha.dat, a name that appears on the command line
    // only as the HDF5 file.
    QTest::newRow("HDF5 and a histogram")
        << QStringList{"--out", "%1/r.dat", "--h5", "%1/r_HGAlpha.dat"}
        << twice.arg("%1", "r_HGAlpha.dat");
}

// An output never replaces an input, and no file is two outputs: usage errors, nothing
// written, with --force too.
void TestBatchRun::outputsNeverCollide()
{
    QFETCH(QStringList, outputs);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    // A copy, as a program that failed this test would write over it; the fixtures have to stay
    // whole for the other tests.
    QVERIFY(QFile::copy(mapFile(1), folder + "/map.dat"));
    QVERIFY(QFile::link(folder + "/map.dat", folder + "/link.dat"));
    const QByteArray map = contents(folder + "/map.dat");
    QStringList args = QStringList{"-e", "--ref", "2=" + fixture("ref-v2.dat"), "--ref",
                                   "3=" + fixture("ref-v3.dat"), "--point",
                                   "=" + folder + "/map.dat"};
    for (int k = 2; k <= 5; ++k)
        args << "--point" << "=" + mapFile(k);
    // replace and not arg, because the options among these strings have no placeholder to fill.
    for (const QString& o : outputs)
        args << QString(o).replace("%1", folder);
    // --force is given in every row: it permits replacing old outputs, not inputs, and it does not
    // settle which of two outputs gets a name.
    const Run r = runBatch(args + QStringList{"--force"});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err.split('\n', Qt::SkipEmptyParts).filter("zela-batch:"),
             QStringList{message.arg(folder)});
    // The link is still there beside the map, and no other output of the run has been written.
    QCOMPARE(entries(folder), (QStringList{"link.dat", "map.dat"}));
    QCOMPARE(contents(folder + "/map.dat"), map);
}

// Old files and a failing write in their combinations. In the rows with a limit, everything has to
// be as before the run; without one, every old file has to be new.
void TestBatchRun::imagesWithTheResult_data()
{
    QTest::addColumn<bool>("old");   // an earlier set of files in the folder
    QTest::addColumn<int>("limit");  // bytes a file may take in the run; 0: no limit
    QTest::addColumn<int>("status");

    // The synthetic maps are 4 x 3: the text files stay small, the pictures are scaled up to
    // 512 pixels and more, so a limit between the two fails the pictures alone.
    QTest::newRow("picture cut short, old set kept") << true << 5000 << 1;
    QTest::newRow("picture cut short, nothing there") << false << 5000 << 1;
    QTest::newRow("all replaced") << true << 0 << 0;
}

// The result file, its histograms and the images are put in place together: all new or all
// as they were, and no temporary file stays behind, not even one a killed run left.
void TestBatchRun::imagesWithTheResult()
{
    QFETCH(bool, old);
    QFETCH(int, limit);
    QFETCH(int, status);

#ifndef Q_OS_UNIX
    QSKIP("needs file size limits");
#else
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    // The full set for --out, --tiff and --png with the two maps recorded by default. Listed in
    // name order, so that it can be compared with what entries returns.
    const QStringList set = {"res.dat",           "res_HGAlpha.dat",     "res_HGThick.dat",
                             "res_Total-dMut.png", "res_Total-dMut.tif", "res_Valence.png",
                             "res_Valence.tif"};
    QMap<QString, QByteArray> before;
    if (old) {
        for (const QString& name : set) {
            // Each old file holds its own name, so two files exchanged while being put back would
            // be noticed.
            before[name] = "earlier " + name.toUtf8() + "\n";
            QFile f(folder + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before[name]);
        }
    }
    // Temporaries of a run that was killed (its process gone) and of one still running (this
    // test's own process).
    pid_t gone = 4000000;
    // Signal 0 sends nothing and just asks whether the process exists. ESRCH is the one answer
    // that says it does not; a refusal for lack of rights means that it does, and the next number
    // is tried.
    while (::kill(gone, 0) == 0 || errno != ESRCH)
        ++gone;
    // The form is the output's name, the process number, eight hex digits and "tmp". The number in
    // the name is what lets a later run tell an abandoned file from one still being written.
    const QString stale = QStringLiteral("res.dat.%1-0badf00d.tmp").arg(gone);
    // This process lives for the whole run, so its file has to be left alone even though it
    // belongs to an output that the run replaces.
    const QString running =
        QStringLiteral("res_Valence.png.%1-0badf00d.tmp").arg(QCoreApplication::applicationPid());
    for (const QString& name : {stale, running}) {
        QFile f(folder + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QProcess p;
    if (limit > 0)
        limitFileSize(p, limit);
    p.start(QStringLiteral(ZELV_BATCH_PATH),
            QStringList{"-e"} + synthetic() +
                QStringList{"--force", "--out", folder + "/res.dat", "--tiff", folder + "/res",
                            "--png", folder + "/res"});
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // A program that crashed has no meaningful exit code, so this is asked before the code is
    // compared.
    QVERIFY2(p.exitStatus() == QProcess::NormalExit, qPrintable(err));
    QCOMPARE(p.exitCode(), status);
    // The old set or the new one is there, or none if there was none and the run failed. In all
    // rows the running process's temporary stays and the abandoned one is gone, also after a
    // failed run.
    QStringList expected = (old || status == 0) ? set : QStringList();
    expected << running;
    // The temporary's name belongs between the pictures, not at the end where it was appended.
    expected.sort();
    QCOMPARE(entries(folder), expected);
    if (status == 0) {
        for (const QString& name : set)
            QVERIFY2(contents(folder + "/" + name) != before.value(name), qPrintable(name));
        QVERIFY(contents(folder + "/res.dat").startsWith("# zelv result map V1.0\n"));
    } else {
        // The dot in "Can.t" stands for any apostrophe. The file named has to be a picture: the
        // text files fit under the limit.
        QVERIFY2(err.contains(QRegularExpression("Can.t write the file .*png")), qPrintable(err));
        for (auto i = before.cbegin(); i != before.cend(); ++i)
            QCOMPARE(contents(folder + "/" + i.key()), i.value());
    }
#endif
}

void TestBatchRun::parallelRuns_data()
{
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("rounds");

    // One round without --force: in a second one the files of the first would be there, and none
    // of the six could succeed. With --force the rounds repeat, to give the runs other chances to
    // overlap.
    QTest::newRow("without --force") << false << 1;
    QTest::newRow("with --force") << true << 4;
}

void TestBatchRun::parallelRuns()
{
    QFETCH(bool, force);
    QFETCH(int, rounds);

    // Six runs at once on one RESULT, each telling itself apart by what it writes: the
    // recorded map names the run in the column line, and the bins of both histograms.
    const int runs = 6;
    const char* const records[runs] = {"Valence", "Total-dMut", "alpha1", "alpha2", "C1", "C2"};
    QTemporaryDir dir;
    const QString out = dir.filePath("res.dat");
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int k = 0; k < runs; ++k) {
            // Run k records one map and uses 10 + k and 20 + k bins, so each of the three files
            // shows which run wrote it.
            QStringList args = QStringList{"-e"} + synthetic() +
                               QStringList{"--record",
                                           QString::fromLatin1(records[k]),
                                           "--hist-valence",
                                           QStringLiteral("1:3:%1").arg(10 + k),
                                           "--hist-thickness",
                                           QStringLiteral("0:2:%1").arg(20 + k),
                                           "--out",
                                           out};
            if (force)
                args << "--force";
            processes.push_back(std::make_unique<QProcess>());
            // start does not wait, so all six are under way before the first is waited for below.
            processes.back()->start(QStringLiteral(ZELV_BATCH_PATH), args);
        }
        QList<int> statuses;
        QStringList errors;
        for (auto& p : processes) {
            QVERIFY(p->waitForFinished(120000));
            statuses << p->exitCode();
            errors << QString::fromUtf8(p->readAllStandardError());
        }
        // With --force each run replaces what it finds and succeeds; whose files remain is left
        // open. Without it exactly one may put its files in place.
        if (force) {
            QCOMPARE(statuses, QList<int>(runs, 0));
        } else {
            QCOMPARE(statuses.count(0), 1);
            // The others found the files there, at the start or when they put theirs in place.
            for (int k = 0; k < runs; ++k) {
                if (statuses.at(k) != 0)
                    QVERIFY2(errors.at(k).contains("exists"), qPrintable(errors.at(k)));
            }
        }

        // The three files of one run, and nothing else.
        QCOMPARE(entries(dir.path()),
                 (QStringList{"res.dat", "res_HGAlpha.dat", "res_HGThick.dat"}));
        const QList<QByteArray> lines = contents(out).split('\n');
        int k = 0;
        // The column line of the result file names the recorded map, "# x y C1" for run 4. If no
        // run's line is found, k ends at 6 and the next check fails before k is used as an index.
        while (k < runs && !lines.contains("# x y " + QByteArray(records[k])))
            ++k;
        QVERIFY2(k < runs, "no run's column line");
        // The files that lie there have to be those of the run that reported success.
        if (!force)
            QCOMPARE(statuses.at(k), 0);
        // Both histograms have to come from the same run as the result: for k = 2 the bins are 12
        // and 22, so 14 and 24 lines. Files mixed from two runs would give other counts.
        QCOMPARE(contents(dir.filePath("res_HGAlpha.dat")).count('\n'), 10 + k + 2);
        QCOMPARE(contents(dir.filePath("res_HGThick.dat")).count('\n'), 20 + k + 2);
    }
}

// Small energies are read as keV and turned into eV, with a note for the user. The text stored
// afterwards is the one in eV.
void TestBatchRun::parseEnergies_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("energy"); // of the first point
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("eV") << QStringList{"--point", "8342.5=m.dat", "--edge", "8350"} << "8342.5"
                        << "8350" << QStringList{};
    QTest::newRow("point in keV") << QStringList{"--point", "8.3425=m.dat"} << "8342.5"
                                  << "" << QStringList{"--point 1: energy 8.3425 read as keV"};
    QTest::newRow("edge in keV") << QStringList{"--point", "=m.dat", "--edge", "8.35"} << ""
                                 << "8350" << QStringList{"--edge: energy 8.35 read as keV"};
    // The blanks around the number are dropped in the note. The note names the second point, and
    // the first keeps its energy untouched.
    QTest::newRow("second point in keV")
        << QStringList{"--point", "8330=m.dat", "--point", " 8.4 =n.dat"} << "8330"
        << "" << QStringList{"--point 2: energy 8.4 read as keV"};
}

void TestBatchRun::parseEnergies()
{
    QFETCH(QStringList, args);
    QFETCH(QString, energy);
    QFETCH(QString, edge);
    QFETCH(QStringList, notes);

    BatchRun::Options o;
    QString e;
    QVERIFY2(parse(QStringList{"zela-batch"} + args + QStringList{"--out", "r.dat"}, o, e),
             qPrintable(e));
    QCOMPARE(o.points.first().energy, energy);
    QCOMPARE(o.edge, edge);
    // The notes are kept in the options without the program's name; the program puts it in front
    // when it prints them, as readerNotes shows.
    QCOMPARE(o.notes, notes);
}

void TestBatchRun::parseFileBytes()
{
#ifndef Q_OS_LINUX
    QSKIP("files opened by their bytes on Linux only");
#else
    QTemporaryDir dir;
    const ByteNamedFiles latin1(dir.path());
    // A lone byte E9, a letter in Latin-1, is not valid UTF-8, so this name cannot be decoded to
    // text and encoded back.
    const QByteArray name = QFile::encodeName(dir.path()) + "/lat\xe9in.dat";
    QVERIFY(copyFixture("ref-v2.dat", name));
    BatchRun::Options o;
    QString e;
    // One file serves as reference, target and map, as parse looks at the names and not at what is
    // in the files.
    QVERIFY2(BatchRun::parse({"zela-batch", "--ref", "2=" + name, "--target", name, "--point",
                              "8330=" + name, "--out", "r.dat"},
                             o, e),
             qPrintable(e));
    const QString shown = dir.path() + QStringLiteral("/lat\uFFFDin.dat");
    // The stored path has two duties: opening it has to reach the very file, and showing it has to
    // give readable text, with U+FFFD in place of the byte that does not decode.
    for (const QString& path : {o.refs.at(0).file, o.target, o.points.at(0).file}) {
        QCOMPARE(contents(path), contents(fixture("ref-v2.dat")));
        QCOMPARE(InputFile::shown(path), shown);
    }
    QCOMPARE(o.refs.at(0).valence, QStringLiteral("2"));
    QCOMPARE(o.points.at(0).energy, QStringLiteral("8330"));

    // Output files are made by their names: one that is no text is refused.
    QVERIFY(!BatchRun::parse({"zela-batch", "--out", "r\xe9.dat"}, o, e));
    QCOMPARE(e, QStringLiteral("--out: 'r\uFFFD.dat' is not valid in the system's encoding"));
#endif
}

// Notes of the file readers reach standard error without the program's name in front, those about
// the command line with it. The variant's first word says which file is changed, the rest how.
void TestBatchRun::readerNotes_data()
{
    QTest::addColumn<QString>("variant"); // how one file of the synthetic set is changed
    QTest::addColumn<QString>("energy");  // typed for point 1
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines"); // on standard error, %1 the changed file

    QTest::newRow("map header in keV") << "map keV"
                                       << "" << 0 << QStringList{"energies of %1 read as keV"};
    // The reader's note alone does not stop the run. It ends with status 2 because the point then
    // has no energy from anywhere; the next row types one and succeeds.
    QTest::newRow("map header not an energy")
        << "map nan"
        << "" << 2
        << QStringList{"%1: ENERGY nan is no X-ray energy and is not used",
                       "zela-batch: --point 1: '%1' has no ENERGY header; give ENERGY=MAP"};
    QTest::newRow("map header not an energy, typed")
        << "map nan"
        << "8330" << 0 << QStringList{"%1: ENERGY nan is no X-ray energy and is not used"};
    QTest::newRow("typed in keV") << ""
                                  << "8.33" << 0
                                  << QStringList{"zela-batch: --point 1: energy 8.33 read as keV"};
    QTest::newRow("reference in keV") << "reference keV"
                                      << "" << 0 << QStringList{"energies of %1 read as keV"};
    // One absorbance of the reference is nan. The point is left out and counted, and the rest of
    // the spectrum is used.
    QTest::newRow("reference with a bad line")
        << "reference nan"
        << "" << 0 << QStringList{"%1: 1 points without a finite energy and absorbance left out"};
}

void TestBatchRun::readerNotes()
{
    QFETCH(QString, variant);
    QFETCH(QString, energy);
    QFETCH(int, status);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    QString changed;
    QString map1 = mapFile(1);
    QString ref = fixture("ref-v2.dat");
    const QByteArray folder = QFile::encodeName(dir.path());
    if (variant.startsWith("map")) {
        changed = dir.filePath("map1.dat");
        const QByteArray header = variant == "map keV" ? "# ENERGY = 8.33" : "# ENERGY = nan";
        // The replaced text is the header line as the fixture has it. If the fixture changed,
        // nothing would be replaced and the expected note would be missing, so the test would fail
        // rather than pass unnoticed.
        QVERIFY(copyFixture(QFileInfo(map1).fileName(), QFile::encodeName(changed),
                            [&](QByteArray t) { return t.replace("# ENERGY = 8330", header); }));
        map1 = changed;
    } else if (variant.startsWith("reference")) {
        changed = dir.filePath("ref.dat");
        QVERIFY(copyFixture("ref-v2.dat", QFile::encodeName(changed), [&](QByteArray t) {
            return variant == "reference keV" ? spectrumInKeV(t)
                                              : t.replace("\n8202 0.0\n", "\n8202 nan\n");
        }));
        ref = changed;
    }
    // With no energy in the row the last argument is "=" and the path, which takes the header's
    // energy.
    QStringList args = {"-e",
                        "--ref",
                        "2=" + ref,
                        "--ref",
                        "3=" + fixture("ref-v3.dat"),
                        "--point",
                        energy + "=" + map1};
    for (int k = 2; k <= 5; ++k)
        args << "--point"
             << "=" + mapFile(k);
    const Run r = runBatch(args + QStringList{"--out", dir.filePath("res.dat")});
    QCOMPARE(r.status, status);
    const QStringList err = r.err.split('\n');
    for (const QString& line : lines)
        QVERIFY2(err.contains(line.arg(changed)), qPrintable(r.err));
    // Each said once.
    for (const QString& line : lines)
        QCOMPARE(err.count(line.arg(changed)), 1);
    if (status == 0) {
        // The pixels are those of the energies in eV.
        const Run plain =
            runBatch(QStringList{"-e"} + synthetic().mid(6) +
                     QStringList{"--ref", "2=" + fixture("ref-v2.dat"), "--ref",
                                 "3=" + fixture("ref-v3.dat"), "--out", dir.filePath("plain.dat")});
        QCOMPARE(plain.status, 0);
        // From the first blank line on. The header above it may differ, as it can carry what the
        // changed file says; the numbers of the pixels may not. This holds for the reference with
        // one point left out as well.
        auto pixels = [](const QByteArray& text) {
            return text.mid(text.indexOf("\n\n"));
        };
        QCOMPARE(pixels(contents(dir.filePath("res.dat"))),
                 pixels(contents(dir.filePath("plain.dat"))));
    }
}

void TestBatchRun::latin1Names()
{
#ifndef Q_OS_LINUX
    QSKIP("files opened by their bytes on Linux only");
#else
    QTemporaryDir dir;
    const ByteNamedFiles latin1(dir.path());
    const QByteArray folder = QFile::encodeName(dir.path());
    QByteArrayList args = {"-e"};
    // The literals are broken after the escape because f is a hex digit: written in one piece,
    // "\xe9f" would be read as a single escape.
    const QByteArray refs[] = {folder + "/r\xe9"
                                        "f-v2.dat",
                               folder + "/r\xe9"
                                        "f-v3.dat"};
    QVERIFY(copyFixture("ref-v2.dat", refs[0]));
    QVERIFY(copyFixture("ref-v3.dat", refs[1]));
    args << "--ref"
         << "2=" + refs[0] << "--ref"
         << "3=" + refs[1];
    const QByteArray target = folder + "/t\xe4rget.dat";
    QVERIFY(copyFixture("target.dat", target));
    args << "--target" << target;
    for (int k = 1; k <= 5; ++k) {
        const QByteArray map = folder + "/m\xe4p" + QByteArray::number(k) + ".dat";
        QVERIFY(copyFixture(QFileInfo(mapFile(k)).fileName(), map));
        // The typed energy of the first point in front of a name that is no text.
        args << "--point" << (k == 1 ? "8330=" : "=") + map;
    }
    // The result's name is plain text, since output names that are not valid in the encoding are
    // refused.
    const Run r = runBatchBytes(args + QByteArrayList{"--out", folder + "/res.dat"});
    QVERIFY2(r.status == 0, qPrintable(r.err));

    // The same data under ordinary names. Standard output, the valence histogram and the result
    // file have to agree byte for byte, so a name that does not decode may leave no trace in them.
    const Run plain =
        runBatch(QStringList{"-e"} + synthetic() + QStringList{"--out", dir.filePath("p.dat")});
    QCOMPARE(plain.status, 0);
    QCOMPARE(r.out, plain.out);
    QCOMPARE(contents(dir.filePath("res_HGAlpha.dat")), contents(dir.filePath("p_HGAlpha.dat")));
    // The pixel lines are the same; the header lines are those of the first map either way.
    QCOMPARE(contents(dir.filePath("res.dat")), contents(dir.filePath("p.dat")));

    // A missing one is named as well as it decodes.
    const Run missing =
        runBatchBytes({"-e", "--ref", "2=" + folder + "/n\xe9.dat", "--out", folder + "/r2.dat"});
    QCOMPARE(missing.status, 2);
    QVERIFY2(missing.err.contains("zela-batch: no such file '" + dir.path() +
                                  QStringLiteral("/n\uFFFD.dat'")),
             qPrintable(missing.err));
#endif
}

namespace {

// The worked example of the README, on the example data.
QStringList readmeArguments(const QString& out)
{
    // The complete argument list, with the language in front and the result at the end, so callers
    // pass it to runBatch as it is.
    QStringList args = {"-e",
                        "--ref",
                        "2=" + example("ref-valence2-9809.dat"),
                        "--ref",
                        "3=" + example("ref-valence3.dat"),
                        "--target",
                        example("target.dat"),
                        "--edge",
                        "8350"};
    const QStringList maps = {"map1-8313eV.dat",   "map2-8381eV.dat", "map3-8390eV.dat",
                              "map4-8404.5eV.dat", "map5-8460eV.dat", "map6-8475eV.dat"};
    for (const QString& m : maps)
        args << "--point"
             << "=" + example(m);
    return args << "--out" << out;
}

// Two tests expect this line, and both compare it with all that the program prints on standard
// output.
const QString ReadmeResult =
    QStringLiteral("Result of NEQ ::  0.350 :  0.650, Valence =  2.650, t =  0.799\n");

} // namespace

// The made example comes with a file of the valences it was made from, and the map calculated from
// it has to come close to them.
void TestBatchRun::readmeExample()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("sample.dat");
    const Run r = runBatch(readmeArguments(out));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out, ReadmeResult);

    QMap<QPair<int, int>, double> truth;
    QFile f(example("truth-valence.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!f.atEnd()) {
        const QStringList items = QString::fromUtf8(f.readLine()).simplified().split(' ');
        // A line is "x y valence"; comments and lines with another number of items are passed
        // over.
        if (items.size() == 3 && !items.at(0).startsWith('#'))
            truth.insert({items.at(0).toInt(), items.at(1).toInt()}, items.at(2).toDouble());
    }
    const QList<QMap<QString, double>> rows = readResult(out);
    QCOMPARE(rows.size(), 64 * 64);
    // Pixels are the keys, so a pixel listed twice would make the count too small. With both sizes
    // at 4096 each row of the result has its true value.
    QCOMPARE(truth.size(), 64 * 64);
    double sum = 0;
    for (const QMap<QString, double>& row : rows) {
        const double d =
            row.value("Valence") - truth.value({int(row.value("x")), int(row.value("y"))});
        sum += d * d;
    }
    // The root mean square over all pixels, so a single one may be further off. A pixel without a
    // number would make the sum NaN, the comparison false and the test fail.
    QVERIFY(std::sqrt(sum / rows.size()) < 0.03);
}

// Standard output carries the result line alone, also with every debug line let through: a
// map read says nothing of its size on either stream.
void TestBatchRun::onlyWhatIsAsked()
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Turns on the debug lines of every logging category, which would otherwise be hidden and
    // prove nothing.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    const Run r = runBatch(readmeArguments(dir.filePath("sample.dat")), env);
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out, ReadmeResult);
    // The option lets ^ and $ match at each line; without it the pattern would have to fit the
    // whole of standard error.
    const QRegularExpression size(QStringLiteral("^size \\d+ \\d+$"),
                                  QRegularExpression::MultilineOption);
    QVERIFY2(!r.err.contains(size), qPrintable(r.err));
}

// A map may be calculated on several threads, and the number of them must not show in the files,
// not even in the last digit.
void TestBatchRun::threadsGiveTheSameFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QSize>("size"); // of made maps; empty: the arguments name the maps

    QTest::newRow("example data") << exampleData() << QSize();
    QTest::newRow("example data, four points") << (exampleData() << "--method"
                                                                 << "points"
                                                                 << "--v-point"
                                                                 << "3")
                                               << QSize();
    // Odd sizes, so that blocks of rows end anywhere.
    const QStringList refs = {"--ref", "2=" + fixture("ref-v2.dat"), "--ref",
                              "3=" + fixture("ref-v3.dat")};
    // Larger than the example's 64 x 64 and not a multiple of any small block. The test makes the
    // maps and appends them, so these rows give references and settings only.
    QTest::newRow("257 x 131, linear") << refs << QSize(257, 131);
    QTest::newRow("257 x 131, Victoreen")
        << (refs + QStringList{"--background", "victoreen"}) << QSize(257, 131);
}

void TestBatchRun::threadsGiveTheSameFiles()
{
    QFETCH(QStringList, args);
    QFETCH(QSize, size);

    QTemporaryDir dir;
    // QSize() is empty, so the example rows skip this and keep the maps their arguments name.
    if (!size.isEmpty()) {
        // Text maps of intensities whose absorbance varies over the map, with a little noise.
        for (int k = 0; k < 5; ++k) {
            const QString path = dir.filePath(QStringLiteral("map%1.dat").arg(k));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray text = "# X-NUM " + QByteArray::number(size.width()) + "\n# Y-NUM " +
                              QByteArray::number(size.height()) +
                              "\n# ENERGY = " + QByteArray::number(PointEnergies[k]) + "\n";
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    // Rises with the energy and along both axes: for k = 2, x = 100, y = 50 it is
                    // 0.3 + 0.3 + 0.1 + 0.1 = 0.8. The last term runs from -0.0048 to 0.0048 and
                    // comes from the pixel's place and not from a random number, so a failure can
                    // be repeated.
                    const double mu = 0.3 + 0.15 * k + 0.001 * x + 0.002 * y +
                                      1e-4 * (((x * 7919 + y * 104729 + k * 31) % 97) - 48);
                    // The columns are x, y, the intensity behind the sample and the one before it.
                    // The logarithm of their ratio gives mu back: 1000 exp(-0.8) is about 449.3,
                    // and ln(1000 / 449.3) is 0.8.
                    text += QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' +
                            QByteArray::number(1000 * std::exp(-mu), 'g', 12) + " 1000\n";
                }
            }
            f.write(text);
            args << "--point"
                 << "=" + path;
        }
    }
    const QStringList names = {"res.dat", "res_HGAlpha.dat", "res_HGThick.dat"};
    QList<QByteArray> first;
    // One thread has to come first: its files are the reference that the others are compared with.
    for (const int threads : {1, 6, 16}) {
        const QString folder = dir.filePath(QStringLiteral("t%1").arg(threads));
        QVERIFY(QDir().mkpath(folder));
        const Run r = runBatch(QStringList{"-e", "--threads", QString::number(threads)} + args +
                               QStringList{"--out", folder + "/res.dat"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        for (int n = 0; n < names.size(); ++n) {
            const QByteArray bytes = contents(folder + "/" + names.at(n));
            // Without this, a file missing from every run would pass as equal.
            QVERIFY(bytes != "<missing>");
            if (threads == 1)
                first << bytes;
            else
                QVERIFY2(bytes == first.at(n), qPrintable(names.at(n)));
        }
    }
    // Guards against files that agree because hardly anything is in them.
    QVERIFY(first.at(0).count('\n') > 10);
}

// The column sigma says whether the method gives a standard error for the valence at each pixel.
void TestBatchRun::qualityMapsRecorded_data()
{
    QTest::addColumn<QStringList>("method");
    QTest::addColumn<bool>("sigma"); // a standard error of the valence

    QTest::newRow("non-equivalent") << QStringList() << true;
    QTest::newRow("victoreen") << QStringList{"--background", "victoreen"} << true;
    QTest::newRow("four points") << QStringList{"--method", "points", "--v-point", "3"} << false;
}

void TestBatchRun::qualityMapsRecorded()
{
    QFETCH(QStringList, method);
    QFETCH(bool, sigma);

    QTemporaryDir dir;
    const QString out = dir.filePath("res.dat");
    const QStringList quality = {"Residual", "R-factor", "Valence-sigma", "E50"};
    // The same maps go out three ways at once: as columns of the result file, as one TIFF each and
    // together in HDF5. The pictures and the HDF5 file are checked for existence, the numbers in
    // the result file.
    const Run r = runBatch(QStringList{"-e"} + exampleData() + method +
                           QStringList{"--record", "Valence," + quality.join(','), "--out", out,
                                       "--tiff", dir.filePath("m"), "--h5", dir.filePath("m.h5")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    for (const QString& name : quality)
        QVERIFY2(QFileInfo::exists(dir.filePath("m_" + name + ".tif")), qPrintable(name));
    QVERIFY(QFileInfo::exists(dir.filePath("m.h5")));
    if (!method.isEmpty() && method.first() == "--method")
        return; // the four points layout of the result file has no further columns

    const QList<QMap<QString, double>> rows = readResult(out);
    QCOMPARE(rows.size(), 64 * 64);
    for (const QMap<QString, double>& row : rows) {
        for (const QString& name : quality)
            QVERIFY2(row.contains(name), qPrintable(name));
        // Small residuals of a fit that describes the maps; the edge between the first
        // two energies, 8313 and 8381 eV.
        QVERIFY(row.value("Residual") > 0 && row.value("Residual") < 0.05);
        QVERIFY(row.value("R-factor") > 0 && row.value("R-factor") < 1e-3);
        QCOMPARE(std::isfinite(row.value("Valence-sigma")), sigma);
        QVERIFY(row.value("Valence-sigma") > 0 && row.value("Valence-sigma") < 0.5);
        // The edge is typed as 8350 eV, and the maps have no energy between these two, so no
        // narrower bounds are set.
        QVERIFY(row.value("E50") > 8313 && row.value("E50") < 8381);
    }
}

// A pixel is left out when either condition asks for it, so the third row also tests that the two
// do not need to agree.
void TestBatchRun::masks_data()
{
    QTest::addColumn<bool>("byAmount");
    QTest::addColumn<bool>("byRFactor");

    QTest::newRow("--mask-amount") << true << false;
    QTest::newRow("--mask-rfactor") << false << true;
    QTest::newRow("both") << true << true;
}

void TestBatchRun::masks()
{
    QFETCH(bool, byAmount);
    QFETCH(bool, byRFactor);

    QTemporaryDir dir;
    const QStringList record = {"--record", "Valence,Total-dMut,R-factor"};
    // A run without a mask comes first: it gives the thresholds, and afterwards the values that
    // pixels left unmasked have to keep.
    const QString plainOut = dir.filePath("plain.dat");
    const Run plain =
        runBatch(QStringList{"-e"} + exampleData() + record + QStringList{"--out", plainOut});
    QVERIFY2(plain.status == 0, qPrintable(plain.err));
    QVERIFY(!plain.err.contains("masked"));
    const QList<QMap<QString, double>> plainRows = readResult(plainOut);
    QCOMPARE(plainRows.size(), 64 * 64);

    // Thresholds that leave out about half the pixels, and a tenth.
    std::vector<double> amounts;
    std::vector<double> rfactors;
    for (const QMap<QString, double>& row : plainRows) {
        amounts.push_back(row.value("Total-dMut"));
        rfactors.push_back(row.value("R-factor"));
    }
    std::sort(amounts.begin(), amounts.end());
    std::sort(rfactors.begin(), rfactors.end());
    // With 4096 sorted values this is entry 2048, so at most 2048 pixels lie below it. The
    // R-factor's is entry 3686, which leaves at most 409 above. Taking thresholds from the data
    // keeps some pixels on each side.
    const double amountBelow = amounts[amounts.size() / 2];
    const double rfactorAbove = rfactors[rfactors.size() * 9 / 10];
    QStringList args = QStringList{"-e"} + exampleData() + record;
    // Written with 17 digits, so that the program compares with exactly the number used here.
    if (byAmount)
        args << "--mask-amount" << QString::number(amountBelow, 'g', 17);
    if (byRFactor)
        args << "--mask-rfactor" << QString::number(rfactorAbove, 'g', 17);
    const QString out = dir.filePath("masked.dat");
    const Run r = runBatch(args + QStringList{"--out", out});
    QVERIFY2(r.status == 0, qPrintable(r.err));

    const QList<QMap<QString, double>> rows = readResult(out);
    QCOMPARE(rows.size(), plainRows.size());
    int masked = 0;
    for (int k = 0; k < rows.size(); ++k) {
        const QMap<QString, double>& p = plainRows.at(k);
        // The file's numbers have six digits: the thresholds are exact, the file's R-factor
        // may be rounded across it.
        const bool out = (byAmount && p.value("Total-dMut") < amountBelow) ||
                         (byRFactor && p.value("R-factor") > rfactorAbove);
        // Pixels within a hundred-thousandth of a threshold may fall on either side, and their
        // state is not compared. They still count in masked, and their values are checked like the
        // others.
        const bool borderline =
            (byAmount && std::abs(p.value("Total-dMut") - amountBelow) < 1e-5 * amountBelow) ||
            (byRFactor && std::abs(p.value("R-factor") - rfactorAbove) < 1e-5 * rfactorAbove);
        const QMap<QString, double>& m = rows.at(k);
        QCOMPARE(m.value("x"), p.value("x"));
        QCOMPARE(m.value("y"), p.value("y"));
        // A masked pixel keeps its line and its x and y, so the table stays complete. All recorded
        // maps are NaN there, not just the one the threshold looks at.
        const bool isMasked = std::isnan(m.value("Valence"));
        masked += isMasked;
        if (!borderline)
            QCOMPARE(isMasked, out);
        for (const char* name : {"Valence", "Total-dMut", "R-factor"}) {
            if (isMasked)
                QVERIFY(std::isnan(m.value(name)));
            else
                QCOMPARE(m.value(name), p.value(name));
        }
    }
    // If nothing or everything were masked, the loop above would have tested one branch alone.
    QVERIFY(masked > 0 && masked < rows.size());
    QVERIFY2(r.err.split('\n').contains(QStringLiteral("%1 pixels masked").arg(masked)),
             qPrintable(r.err));
    // The histograms count the others only.
    for (const char* tag : {"HGAlpha", "HGThick"}) {
        QFile f(histogramFile(out, tag));
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        int counted = 0;
        while (!f.atEnd()) {
            const QStringList items = QString::fromUtf8(f.readLine()).simplified().split(' ');
            // The count is the last item of a line. A header line ends in a word, which toInt
            // turns into 0, so it adds nothing.
            counted += items.last().toInt();
        }
        // The bins have to add up to exactly the unmasked pixels: none is lost at the ends of the
        // automatic range, and no masked one is counted.
        QCOMPARE(counted, rows.size() - masked);
    }
}

void TestBatchRun::region()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("res.dat");
    const QString csv = dir.filePath("region.csv");
    // The corners are given with the larger one first; the program has to put them in order, as
    // the line it prints shows.
    const QStringList args = QStringList{"-e"} + exampleData() +
                             QStringList{"--roi", "29,39,10,20", "--roi-out", csv, "--out", out};
    const Run r = runBatch(args);
    QVERIFY2(r.status == 0, qPrintable(r.err));

    // The line after the target's: the cells' count, the mean and deviation of the valence and
    // the amount, here against the result file's numbers.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // Both corners belong to the region: 10 to 29 and 20 to 39 are 20 columns and 20 rows, 400
    // pixels.
    const QRegularExpression form(QStringLiteral(
        "^Region \\(10, 20\\)–\\(29, 39\\): 400 pixels, valence ([0-9.]+) ± ([0-9.]+), "
        "amount ([0-9.]+) ± ([0-9.]+)$"));
    const QRegularExpressionMatch match = form.match(lines.at(1));
    QVERIFY2(match.hasMatch(), qPrintable(lines.at(1)));
    std::vector<double> valences;
    std::vector<double> amounts;
    // The same cells picked from the result file by their coordinates, so the printed means are
    // checked against what the run wrote.
    for (const QMap<QString, double>& row : readResult(out)) {
        if (row.value("x") >= 10 && row.value("x") <= 29 && row.value("y") >= 20 &&
            row.value("y") <= 39) {
            valences.push_back(row.value("Valence"));
            amounts.push_back(row.value("Total-dMut"));
        }
    }
    QCOMPARE(int(valences.size()), 400);
    auto meanAndSd = [](const std::vector<double>& v, double& mean, double& sd) {
        mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
        double s = 0;
        for (double x : v)
            s += (x - mean) * (x - mean);
        // The deviation of a sample, divided by n - 1 = 399.
        sd = std::sqrt(s / double(v.size() - 1));
    };
    double mean = 0;
    double sd = 0;
    meanAndSd(valences, mean, sd);
    // The tolerance takes in the rounding of the printed numbers and of the six digits in the
    // result file.
    QVERIFY(std::abs(match.captured(1).toDouble() - mean) < 1.5e-3);
    QVERIFY(std::abs(match.captured(2).toDouble() - sd) < 1.5e-3);
    meanAndSd(amounts, mean, sd);
    QVERIFY(std::abs(match.captured(3).toDouble() - mean) < 1.5e-3);
    QVERIFY(std::abs(match.captured(4).toDouble() - sd) < 1.5e-3);

    // The spectrum: at each point's energy the mean absorbance of the region's cells in its
    // map, and the fit of it.
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList csvLines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // takeFirst removes the header line, so line k then belongs to map k in the order of the
    // --point options.
    QCOMPARE(csvLines.takeFirst(), QStringLiteral("energy,mean absorbance,fitted"));
    const QStringList maps = {"map1-8313eV.dat",   "map2-8381eV.dat", "map3-8390eV.dat",
                              "map4-8404.5eV.dat", "map5-8460eV.dat", "map6-8475eV.dat"};
    QCOMPARE(csvLines.size(), maps.size());
    for (int k = 0; k < maps.size(); ++k) {
        A2DData map;
        QVERIFY(map.readMapFile(example(maps.at(k))));
        double sum = 0;
        for (int y = 20; y <= 39; ++y) {
            for (int x = 10; x <= 29; ++x)
                sum += map.muT(x + y * map.width);
        }
        const QStringList items = csvLines.at(k).split(',');
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).toDouble(), map.headerEnergy);
        // The measured mean is written with many digits, hence the narrow bound. The third column
        // is the fit, which has to come near the measurement but cannot equal it.
        QVERIFY(std::abs(items.at(1).toDouble() - sum / 400) < 1e-10);
        QVERIFY(std::abs(items.at(2).toDouble() - sum / 400) < 0.01);
    }

    // The spectrum file is an output like the others: kept unless --force.
    const Run again = runBatch(args + QStringList{"--force"});
    QCOMPARE(again.status, 0);
    // The result and the histograms are removed so that the CSV file is the only one left to stop
    // the next run. With them in place the refusal could not be put down to it.
    for (const QString& path : QStringList{out} + ResultFile::histogramPaths(out))
        QVERIFY(QFile::remove(path));
    const Run kept = runBatch(args);
    QCOMPARE(kept.status, 2);
    QVERIFY(kept.err.contains("zela-batch: '" + csv + "' exists; --force replaces it\n"));
}

// The test drives real widgets, so it needs the QApplication that this macro makes, and a platform
// to show the panel on.
QTEST_MAIN(TestBatchRun)
#include "tst_batchrun.moc"
