// The analysis session without a window: its numbers as fields show them, its .zela file
// (save, open, save the same bytes; paths relative below the file; moved and missing files;
// newer formats refused), the parts it tells changed, the core's input it gives, and the
// provenance of outputs.
#include "data/a2ddata.h"
#include "data/amute.h"
#include "session/analysissession.h"
#include "session/provenance.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Creates the missing folders first, so a test can write into a subfolder it has not made, as the
// move test does with project/. The return type has to stay void, because QVERIFY leaves the
// function with a plain return.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that can't be opened gives the same empty result as an empty file, so callers check first
// that the file was written.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A session using every field, with files in and beside folder.
AnalysisSession fullSession(const QString& folder, const QString& outside)
{
    // The window's defaults supply the entries indexed below; they must hold at least three
    // references and eight points. None of the files named here is created: saving and opening a
    // session need only their paths.
    AnalysisSession s = AnalysisSession::windowDefaults();
    s.references[0].spectrum = {folder + QStringLiteral("/data/ref0.dat"), QStringLiteral("0.5")};
    s.references[1].spectrum = {outside + QStringLiteral("/ref1.dat"), QString()};
    s.references[2].used = true;
    s.target.file = folder + QStringLiteral("/data/target.dat");
    s.points[0].file = folder + QStringLiteral("/maps/m1.dat");
    s.points[1].lcf = true;
    s.points[7].energy = QStringLiteral("8500");
    s.stack.files = {folder + QStringLiteral("/stack.h5")};
    s.stack.signal = QStringLiteral("absorbance");
    s.stack.pick = {QStringLiteral("8313"), QStringLiteral("8390.5")};
    s.edge = QStringLiteral("8346.2");
    s.nonEquivalent = false;
    s.linearBackground = false;
    s.targetSubtractPost = true;
    s.maskEnabled = true;
    s.maskAmountBelow = QStringLiteral("0.25");
    s.record = {QStringLiteral("Valence"), QStringLiteral("E50")};
    // The members run in the order automatic, first centre, last centre, bins. With false the
    // typed range counts, not the automatic one.
    s.valenceHistogram = {false, QStringLiteral("1.5"), QStringLiteral("3.5"), QStringLiteral("21")};
    s.align = true;
    s.alignReference = QStringLiteral("8475");
    s.region = {true, 1, 2, 30, 40};
    s.resultFile = folder + QStringLiteral("/out/result.dat");
    s.h5File = outside + QStringLiteral("/maps.h5");
    s.threads = 3;
    s.window.displayFiles = {outside + QStringLiteral("/shown.dat")};
    s.window.spectrumFilter = QStringLiteral("*.xmu");
    return s;
}

// Text that is no JSON object gives an empty object, and lookups in it give empty values, so a bad
// file shows up as a failed comparison in the test and not as a crash.
QJsonObject json(const QString& path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

} // namespace

// Qt Test runs each private slot as a test, once for every row of the slot with the same name plus
// _data. The class has no members: each test builds its own sessions and temporary folders, so
// none depends on another having run.
class TestAnalysisSession : public QObject
{
    Q_OBJECT

private slots:
    void shownNumbers_data();
    void shownNumbers();
    void saveOpenSave_data();
    void saveOpenSave();
    void pathsRelativeBelowTheFile();
    void movedFolderOpensWithMissingNamed();
    void refusals_data();
    void refusals();
    void threadCountBounded_data();
    void threadCountBounded();
    void changedParts_data();
    void changedParts();
    void analysisInput();
    void sha256();
    void provenanceLines();
};

// The rows pin down six significant digits in the 'g' format, with trailing zeros dropped.
void TestAnalysisSession::shownNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << 8313.0 << "8313";
    QTest::newRow("half") << 8404.5 << "8404.5";
    QTest::newRow("third") << 1.0 / 3.0 << "0.333333";
    // The exponent 7 is not below the six digits of precision, so the 'g' format switches to the
    // exponent form, and 12345678 keeps only 1.23457.
    QTest::newRow("large") << 12345678.0 << "1.23457e+07";
    QTest::newRow("negative") << -0.5 << "-0.5";
    // In doubles the sum is 0.30000000000000004; six digits hide the rounding error.
    QTest::newRow("sum") << 0.1 + 0.2 << "0.3";
}

