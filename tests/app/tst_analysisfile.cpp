// The analysis as a .zela file between the window and zela-batch: the same session gives the
// same result and histogram files from the window's Write and from zela-batch --session; the
// window's File menu saves and opens it; the command line's options replace the session's.
#include "app/body.h"
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "panel/stackimportdialog.h"
#include "plot/dispmbase.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"
#include "session/analysissession.h"

#include "tests/app/batchprocess.h"
#include "tests/app/mainwindow.h"
#include "tests/app/stackwindow.h"
#include "tests/useractions.h"

#include <hdf5.h>
#include <tiffio.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The order matters: the two references, the target, then the maps by rising energy.
// exampleArguments takes the maps from index 3 on, and outputsTellWhereTheyCameFrom expects the
// input lines in this order.
const char* const DataFiles[] = {"ref-valence2-9809.dat", "ref-valence3.dat", "target.dat",
                                 "map1-8313eV.2dp",       "map2-8381eV.2dp",  "map3-8390eV.2dp",
                                 "map4-8404.5eV.2dp",     "map5-8460eV.2dp",  "map6-8475eV.2dp"};

// An unreadable file and an empty one both give an empty array, so two missing files would compare
// equal. windowAndBatchWriteTheSameBytes therefore checks for bytes before it compares.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The example data copied into dir/data, so that the session names them relative to itself.
QStringList exampleArguments(const QDir& dir)
{
    const QDir examples(QStringLiteral(ZELV_EXAMPLES_DIR "/data"));
    dir.mkpath(QStringLiteral("data"));
    // QFile::copy leaves an existing target as it is, so a second call on the same folder would
    // keep the files already there.
    for (const char* name : DataFiles)
        QFile::copy(examples.filePath(QLatin1String(name)),
                    dir.filePath(QStringLiteral("data/") + QLatin1String(name)));
    auto data = [&dir](const char* name) {
        return dir.filePath(QStringLiteral("data/") + QLatin1String(name));
    };
    // The tests cut this list by index: 0 is -e, 1 to 4 are the two references, 5 and 6 the
    // target, and 7 to 18 the six points as pairs of --point and value. A change of order or
    // number here must be followed in commandLineReplacesTheSession and in the slices for the map
    // LCF.
    QStringList args = {QStringLiteral("-e"), QStringLiteral("--ref"),
                        "2=" + data("ref-valence2-9809.dat"), QStringLiteral("--ref"),
                        "3=" + data("ref-valence3.dat"), QStringLiteral("--target"),
                        data("target.dat")};
    // Entry i goes with DataFiles[3 + i]: i = 3 gives "8404.5=" and the path of map4-8404.5eV.2dp.
    // The energies are text, so they reach the command line just as written here.
    const char* energies[] = {"8313", "8381", "8390", "8404.5", "8460", "8475"};
    for (int i = 0; i < 6; ++i)
        args << QStringLiteral("--point") << QLatin1String(energies[i]) + '=' + data(DataFiles[3 + i]);
    return args;
}

using Window = MainWindow;

// The window shown, with the analysis of path opened.
bool openShown(Window& w, const QString& path)
{
    // The analysis is opened only once the window is exposed. False means either that the window
    // did not appear or that openAnalysis failed.
    w.body->show();
    return QTest::qWaitForWindowExposed(w.body.get()) && w.body->openAnalysis(path);
}

// Closes the next message box, keeping its text.
void closeNextMessageBox(QString* text)
{
    // Call this before the step that raises the box: a modal box holds up its caller, and the
    // timer fires in the box's own event loop. It fires once, after 50 ms, so text must live until
    // then; with no message box active at that moment, text stays as it was.
    QTimer::singleShot(50, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        *text = box->text();
        box->accept();
    });
}

} // namespace

// QtTest calls initTestCase first, then the other slots in the order declared, and runs a test
// once for each row of its _data slot. Tests that write files make their own temporary folder, so
// none needs what another one left.
class TestAnalysisFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowAndBatchWriteTheSameBytes_data();
    void windowAndBatchWriteTheSameBytes();
    void windowSavesWhatItOpens();
    void windowStackSessionInBatch_data();
    void windowStackSessionInBatch();
    void newerFormatRefusedByTheWindow();
    void fileMenu();
    void commandLineReplacesTheSession();
    void optionsKeptInTheSession_data();
    void optionsKeptInTheSession();
    void windowKeepsWhatItHasNoFieldsFor_data();
    void windowKeepsWhatItHasNoFieldsFor();
    void inputComesFromTheSession();
    void batchNamesMissingFiles();
    void outputsTellWhereTheyCameFrom();
};

