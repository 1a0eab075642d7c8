// The session a window edits without fields for all of it: what it does not show stays, what
// it shows changed is written, to the field.
#include "session/editedsession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using Edit = std::function<void(AnalysisSession&)>;
// Checks EditedSession by giving it a session together with the incomplete view a window has of
// it. batchSession() builds the session, shownOf() derives the view, and reset() takes the pair as
// the starting point; a test then alters a copy of the view and hands it to with(), edit(),
// inItsFile() or provenance(). Sessions are compared as JSON text, so a stray change in a field
// the test never mentions also fails. The data-driven tests carry their changes as Edit functions,
// which need the metatype declaration to be stored in a QVariant.
Q_DECLARE_METATYPE(Edit)

namespace {

// A session as zela-batch writes one: options the window has no field for.
AnalysisSession batchSession()
{
    AnalysisSession s = AnalysisSession::windowDefaults();
    // Two rows are kept because shownOf() reads references.at(1).
    s.references = s.references.mid(0, 2);
    // At most six points stay, fewer than the window lists, so the test that marks points[7]
    // touches a row this session lacks.
    s.points = s.points.mid(0, 6);
    // Left empty while shownOf() shows 8346.2: an edge the window found by itself must not enter
    // the session as an edit.
    s.edge.clear();
    s.fitRange = QStringLiteral("8300:8500");
    s.alignMode = QStringLiteral("reference");
    s.align = true;
    s.clusters = 3;
    s.seed = QStringLiteral("7");
    s.region = {true, 1, 2, 3, 4};
    s.record = {QStringLiteral("Valence"), QStringLiteral("alpha5")};
    s.tiffPrefix = QStringLiteral("/out/maps");
    return s;
}

// What a window shows of it: all its rows, the edge it found, folders, and no box for alpha5.
AnalysisSession shownOf(const AnalysisSession& given)
{
    // Starts from the defaults, not from given, so the view disagrees with the session before any
    // edit. Only differences from this view may count as edits, not differences from the session.
    AnalysisSession s = AnalysisSession::windowDefaults();
    s.references[1].valence = given.references.at(1).valence;
    s.edge = QStringLiteral("8346.2");
    s.record = {QStringLiteral("Valence")};
    s.window.spectrumFolders = {QStringLiteral("/data")};
    return s;
}

} // namespace

class TestEditedSession : public QObject
{
    Q_OBJECT

private slots:
    void untouchedStaysAsGiven();
    void editsReachTheSession_data();
    void editsReachTheSession();
    void editsAddUp();
    void outputsNameTheFileWhileUnchanged_data();
    void outputsNameTheFileWhileUnchanged();
};

void TestEditedSession::untouchedStaysAsGiven()
{
    const AnalysisSession given = batchSession();
    EditedSession e;
    e.reset(given, shownOf(given));
    // with() comes before edit(), since edit() changes what later calls are compared against.
    QCOMPARE(e.with(shownOf(given)).toJson(QString()), given.toJson(QString()));
    QCOMPARE(e.edit(shownOf(given)), AnalysisSession::Parts());
    QCOMPARE(e.session().toJson(QString()), given.toJson(QString()));
}

void TestEditedSession::editsReachTheSession_data()
{
    QTest::addColumn<Edit>("inWindow");   // what the user changes in the window
    QTest::addColumn<Edit>("expected");   // what the session then holds beside batchSession()
    QTest::addColumn<int>("parts");
    // The explicit Edit(...) is needed because the column type is taken from the argument, and a
    // bare lambda has a type of its own that would not match the column.
    QTest::newRow("a field") << Edit([](AnalysisSession& s) { s.preEdgeEnd = "-40"; })
                             << Edit([](AnalysisSession& s) { s.preEdgeEnd = "-40"; })
                             << int(AnalysisSession::Edge);
    QTest::newRow("a row: the rows as shown")
        << Edit([](AnalysisSession& s) { s.points[7].used = true; })
        << Edit([](AnalysisSession& s) {
               // The session takes over the window's whole list, not just the touched row: index 7
               // has no counterpart among the six points given.
               s.points = AnalysisSession::windowDefaults().points;
               s.points[7].used = true;
           })
        << int(AnalysisSession::Points);
    // The ticked boxes come first, in the window's order, and alpha5 follows because no box could
    // have unticked it: Valence, E50, alpha5.
    QTest::newRow("a box: maps without one stay recorded")
        << Edit([](AnalysisSession& s) { s.record.append("E50"); })
        << Edit([](AnalysisSession& s) { s.record = QStringList{"Valence", "E50", "alpha5"}; })
        << int(AnalysisSession::Record);
    // Clearing the boxes removes Valence only; alpha5 survives as the window never showed it.
    QTest::newRow("a box unticked")
        << Edit([](AnalysisSession& s) { s.record.clear(); })
        << Edit([](AnalysisSession& s) { s.record = QStringList{"alpha5"}; })
        << int(AnalysisSession::Record);
    QTest::newRow("a folder, within the window's part")
        << Edit([](AnalysisSession& s) { s.window.mapsFolder = "/maps"; })
        << Edit([](AnalysisSession& s) { s.window.mapsFolder = "/maps"; })
        << int(AnalysisSession::Window);
    QTest::newRow("a region drawn") << Edit([](AnalysisSession& s) { s.region = {true, 5, 5, 6, 6}; })
                                    << Edit([](AnalysisSession& s) { s.region = {true, 5, 5, 6, 6}; })
                                    << int(AnalysisSession::Region);
}