void TestAnalysisSession::shownNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(AnalysisSession::shown(value), shown);
    // asShown() gives the number a user would get by typing the shown text back: 1/3 becomes
    // 0.333333. QCOMPARE allows doubles a relative difference of about 1e-12, so the loss of about
    // 1e-6 here is still told apart.
    QCOMPARE(AnalysisSession::asShown(value), shown.toDouble());
}

void TestAnalysisSession::saveOpenSave_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("empty") << false;
    QTest::newRow("every field") << true;
}

void TestAnalysisSession::saveOpenSave()
{
    QFETCH(bool, full);
    QTemporaryDir dir;
    QTemporaryDir outside;
    const AnalysisSession s =
        full ? fullSession(dir.path(), outside.path()) : AnalysisSession();
    const QString first = dir.filePath(QStringLiteral("a.zela"));
    // The second file lies in the same folder as the first. Paths below the session's folder are
    // written relative to it, so a copy saved elsewhere could differ in its bytes without any
    // error.
    const QString second = dir.filePath(QStringLiteral("b.zela"));
    QString error;
    QVERIFY2(s.save(first, error), qPrintable(error));
    AnalysisSession opened;
    QVERIFY2(AnalysisSession::open(first, opened, error), qPrintable(error));
    // Needed beside the byte comparison: a field that save() left out would be absent from both
    // files, and they would still be equal. Only the comparison with the session in memory shows
    // the loss.
    QCOMPARE(int(opened.changed(s)), 0);
    QVERIFY(opened.save(second, error));
    QCOMPARE(readFile(second), readFile(first));
}

// Reads the JSON itself and not a reopened session, because open() gives back full paths and would
// hide which form was stored.
void TestAnalysisSession::pathsRelativeBelowTheFile()
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString path = dir.filePath(QStringLiteral("a.zela"));
    QString error;
    QVERIFY(fullSession(dir.path(), outside.path()).save(path, error));
    const QJsonObject root = json(path);
    QCOMPARE(root.value("version").toInt(), 1);
    const QJsonArray refs = root.value("references").toArray();
    QCOMPARE(refs.at(0).toObject().value("file").toString(), QStringLiteral("data/ref0.dat"));
    // The other temporary folder is not below the session's, so its file keeps the absolute path.
    QCOMPARE(refs.at(1).toObject().value("file").toString(),
             QDir(outside.path()).absoluteFilePath(QStringLiteral("ref1.dat")));
    QCOMPARE(root.value("outputs").toObject().value("result").toString(),
             QStringLiteral("out/result.dat"));
    QCOMPARE(root.value("points").toArray().at(0).toObject().value("file").toString(),
             QStringLiteral("maps/m1.dat"));
}

void TestAnalysisSession::movedFolderOpensWithMissingNamed()
{
    QTemporaryDir base;
    const QString from = base.filePath(QStringLiteral("project"));
    const QString to = base.filePath(QStringLiteral("moved"));
    const QString outsideFile = base.filePath(QStringLiteral("beside.dat"));
    AnalysisSession s;
    s.references.append({QStringLiteral("2"), true, {from + QStringLiteral("/ref.dat"), {}}});
    // This file stays outside the folder that is renamed. Its absolute path remains right after
    // the move, while the two files inside are found only through their relative paths.
    s.references.append({QStringLiteral("3"), true, {outsideFile, {}}});
    // The members run in the order energy, used, vPoint, lcf, file.
    s.points.append({QStringLiteral("8313"), true, false, false, from + QStringLiteral("/m.dat")});
    writeFile(from + QStringLiteral("/ref.dat"), "1 2\n");
    writeFile(from + QStringLiteral("/m.dat"), "1\n");
    writeFile(outsideFile, "1 2\n");
    QString error;
    QVERIFY(s.save(from + QStringLiteral("/a.zela"), error));

    // The folder moves with its session: the files below it are found where they are now.
    QVERIFY(QDir().rename(from, to));
    AnalysisSession opened;
    // The old entry shows that open() empties the list it is given; if it only appended, "stale"
    // would still be there after a load with nothing missing.
    QStringList missing = {QStringLiteral("stale")};
    QVERIFY(AnalysisSession::open(to + QStringLiteral("/a.zela"), opened, error, &missing));
    QCOMPARE(missing, QStringList());
    QCOMPARE(opened.references.at(0).spectrum.file, to + QStringLiteral("/ref.dat"));
    QCOMPARE(opened.points.at(0).file, to + QStringLiteral("/m.dat"));

    // Files gone are named; the session still opens.
    QVERIFY(QFile::remove(outsideFile));
    QVERIFY(QFile::remove(to + QStringLiteral("/m.dat")));
    QVERIFY(AnalysisSession::open(to + QStringLiteral("/a.zela"), opened, error, &missing));
    // The order is part of the check: the reference's file comes before the point's map. ref.dat
    // is still in place and so is not named.
    QCOMPARE(missing, (QStringList{outsideFile, to + QStringLiteral("/m.dat")}));
}