void TestAnalysisFile::initTestCase()
{
    // Test mode moves the writable places of QStandardPaths away from the user's own, and the
    // cleared settings keep values stored by an earlier run out of the windows.
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
}

void TestAnalysisFile::windowAndBatchWriteTheSameBytes_data()
{
    // A row's options are given only to the run that saves the session. The window and the second
    // zela-batch run get them from the session alone, so an option lost there would show as a
    // difference in the files.
    QTest::addColumn<QStringList>("options");
    QTest::newRow("non-equivalent")
        << QStringList{"--lcf-points", "2,3,4", "--record", "Valence,Total-dMut,R-factor"};
    QTest::newRow("Victoreen, typed histogram, mask")
        << QStringList{"--background", "victoreen", "--hist-valence", "1:4:31", "--mask-amount",
                       "0.3", "--record", "Valence,E50,alpha1"};
    QTest::newRow("four points, unused point, edge")
        << QStringList{"--method", "points", "--v-point", "3", "--unused", "5", "--edge",
                       "8346", "--post-start", "90"};
}

void TestAnalysisFile::windowAndBatchWriteTheSameBytes()
{
    QFETCH(QStringList, options);
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString session = dir.filePath(QStringLiteral("a.zela"));
    // One run both writes the result and saves the session. Because --out is given here, the
    // session names window.dat as its output, and the window's Write later goes there without a
    // file being chosen.
    const Run saved = runBatch(exampleArguments(dir) + options +
                               QStringList{"--out", dir.filePath("window.dat"), "--save-session",
                                           session});
    // Zero also rules out a crash and a timeout, since finishRun leaves the status at -1 for both.
    QCOMPARE(saved.status, 0);
    // With --out zela-batch also ran it; the window writes the files anew.
    for (const char* suffix : {".dat", "_HGAlpha.dat", "_HGThick.dat"})
        QVERIFY(QFile::remove(dir.filePath("window" + QLatin1String(suffix))));
    // Below the session, its files are named relative to it.
    QVERIFY(contents(session).contains("\"data/ref-valence3.dat\""));

    Window w;
    w.body->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));
    QVERIFY(w.body->openAnalysis(session));
    UserActions::click(w.panel()->WriteB);
    QVERIFY(QFile::exists(dir.filePath("window.dat")));

    // The --out given here takes the place of the session's window.dat, so the files the window
    // wrote stay as they are for the comparison.
    const Run batch =
        runBatch({"-e", "--session", session, "--out", dir.filePath("batch.dat")});
    QVERIFY2(batch.status == 0, qPrintable(batch.err));
    for (const char* suffix : {".dat", "_HGAlpha.dat", "_HGThick.dat"}) {
        const QByteArray a = contents(dir.filePath("window" + QLatin1String(suffix)));
        QVERIFY(!a.isEmpty());
        QVERIFY2(a == contents(dir.filePath("batch" + QLatin1String(suffix))), suffix);
    }
}