void TestEditedSession::editsReachTheSession()
{
    QFETCH(Edit, inWindow);
    QFETCH(Edit, expected);
    QFETCH(int, parts);
    const AnalysisSession given = batchSession();
    EditedSession e;
    e.reset(given, shownOf(given));
    AnalysisSession now = shownOf(given);
    inWindow(now);
    // The expected result grows from given, not from the view, so any default of the window
    // leaking into the session shows up here.
    AnalysisSession want = given;
    expected(want);
    QCOMPARE(e.with(now).toJson(QString()), want.toJson(QString()));
    QCOMPARE(int(e.edit(now)), parts);
    QCOMPARE(e.session().toJson(QString()), want.toJson(QString()));
}

// Each edit is taken against the one before: an edit undone in the window is undone in the
// session, and a second field adds to the first.
void TestEditedSession::editsAddUp()
{
    // The same now is carried through three edits, while want repeats each change on given, so the
    // session must accumulate them.
    const AnalysisSession given = batchSession();
    EditedSession e;
    e.reset(given, shownOf(given));
    AnalysisSession now = shownOf(given);
    now.maskAmountBelow = QStringLiteral("0.3");
    e.edit(now);
    now.maskRFactorAbove = QStringLiteral("0.1");
    e.edit(now);
    AnalysisSession want = given;
    want.maskAmountBelow = QStringLiteral("0.3");
    want.maskRFactorAbove = QStringLiteral("0.1");
    QCOMPARE(e.session().toJson(QString()), want.toJson(QString()));
    // Differs from the 0.3 of the previous edit() and so counts as a change of the Mask part; the
    // 0.1 in maskRFactorAbove must remain.
    now.maskAmountBelow.clear();
    QCOMPARE(e.edit(now), AnalysisSession::Parts(AnalysisSession::Mask));
    want.maskAmountBelow.clear();
    QCOMPARE(e.session().toJson(QString()), want.toJson(QString()));
}

void TestEditedSession::outputsNameTheFileWhileUnchanged_data()
{
    QTest::addColumn<Edit>("inWindow");
    QTest::addColumn<bool>("inItsFile");
    QTest::newRow("nothing") << Edit([](AnalysisSession&) {}) << true;
    // A folder does alter the session, as the Window part in editsReachTheSession_data() shows,
    // yet it changes no result, so the file may still be named. The thread count is treated
    // likewise.
    QTest::newRow("a folder") << Edit([](AnalysisSession& s) { s.window.mapsFolder = "/m"; })
                              << true;
    QTest::newRow("the threads") << Edit([](AnalysisSession& s) { s.threads = 3; }) << true;
    QTest::newRow("the mask") << Edit([](AnalysisSession& s) { s.maskAmountBelow = "0.3"; })
                              << false;
    QTest::newRow("a valence") << Edit([](AnalysisSession& s) { s.references[1].valence = "4"; })
                               << false;
}

// Outputs name the session's file and its SHA-256 while the session is as the file holds it,
// and embed the session's text alone once it differs in anything that changes a result.
void TestEditedSession::outputsNameTheFileWhileUnchanged()
{
    QFETCH(Edit, inWindow);
    QFETCH(bool, inItsFile);
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("a.zela"));
    const AnalysisSession given = batchSession();
    QString error;
    QVERIFY2(given.save(path, error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Hashed from the bytes on disk, so the expected digest does not depend on how EditedSession
    // obtains its own.
    const QByteArray sha = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                               .toHex();

    EditedSession e;
    // Before reset() and setFile() there is no file the session could be in.
    QVERIFY(!e.inItsFile(shownOf(given)));
    e.reset(given, shownOf(given));
    e.setFile(path, shownOf(given));
    AnalysisSession now = shownOf(given);
    inWindow(now);
    QCOMPARE(e.inItsFile(now), inItsFile);
    const Provenance p = e.provenance(now);
    // The pattern's trailing space keeps out lines whose first word merely begins with session.
    // The comparison below also requires exactly one such line.
    const QStringList sessionLines = p.lines().filter(QRegularExpression("^session "));
    if (inItsFile) {
        QCOMPARE(sessionLines, QStringList{QStringLiteral("session %1 sha256 %2")
                                               .arg(QDir::toNativeSeparators(path),
                                                    QString::fromLatin1(sha))});
    } else {
        QVERIFY(sessionLines.isEmpty());
        QVERIFY(!p.hasSessionFile());
        // Stays empty if no session attribute exists, which then fails the comparison with the
        // JSON text.
        QString embedded;
        for (const auto& a : p.attributes()) {
            if (a.first == QLatin1String("session"))
                embedded = a.second;
        }
        QCOMPARE(embedded.toUtf8(), e.with(now).toJson(QString()));
    }
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestEditedSession)
#include "tst_editedsession.moc"