void TestAnalysisSession::refusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("said");
    // Version 2 is one above the version that save() writes. When the format number is raised,
    // this row and the number in its message have to move with it.
    QTest::newRow("newer format")
        << QByteArray(R"({"format": "zela analysis", "version": 2})")
        << "an analysis of format 2, newer than this zela reads (1)";
    QTest::newRow("no format") << QByteArray(R"({"version": 1})") << "is no zela analysis";
    // Versions count from 1, so 0 is refused like a foreign file and not as an older format.
    QTest::newRow("version 0")
        << QByteArray(R"({"format": "zela analysis", "version": 0})") << "is no zela analysis";
    QTest::newRow("not JSON") << QByteArray("ENERGY 8313\n1 2 3\n") << "is no zela analysis";
    QTest::newRow("an array") << QByteArray("[1, 2]") << "is no zela analysis";
}

// A refusal must do two things: name the file along with the reason, and leave the caller's
// session untouched. The edge text set beforehand would be lost if open() filled or reset the
// session before it had checked the format.
void TestAnalysisSession::refusals()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.zela"));
    writeFile(path, text);
    AnalysisSession s;
    s.edge = QStringLiteral("kept");
    QString error;
    QVERIFY(!AnalysisSession::open(path, s, error));
    QVERIFY2(error.contains(said) && error.contains(path), qPrintable(error));
    QCOMPARE(s.edge, QStringLiteral("kept"));
}

// Whole numbers from 0 to 1024 are taken as they are. Anything else becomes 0, the value for one
// thread per core, and the session still opens.
void TestAnalysisSession::threadCountBounded_data()
{
    QTest::addColumn<QByteArray>("threads");
    QTest::addColumn<int>("taken");
    QTest::newRow("one per core") << QByteArray("0") << 0;
    QTest::newRow("three") << QByteArray("3") << 3;
    QTest::newRow("the most") << QByteArray("1024") << 1024;
    QTest::newRow("too many") << QByteArray("1025") << 0;
    // This number fits into an int, so it is the upper bound that turns it down and not an
    // overflow.
    QTest::newRow("a billion") << QByteArray("1000000000") << 0;
    QTest::newRow("negative") << QByteArray("-2") << 0;
    // The inner quotes make this a JSON string, which is not converted to a number even though it
    // reads as 8.
    QTest::newRow("text") << QByteArray("\"8\"") << 0;
}

void TestAnalysisSession::threadCountBounded()
{
    QFETCH(QByteArray, threads);
    QFETCH(int, taken);
    AnalysisSession s;
    QString error;
    // The JSON is handed over as bytes, so no file has to exist at the path given.
    QVERIFY(AnalysisSession::fromJson(
        R"({"format": "zela analysis", "version": 1, "threads": )" + threads + "}",
        QStringLiteral("/tmp/t.zela"), s, error));
    QCOMPARE(s.threads, taken);
}

using Change = std::function<void(AnalysisSession&)>;
// Qt Test keeps the values of a data column by their metatype; the declaration lets a row carry a
// function that edits a session.
Q_DECLARE_METATYPE(Change)