// Two kinds of check: the window's own file, opened and saved by a second window, must come back
// byte for byte, while the file from zela-batch is compared with the window's by its references
// and point files only.
void TestAnalysisFile::windowSavesWhatItOpens()
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString first = dir.filePath(QStringLiteral("a.zela"));
    QCOMPARE(runBatch(exampleArguments(dir) + QStringList{"--save-session", first}).status, 0);

    Window w;
    QVERIFY(w.body->openAnalysis(first));
    QCOMPARE(w.body->analysisFile(), first);
    QCOMPARE(w.panel()->refRow(1)->ui().Valence->text(), QStringLiteral("3"));
    QVERIFY(w.panel()->spectrum(1)->valid);
    // Index 5 is the sixth and last map of the example data, so the whole list of points has
    // arrived.
    QVERIFY(w.panel()->energyPoint(5)->loaded);
    const QString second = dir.filePath(QStringLiteral("b.zela"));
    const QString third = dir.filePath(QStringLiteral("c.zela"));
    QVERIFY(w.body->saveAnalysisAs(second));
    QCOMPARE(w.body->analysisFile(), second);

    // A fresh window has nothing but b.zela to save from. Both files lie in the same folder, so
    // data files named relative to the session read the same in each.
    Window again;
    QVERIFY(again.body->openAnalysis(second));
    QVERIFY(again.body->saveAnalysisAs(third));
    QCOMPARE(contents(third), contents(second));
    AnalysisSession a;
    AnalysisSession b;
    QString error;
    // The loops below run over what the command line gave; rows that the window's file might hold
    // beyond those are not compared.
    QVERIFY(AnalysisSession::open(first, a, error) && AnalysisSession::open(second, b, error));
    // The window's analysis holds what the command line gave.
    for (int i = 0; i < a.references.size(); ++i)
        QCOMPARE(b.references.at(i), a.references.at(i));
    // Of a point only its file is compared, not its other fields.
    for (int i = 0; i < a.points.size(); ++i)
        QCOMPARE(b.points.at(i).file, a.points.at(i).file);
}

void TestAnalysisFile::windowStackSessionInBatch_data()
{
    // The object name of the method's radio button, which the test passes to findChild.
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("wholeStack");
    // Every frame in the fit; the four points method takes the frames the points show.
    QTest::newRow("non-equivalent") << "TypeNonEquiv" << true;
    QTest::newRow("map LCF") << "TypeLcfMap" << true;
    QTest::newRow("four points") << "radioButton" << false;
}

// A stack imported in the window, saved as a session: zela-batch --session writes the window's
// files, and the window opening the session again writes them too.
void TestAnalysisFile::windowStackSessionInBatch()
{
    QFETCH(QString, method);
    QFETCH(bool, wholeStack);
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    // Thirty by eighteen pixels with sixty frames. The share of valence 3 runs from 0 at pixel (0,
    // 0) to (29 + 3 * 17) / (29 + 3 * 17) = 1 at (29, 17), so the image spans the whole range
    // between the two references.
    const QString tif = stackwindow::write(dir.path(), 30, 18);
    QVERIFY(!tif.isEmpty());

    Window w;
    w.body->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));
    FourPs* panel = w.panel();
    stackwindow::showWithReferences(*panel);
    UserActions::click(panel->findChild<QRadioButton*>(method));
    // zela-batch fits no target with the map LCF.
    if (method == QLatin1String("TypeLcfMap"))
        UserActions::click(panel->TargetFile->ui().ClearB);
    UserActions::dropFile(panel->FourPsFiles, tif);
    StackImportDialog* dialog = panel->stackImportDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The dialog is accepted as it opens, so the stack comes in with the dialog's own defaults.
    UserActions::click(dialog->Buttons->button(QDialogButtonBox::Ok));
    QCOMPARE(panel->fitsWholeStack(), wholeStack);
    // The fit can go on after the import has returned. QTRY_VERIFY keeps the event loop running
    // until none is pending, so that the files written below come from a finished fit.
    QTRY_VERIFY(!panel->stackFitPending());
    QStringList shown;
    // Counts the leading points that hold a frame and stops at the first that does not. The
    // energies are kept to check that the reopened session shows the same frames in the same
    // places.
    for (int j = 0; j < FourPs::PointCount && panel->holdsStackFrame(j); ++j)
        shown << panel->energyPoint(j)->Energy->text();
    QVERIFY(!shown.isEmpty());

    const QString result = dir.filePath("window.dat");
    // Emitting the dialog's signal stands for the user choosing a file. It has to come before the
    // session is saved: the second window writes to window.dat without choosing a file, so the
    // name must be in the session.
    emit panel->SaveFSelect->fileDialog()->fileSelected(result);
    const QString session = dir.filePath(QStringLiteral("a.zela"));
    QVERIFY(w.body->saveAnalysisAs(session));
    UserActions::click(panel->WriteB);
    const QStringList suffixes{".dat", "_HGAlpha.dat", "_HGThick.dat"};
    // Held in memory because the files themselves are removed below and written again by the
    // second window.
    QList<QByteArray> written;
    for (const QString& suffix : suffixes)
        written << contents(dir.filePath("window" + suffix));
    QVERIFY(!written.first().isEmpty());

    const Run batch = runBatch({"-e", "--session", session, "--out", dir.filePath("batch.dat")});
    QVERIFY2(batch.status == 0, qPrintable(batch.err));
    for (int i = 0; i < suffixes.size(); ++i)
        QVERIFY2(written.at(i) == contents(dir.filePath("batch" + suffixes.at(i))),
                 qPrintable(suffixes.at(i)));

    // Opened again: the same frames shown, the same fit, the same files.
    for (const QString& suffix : suffixes)
        QVERIFY(QFile::remove(dir.filePath("window" + suffix)));
    Window again;
    again.body->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.body.get()));
    FourPs* reopened = again.panel();
    QVERIFY(again.body->openAnalysis(session));
    QCOMPARE(reopened->fitsWholeStack(), wholeStack);
    QTRY_VERIFY(!reopened->stackFitPending());
    for (int j = 0; j < FourPs::PointCount; ++j) {
        // With n energies in shown, points 0 to n - 1 must hold frames and the rest must not, so a
        // frame too many fails as well as one too few.
        QCOMPARE(reopened->holdsStackFrame(j), j < shown.size());
        if (j < shown.size())
            QCOMPARE(reopened->energyPoint(j)->Energy->text(), shown.at(j));
    }
    UserActions::click(reopened->WriteB);
    for (int i = 0; i < suffixes.size(); ++i)
        QVERIFY2(written.at(i) == contents(dir.filePath("window" + suffixes.at(i))),
                 qPrintable(suffixes.at(i)));
}