void TestAnalysisSession::changedParts_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("parts");
    // Taking the flags as Parts lets a row pass none, one or several joined with |. They are
    // stored as int to match the column.
    auto row = [](const char* name, Change c, AnalysisSession::Parts p) {
        QTest::newRow(name) << c << int(p);
    };
    // The control row: two equal sessions must report no part at all.
    row("nothing", [](AnalysisSession&) {}, {});
    row("valence", [](AnalysisSession& s) { s.references[1].valence = "5"; },
        AnalysisSession::References);
    row("shift", [](AnalysisSession& s) { s.target.shift = "1"; }, AnalysisSession::Target);
    row("energy", [](AnalysisSession& s) { s.points[2].energy = "8391"; }, AnalysisSession::Points);
    row("pick", [](AnalysisSession& s) { s.stack.pick = {"8313"}; }, AnalysisSession::Stack);
    row("pre-edge", [](AnalysisSession& s) { s.preEdgeEnd = "-40"; }, AnalysisSession::Edge);
    // Each edit must differ from the window's defaults, or changed() would give 0 and the row
    // would fail. This one relies on linearBackground being true there; a changed default may need
    // a new value in its row.
    row("background", [](AnalysisSession& s) { s.linearBackground = false; },
        AnalysisSession::Method);
    row("mask", [](AnalysisSession& s) { s.maskRFactorAbove = "0.1"; }, AnalysisSession::Mask);
    row("record", [](AnalysisSession& s) { s.record.append("E50"); }, AnalysisSession::Record);
    row("bins", [](AnalysisSession& s) { s.thicknessHistogram.bins = "20"; },
        AnalysisSession::Histograms);
    row("align", [](AnalysisSession& s) { s.align = true; }, AnalysisSession::Alignment);
    row("region", [](AnalysisSession& s) { s.region.set = true; }, AnalysisSession::Region);
    row("png", [](AnalysisSession& s) { s.pngPrefix = "/tmp/p"; }, AnalysisSession::Outputs);
    row("threads", [](AnalysisSession& s) { s.threads = 2; }, AnalysisSession::Threads);
    row("folder", [](AnalysisSession& s) { s.window.mapsFolder = "/tmp"; },
        AnalysisSession::Window);
    row("two parts",
        [](AnalysisSession& s) {
            s.edge = "8000";
            s.references[0].used = false;
        },
        AnalysisSession::Edge | AnalysisSession::References);
}

void TestAnalysisSession::changedParts()
{
    QFETCH(Change, change);
    QFETCH(int, parts);
    const AnalysisSession before = AnalysisSession::windowDefaults();
    AnalysisSession after = before;
    change(after);
    // Compares the whole set of flags, so a part reported without cause fails as well as one that
    // is missed. The second comparison checks that the answer doesn't depend on which session is
    // asked.
    QCOMPARE(int(after.changed(before)), parts);
    QCOMPARE(int(before.changed(after)), parts);
}

void TestAnalysisSession::analysisInput()
{
    const QDir examples(QStringLiteral(ZELV_EXAMPLES_DATA));
    AMutE ref2;
    AMutE ref3;
    A2DData map;
    QVERIFY(ref2.readFile(examples.filePath(QStringLiteral("ref-valence2-9809.dat"))));
    QVERIFY(ref3.readFile(examples.filePath(QStringLiteral("ref-valence3.dat"))));
    QVERIFY(map.readMapFile(examples.filePath(QStringLiteral("map3-8390eV.dat"))));
    // The limits have to be in place before fitBackground(), so that both spectra have their
    // background curves when the session reads absorbances from them.
    for (AMutE* s : {&ref2, &ref3}) {
        s->preEdgeEnd = 8300;
        s->edgeEnergy = 8350;
        s->postEdgeStart = 8450;
        s->fitBackground();
    }

    AnalysisSession s;
    // The second reference is switched off but stays in the input; below, it shows that the
    // automatic valence range leaves it out.
    s.references = {{QStringLiteral("2"), true, {}}, {QStringLiteral("3"), false, {}}};
    s.points = {{QStringLiteral("8390"), true, true, false, {}},
                {QStringLiteral("8475.25"), false, false, true, {}}};
    s.maskEnabled = true;
    s.maskRFactorAbove = QStringLiteral(" 0.05 ");
    s.thicknessHistogram = {false, QStringLiteral("-1"), QStringLiteral("2"), QStringLiteral("12")};
    // The spectra and maps are matched to the session's references and points by position. The
    // null target and the null second map stand for data not loaded.
    const AnalysisInput in = s.analysisInput({&ref2, &ref3}, nullptr, {&map, nullptr});

    QCOMPARE(int(in.refs.size()), 2);
    QCOMPARE(in.refs[0].valence, 2.0);
    QVERIFY(in.refs[0].used && !in.refs[1].used);
    // The input holds the caller's pointer and no copy, so the spectra must outlive it.
    QCOMPARE(in.refs[1].spectrum, &ref3);
    QCOMPARE(int(in.points.size()), 2);
    QCOMPARE(in.points[1].energy, 8475.25);
    // Neither point names a file: loaded follows from the map passed in, not from the session's
    // text.
    QVERIFY(in.points[0].loaded && in.points[0].vPoint && !in.points[0].lcf);
    QVERIFY(!in.points[1].loaded && !in.points[1].used && in.points[1].lcf);
    // Each column of the table holds the absorbance in the 6 digits its field shows.
    for (const PointInput& p : in.points) {
        QCOMPARE(int(p.refMu.size()), 2);
        for (double mu : p.refMu) {
            // Zero would pass the rounding check below unnoticed, so this makes sure an absorbance
            // was really computed, also for the point that is unused and has no map.
            QVERIFY(mu != 0.0);
            QCOMPARE(mu, QString::number(mu, 'g', 6).toDouble());
        }
        // Without a target spectrum the target's absorbance is 0.
        QCOMPARE(p.targetMu, 0.0);
    }
    QVERIFY(in.nonEquivalent && !in.fourPoints);
    QVERIFY(in.mask.enabled);
    // A limit left without a number becomes NaN and not 0, which would be a real limit. NaN equals
    // nothing, itself included, hence qIsNaN.
    QVERIFY(qIsNaN(in.mask.amountBelow));
    // The spaces typed around the number are ignored.
    QCOMPARE(in.mask.rfactorAbove, 0.05);
    // The automatic valence range of the window: the used valences ± 0.5, 51 bins.
    QCOMPARE(in.valenceHistogram.firstCentre, 1.5);
    // Only valence 2 is used, so the range is 2 - 0.5 = 1.5 to 2 + 0.5 = 2.5. Counting the unused
    // 3 would have put the end at 3.5.
    QCOMPARE(in.valenceHistogram.lastCentre, 2.5);
    // 51 centres from 1.5 to 2.5 lie 1 / 50 = 0.02 apart.
    QCOMPARE(in.valenceHistogram.bins, 51.0);
    QVERIFY(in.valenceHistogram.automatic);
    QCOMPARE(in.thicknessHistogram.firstCentre, -1.0);
    QCOMPARE(in.thicknessHistogram.bins, 12.0);
    QVERIFY(!in.thicknessHistogram.automatic);
}