// The file holds an edge besides its version, so that a window which read on in spite of the
// version would be found out by its edge field.
void TestAnalysisFile::newerFormatRefusedByTheWindow()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("new.zela"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"format": "zela analysis", "version": 99, "edge": {"energy": "7000"}})");
    // Closed so that the buffered bytes are on disk before the window reads the file.
    f.close();
    Window w;
    const QString edge = w.panel()->EdgeE->text();
    QString said;
    // Set up before openAnalysis, which does not return while its message box is open.
    closeNextMessageBox(&said);
    QVERIFY(!w.body->openAnalysis(path));
    // If no box was up when the timer fired, said is still empty and this check fails.
    QVERIFY2(said.contains(QStringLiteral("format 99")), qPrintable(said));
    QCOMPARE(w.panel()->EdgeE->text(), edge);
    // A refused file must not become the current analysis, or a later Save would go to it.
    QVERIFY(w.body->analysisFile().isEmpty());
}

void TestAnalysisFile::fileMenu()
{
    Window w;
    w.body->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.body.get()));
    QMenu* file = w.body->menuBar()->actions().first()->menu();
    QVERIFY(file != nullptr);
    QStringList texts;
    // Each entry is its text, a bar and its shortcut, as in "&Save analysis|Ctrl+S"; an entry
    // without a shortcut ends in the bar. Separators are left out, so moving one does not fail the
    // test.
    for (QAction* a : file->actions()) {
        if (!a->isSeparator())
            texts << a->text() + QLatin1Char('|') + a->shortcut().toString();
    }
    QCOMPARE(texts, (QStringList{"&New analysis|", "&Open analysis…|Ctrl+O",
                                 "&Save analysis|Ctrl+S", "Save analysis &as…|Ctrl+Shift+S",
                                 "&Recent analyses|", "&Quit|Ctrl+Q"}));
    // Control+Q closes the window.
    QTest::keyClick(w.body.get(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!w.body->isVisible());
}

void TestAnalysisFile::commandLineReplacesTheSession()
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QStringList args = exampleArguments(dir);
    const QString session = dir.filePath(QStringLiteral("a.zela"));
    QCOMPARE(runBatch(args + QStringList{"--record", "Valence", "--save-session", session}).status,
             0);
    // The session's values, with the background and the points replaced (the last one left
    // out).
    QStringList points;
    // Arguments 7 to 16 are five pairs of --point and value; the sixth map, at 17 and 18, is left
    // out.
    for (int i = 7; i < 17; ++i)
        points << args.at(i);
    // The session holds six points and the command line five. The result must equal a direct run
    // with five, so the given points replace the whole list and are not merged into it.
    const Run fromSession =
        runBatch(QStringList{"-e", "--session", session, "--background", "victoreen"} + points +
                 QStringList{"--out", dir.filePath("s.dat")});
    QVERIFY2(fromSession.status == 0, qPrintable(fromSession.err));
    // The first seven arguments are -e, the references and the target. --record is spelled out
    // here because the other run takes it from its session.
    const Run direct =
        runBatch(args.mid(0, 7) + points +
                 QStringList{"--record", "Valence", "--background", "victoreen", "--out",
                             dir.filePath("d.dat")});
    QCOMPARE(direct.status, 0);
    QCOMPARE(fromSession.out, direct.out);
    // The same but the lines of provenance, which a result of no session file leaves out.
    QByteArrayList fromFile = contents(dir.filePath("s.dat")).split('\n');
    const int before = int(fromFile.size());
    fromFile.erase(std::remove_if(fromFile.begin(), fromFile.end(),
                                  [](const QByteArray& line) {
                                      // These three prefixes mark the lines that are only in the
                                      // result of a session. All other lines, the column line
                                      // included, must match exactly.
                                      return line.startsWith("# program ") ||
                                             line.startsWith("# session ") ||
                                             line.startsWith("# input ");
                                  }),
                   fromFile.end());
    // The program, the session, and every input but the map left out.
    QCOMPARE(int(fromFile.size()), before - 2 - (int(std::size(DataFiles)) - 1));
    // The count above takes off one program line, one session line and 9 - 1 = 8 input lines, ten
    // in all. A ninth input line would mean that the replaced list of points still named the sixth
    // map.
    QCOMPARE(fromFile.join('\n'), contents(dir.filePath("d.dat")));
    // Valence was not on the command line of the session's run, so this column shows that options
    // not replaced still hold.
    QVERIFY(contents(dir.filePath("s.dat")).contains("# x y Valence\n"));
}

void TestAnalysisFile::optionsKeptInTheSession_data()
{
    QTest::addColumn<QStringList>("options");
    // Matched as raw bytes, so the space after the colon counts, and numbers stand in quotes: the
    // seed is "7", not 7.
    QTest::addColumn<QByteArray>("kept"); // a line of the .zela file
    QTest::newRow("registration against one map")
        << QStringList{"--align", "--align-mode", "reference"} << QByteArray("\"mode\": \"reference\"");
    QTest::newRow("components and clusters")
        << QStringList{"--pca", "2", "--clusters", "2", "--seed", "7"}
        << QByteArray("\"seed\": \"7\"");
    QTest::newRow("map LCF over a range, shifted")
        << QStringList{"--method", "lcf-map", "--fit-range", "8300:8500", "--shift", "0.5",
                       "--whiteline-range", "8340:"}
        << QByteArray("\"fitRange\": \"8300:8500\"");
}

// What a command line says is in its session: the file holds it, a run of the session says
// the same as the command line, and the session saved again from it is the same bytes.
void TestAnalysisFile::optionsKeptInTheSession()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, kept);
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    // For the map LCF the slice drops arguments 5 and 6, which are --target and its file, and
    // keeps the references before them and the points after them.
    QStringList args = exampleArguments(dir);
    // The map LCF fits the maps only.
    if (options.contains("lcf-map"))
        args = args.mid(0, 5) + args.mid(7);
    const QString first = dir.filePath(QStringLiteral("a.zela"));
    const QString second = dir.filePath(QStringLiteral("b.zela"));
    QCOMPARE(runBatch(args + options + QStringList{"--save-session", first}).status, 0);
    QVERIFY2(contents(first).contains(kept), contents(first).constData());
    // This run gets no option but the session, so whatever reading or saving loses is missing from
    // the second file.
    QCOMPARE(runBatch({"-e", "--session", first, "--save-session", second}).status, 0);
    QCOMPARE(contents(second), contents(first));
    // The same run, or the same refusal (six maps are too few to normalise the pixels).
    const Run direct = runBatch(args + options + QStringList{"--out", dir.filePath("d.dat")});
    const Run fromSession =
        runBatch({"-e", "--session", first, "--out", dir.filePath("s.dat")});
    QCOMPARE(fromSession.status, direct.status);
    QCOMPARE(fromSession.out, direct.out);
    // Only the last line of the error output has to agree; the lines before it are not compared.
    QCOMPARE(fromSession.err.trimmed().split('\n').last(), direct.err.trimmed().split('\n').last());
}