void TestAnalysisSession::sha256()
{
    // The examples of FIPS 180-2.
    QCOMPARE(Provenance::sha256(QByteArray("abc")),
             QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("abc"));
    writeFile(path, "abc");
    // The argument's type picks the overload: a QString is a path whose file is hashed, a
    // QByteArray is the data itself. A path passed as bytes would give the digest of its own text.
    QCOMPARE(Provenance::sha256(path), Provenance::sha256(QByteArray("abc")));
    QCOMPARE(Provenance::sha256(QByteArray()),
             QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // A file that can't be read gives an empty result, which differs from the 64 digits that an
    // empty file would give.
    QVERIFY(Provenance::sha256(dir.filePath(QStringLiteral("none"))).isEmpty());
}

void TestAnalysisSession::provenanceLines()
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("ref.dat"));
    writeFile(input, "abc");
    Provenance p(QStringLiteral("zela"), QStringLiteral("1.0"));
    QCOMPARE(p.lines(), QStringList{QStringLiteral("program zela 1.0")});
    // The digest is taken from the bytes passed in, so the session file need not exist. Session
    // and input both hold "abc" so that one known digest serves for both.
    p.setSession(QStringLiteral("/data/a.zela"), "abc");
    p.addInput(input);
    const QString abc = QStringLiteral(
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QCOMPARE(p.lines(), (QStringList{QStringLiteral("program zela 1.0"),
                                     "session /data/a.zela sha256 " + abc,
                                     "input " + abc + ' ' + input}));
    using Attributes = QList<QPair<QString, QString>>;
    // The list is ordered, so the order of the attributes is checked too. The inputs are written
    // as sha256sum does, digest, two spaces, path and newline, while lines() puts a single space
    // between them.
    QCOMPARE(p.attributes(), (Attributes{{"session", "abc"},
                                         {"session_file", "/data/a.zela"},
                                         {"session_sha256", abc},
                                         {"inputs_sha256", abc + "  " + input + '\n'}}));
    // A session in no file is embedded, never named.
    Provenance unsaved(QStringLiteral("zela"), QStringLiteral("1.0"));
    unsaved.setSession(QString(), "{}");
    QCOMPARE(unsaved.lines(), QStringList{QStringLiteral("program zela 1.0")});
    // With no path and no inputs, the attributes for the file, its digest and the inputs are left
    // out entirely, not written empty.
    QCOMPARE(unsaved.attributes(), (Attributes{{"session", "{}"}}));
}

// Starts a QCoreApplication only, so these tests run without a display. A test that creates
// widgets would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestAnalysisSession)
#include "tst_analysissession.moc"