// Options naming outputs name them with "@" for the test's folder.
void TestAnalysisFile::windowKeepsWhatItHasNoFieldsFor_data()
{
    // The rows are made before the test has its temporary folder, so the outputs can't be named in
    // full here. The test turns "@shifts.csv" into the path of shifts.csv in that folder.
    QTest::addColumn<QStringList>("options");
    QTest::newRow("registration against one map")
        << QStringList{"--align", "--align-mode", "reference", "--align-ref", "8460",
                       "--shifts-out", "@shifts.csv"};
    QTest::newRow("components and clusters") << QStringList{"--pca", "2", "--clusters", "2",
                                                            "--seed", "7"};
    QTest::newRow("map LCF over a range, shifted, maps without a box")
        << QStringList{"--method", "lcf-map", "--constraint", "nonneg-sum1", "--fit-range",
                       "8300:8500", "--shift", "0.5", "--whiteline-range", "8340:", "--record",
                       "Valence,alpha5,LCF-constant"};
    QTest::newRow("images, region, threads")
        << QStringList{"--tiff", "@maps", "--png", "@pictures", "--h5", "@all.h5", "--roi",
                       "2,1,6,4", "--roi-out", "@region.csv", "--threads", "3"};
}

// A session of zela-batch's further options, opened in the window and saved again, is the same
// file; an edit in the window changes that field alone.
void TestAnalysisFile::windowKeepsWhatItHasNoFieldsFor()
{
    QFETCH(QStringList, options);
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString path = dir.filePath(QStringLiteral("a.zela"));
    // QFETCH made a copy of the row's list, so changing it in place leaves the test data alone.
    for (QString& o : options) {
        if (o.startsWith('@'))
            o = dir.filePath(o.mid(1));
    }
    QStringList args = exampleArguments(dir);
    // The map LCF fits the maps only.
    if (options.contains("lcf-map"))
        args = args.mid(0, 5) + args.mid(7);
    const Run saved = runBatch(args + options + QStringList{"--save-session", path});
    QVERIFY2(saved.status == 0, qPrintable(saved.err));
    // The bytes are kept because the file is removed before the window saves, and both comparisons
    // below need them.
    const QByteArray batch = contents(path);
    AnalysisSession given;
    QString error;
    QVERIFY(AnalysisSession::open(path, given, error));

    Window w;
    QVERIFY(openShown(w, path));
    // With the file gone, the bytes compared next can only be those the window wrote; a save that
    // did nothing would give an empty array and fail.
    QVERIFY(QFile::remove(path));
    QAction* save = w.body->findChild<QAction*>(QStringLiteral("actionSaveAnalysis"));
    QVERIFY(save != nullptr);
    save->trigger();
    QCOMPARE(contents(path), batch);

    // A threshold typed into the mask: that value changes, nothing else.
    QLineEdit* below = w.panel()->MaskAmountBelow;
    // Selecting all makes the typed text replace what the field held, and Return ends the edit as
    // a user would.
    below->selectAll();
    QTest::keyClicks(below, QStringLiteral("0.3"));
    QTest::keyClick(below, Qt::Key_Return);
    save->trigger();
    AnalysisSession edited;
    QVERIFY(AnalysisSession::open(path, edited, error));
    QCOMPARE(edited.maskAmountBelow, QStringLiteral("0.3"));
    // The changed parts must be exactly the mask: a further part fails here just as a missing one
    // does.
    QCOMPARE(edited.changed(given), AnalysisSession::Parts(AnalysisSession::Mask));
    // The check above only tells which part differs. With this one value put back, equal bytes
    // show that nothing else within the mask changed either.
    edited.maskAmountBelow = given.maskAmountBelow;
    QCOMPARE(edited.toJson(path), batch);
}

// The calculation's input is the analysis the window edits: a session of two references and
// six points, without an edge, gives every row of the window and the edge it shows; what is
// typed reaches the analysis and the input alike.
void TestAnalysisFile::inputComesFromTheSession()
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString path = dir.filePath(QStringLiteral("a.zela"));
    QCOMPARE(runBatch(exampleArguments(dir) + QStringList{"--save-session", path}).status, 0);
    Window w;
    QVERIFY(openShown(w, path));
    FourPs* panel = w.panel();
    // The session has no edge, yet the window shows one. The input must take the shown value,
    // which is checked below, while the analysis keeps its own field empty.
    QVERIFY(panel->analysis().edge.isEmpty());
    QCOMPARE(panel->analysis().references.size(), 2);

    AnalysisInput in = panel->analysisInput();
    // The input has an entry for each row of the window, although the analysis holds only two
    // references. The rows without data are marked by used and loaded being false.
    QCOMPARE(int(in.refs.size()), FourPs::RefCount);
    QCOMPARE(int(in.points.size()), FourPs::PointCount);
    QCOMPARE(in.refs[1].valence, 3.0);
    QVERIFY(!in.refs[2].used);
    QCOMPARE(in.points[3].energy, 8404.5);
    QVERIFY(in.points[5].loaded && !in.points[6].loaded);
    QVERIFY(!panel->EdgeE->text().isEmpty());
    QCOMPARE(in.spectro.edge, panel->EdgeE->text().toDouble());

    // One field each of a reference, a point and the energy settings, so that the three ways from
    // a field to the analysis and the input are all tried.
    const struct
    {
        QLineEdit* field;
        const char* typed;
    } edits[] = {{panel->refRow(0)->ui().Valence, "2.5"}, {panel->energyPoint(1)->Energy, "8382"},
                 {panel->PostEStartDE, "90"}};
    for (const auto& e : edits) {
        e.field->selectAll();
        QTest::keyClicks(e.field, QLatin1String(e.typed));
        QTest::keyClick(e.field, Qt::Key_Return);
    }
    const AnalysisSession a = panel->analysis();
    QCOMPARE(a.references.at(0).valence, QStringLiteral("2.5"));
    QCOMPARE(a.points.at(1).energy, QStringLiteral("8382"));
    QCOMPARE(a.postEdgeStart, QStringLiteral("90"));
    in = panel->analysisInput();
    QCOMPARE(in.refs[0].valence, 2.5);
    QCOMPARE(in.points[1].energy, 8382.0);
    // The analysis keeps the typed distance from the edge, but the input holds an absolute energy:
    // with an edge of 8340 the typed 90 would give 8430.
    QCOMPARE(in.spectro.postStart, in.spectro.edge + 90);
}

void TestAnalysisFile::batchNamesMissingFiles()
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString session = dir.filePath(QStringLiteral("a.zela"));
    QCOMPARE(runBatch(exampleArguments(dir) + QStringList{"--save-session", session}).status, 0);
    // Removed only after the session was saved, so the session still names the file.
    const QString gone = dir.filePath(QStringLiteral("data/map2-8381eV.2dp"));
    QVERIFY(QFile::remove(gone));
    const Run r = runBatch({"-e", "--session", session, "--out", dir.filePath("r.dat")});
    QCOMPARE(r.status, 2);
    // The message must give the full path, which the user can look up whatever folder the
    // session's relative names start from.
    QVERIFY2(r.err.contains(gone), qPrintable(r.err));
    // The run must stop before it writes, so that no result made from fewer maps is left behind.
    QVERIFY(!QFile::exists(dir.filePath("r.dat")));
}

namespace {

// Lower-case hexadecimal digits, the form in which the outputs give their checksums.
QByteArray sha256Of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A variable-length string attribute of the HDF5 file's root, read with the HDF5 library.
QByteArray rootAttribute(const QString& path, const char* name)
{
    // Stays empty when the file or the attribute can't be opened or the value can't be read, so a
    // comparison with the expected text fails instead of the test crashing.
    QByteArray value;
    const hid_t file = H5Fopen(QFile::encodeName(path).constData(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (file < 0)
        return value;
    const hid_t attribute = H5Aopen(file, name, H5P_DEFAULT);
    if (attribute >= 0) {
        // The type describes the string in memory, not in the file. With variable length, H5Aread
        // allocates the text itself and stores a pointer to it, hence the address of text below.
        const hid_t type = H5Tcopy(H5T_C_S1);
        H5Tset_size(type, H5T_VARIABLE);
        H5Tset_cset(type, H5T_CSET_UTF8);
        char* text = nullptr;
        if (H5Aread(attribute, type, &text) >= 0 && text != nullptr) {
            // Copied first, because the buffer belongs to the HDF5 library and is given back to it
            // on the next line.
            value = QByteArray(text);
            H5free_memory(text);
        }
        H5Tclose(type);
        H5Aclose(attribute);
    }
    H5Fclose(file);
    return value;
}

QByteArray tiffDescription(const QString& path)
{
    QByteArray value;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (tif == nullptr)
        return value;
    // libtiff hands out a pointer into its own data, valid only while the file is open, so the
    // text is copied before TIFFClose.
    char* text = nullptr;
    if (TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &text) == 1 && text != nullptr)
        value = QByteArray(text);
    TIFFClose(tif);
    return value;
}

} // namespace

void TestAnalysisFile::outputsTellWhereTheyCameFrom()
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString session = dir.filePath(QStringLiteral("a.zela"));
    QCOMPARE(runBatch(exampleArguments(dir) + QStringList{"--save-session", session}).status, 0);
    // --tiff takes a prefix, not a file name: with "r" the valence map is in r_Valence.tif.
    const Run r = runBatch({"-e", "--session", session, "--out", dir.filePath("r.dat"), "--tiff",
                            dir.filePath("r"), "--h5", dir.filePath("r.h5")});
    QVERIFY2(r.status == 0, qPrintable(r.err));

    const QByteArray text = contents(session);
    // The checksum is that of the session file's bytes, so it is taken from the file as saved and
    // not from a parsed session.
    QByteArray expected = "# zelv result map V1.0\n# program zela " ZELV_VERSION "\n# session " +
                          QFile::encodeName(session) + " sha256 " + sha256Of(text) + '\n';
    // The same checksums and paths in the layout of the HDF5 attribute: no "# input" in front, and
    // two spaces between checksum and path where the text header has one.
    QByteArray inputs;
    for (const char* name : DataFiles) {
        const QString path = dir.filePath(QStringLiteral("data/") + QLatin1String(name));
        expected += "# input " + sha256Of(contents(path)) + ' ' + QFile::encodeName(path) + '\n';
        inputs += sha256Of(contents(path)) + "  " + QFile::encodeName(path) + '\n';
    }
    // Then the empty line that ends the header, as before.
    QVERIFY2(contents(dir.filePath("r.dat")).startsWith(expected + "\n# x y Valence"),
             contents(dir.filePath("r.dat")).left(2000).constData());

    // The image description has the same lines without the title and the comment marks: "# session
    // a.zela sha256 ..." becomes "session a.zela sha256 ...". Since lines ends in a line break,
    // one is added to the description in case it stops right after the last input.
    const QByteArray lines = expected.mid(expected.indexOf("# program")).replace("# ", "");
    // The short record of zela-batch's images follows.
    QVERIFY2((tiffDescription(dir.filePath("r_Valence.tif")) + '\n').startsWith(lines),
             tiffDescription(dir.filePath("r_Valence.tif")).constData());
    // The HDF5 file carries the whole session text, not just its checksum, so the analysis can be
    // taken from the result alone.
    QCOMPARE(rootAttribute(dir.filePath("r.h5"), "session"), text);
    QCOMPARE(rootAttribute(dir.filePath("r.h5"), "session_sha256"), sha256Of(text));
    QCOMPARE(rootAttribute(dir.filePath("r.h5"), "session_file"), QFile::encodeName(session));
    QCOMPARE(rootAttribute(dir.filePath("r.h5"), "inputs_sha256"), inputs);
    QCOMPARE(rootAttribute(dir.filePath("r.h5"), "program"), QByteArray("zela-batch " ZELV_VERSION));
}

// Makes a main function with a QApplication, which the windows need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAnalysisFile)
#include "tst_analysisfile.moc"
