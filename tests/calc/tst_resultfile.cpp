/*
 * Checks what a click on the panel's WriteB leaves on disk and in the message log. A test fills
 * the panel's result map by hand or has it calculated from reference and map files, puts a path
 * into the result-file selector, clicks, and then compares the text of the result, its two
 * histogram files, the folder listing, the message boxes or the messages. The helpers at the top
 * build the expected lines field by field, so spacing is compared as well as numbers. Output goes
 * to a temporary folder made for the test function or data row, so no row sees the files of
 * another.
 */
#include "panelfixture.h"
#include "plot/histgram.h"

#include <QDir>
#include <QtTest>

#include <limits>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

using namespace fixture;

namespace {

// Inputs for the fields that have no ordinary number; the file is expected to show them as "inf",
// "-inf" and "nan".
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A file that cannot be opened gives the text "<missing>" and not an empty array, so a comparison
// can tell a missing file from an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The lines of a text file; the line end of the last line ends the list.
QStringList fileLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(contents(path)).split('\n');
    // Splitting "a\nb\n" gives "a", "b" and "", and only that last empty part goes. An empty line
    // that closes a row of pixels therefore stays in the list as "", and an empty file gives an
    // empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A field of the result file: right-aligned in 10 characters.
QString f(const char* number)
{
    // Padding never cuts: "1.23457e+08" has 11 characters and stays whole, so its line becomes one
    // character longer.
    return QString::fromLatin1(number).rightJustified(10);
}

// A four points pixel line.
QString fourPsLine(const char* x, const char* y, const char* a, const char* valence,
                   const char* thickness)
{
    // Four spaces, not one, separate the coordinates from the values here; the non-equivalent
    // lines have one space before each field.
    return " " + f(x) + " " + f(y) + "    " + f(a) + " " + f(valence) + " " + f(thickness);
}

// A non-equivalent pixel line.
QString neqLine(std::initializer_list<const char*> fields)
{
    QString line;
    for (const char* field : fields)
        line += " " + f(field);
    return line;
}

// True only if the file opened and the whole text was accepted; a shorter count or an error value
// from write() differs from the size of the text.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// "Write" with path in the result-file selector; the boxes that came up.
std::unique_ptr<BoxCloser> write(const Panel& panel, const QString& path)
{
    choose(panel->SaveFSelect, path);
    // The closer has to exist before the click, because a modal box comes up and must be answered
    // inside click(). It is handed to the caller, who can then read the titles and texts it
    // collected.
    auto closer = std::make_unique<BoxCloser>();
    panel->WriteB->click();
    return closer;
}

// A non-equivalent result of w × h pixels whose value k of pixel n is 10·n + k + 0.5.
void prepareNeqResult(ResultMap& r, int w, int h)
{
    // The last argument of resize() selects the non-equivalent form; the four points test passes
    // false. Example for the values: pixel 1 has 10·1 + 11 + 0.5 = 21.5 as its value 11. The
    // halves are exact in binary and short in decimal, so the text can be compared without
    // rounding.
    r.clear();
    r.headerLines = QStringList{"# ENERGY = 8390", "# comment"};
    r.resize(w, h, true);
    for (int n = 0; n < w * h; ++n) {
        for (int k = 0; k < ResultMap::ValueCount; ++k)
            r.values[k][n] = 10 * n + k + 0.5;
    }
    r.valid = true;
}

#ifdef Q_OS_UNIX
// Makes every write beyond bytes fail, for root too, while it lives.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may raise
    // the soft one again without special rights.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        limit.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        // By default SIGXFSZ ends the process. With the signal ignored, a write beyond the limit
        // fails with the error "File too large" instead, which the code under test can report.
        previous = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit goes back first and the handler second. In the other order there would be a moment
    // with the low limit and the default handler, when a write could end the process.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    // A copy would restore the limit in its own destructor, while the first object should still be
    // holding it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit was really set; without it a test would expect failures that cannot
    // happen.
    bool ok = false;

private:
    rlimit old{};
    void (*previous)(int) = nullptr;
};
#endif

} // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestResultFile : public QObject
{
    Q_OBJECT

private slots:
    void replaceAsked_data();
    void replaceAsked();
    void fourPointsExample();
    void columnLine_data();
    void columnLine();
    void fourPointsFields();
    void shortListsAndMissingPoints();
    void overwriteWarning();
    void badOutput_data();
    void badOutput();
};

// Goes the whole way from reference and map files through the calculation to the written files,
// whereas the other tests put a result into the map by hand or leave it empty.
void TestResultFile::fourPointsExample()
{
    QTemporaryDir dir;
    Panel panel;
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 1.0);
    panel.setValences(3, 2);
    panel.fourPoints();
    panel.usePoints(3);
    // a = 0.5 and t/ts = 1 at both pixels of a 2 × 1 map.
    const double t[] = {0, 1, 0.5};
    // With a = 0.5, a·x + (1 − a)·y is 0, 1 and 0.5 at these three points, which are the values of
    // t. The valences 3 and 2 then give 0.5·3 + 0.5·2 = 2.5 in the valence column.
    const double x[] = {0, 1, 1};
    const double y[] = {0, 1, 0};
    const double e[] = {8313, 8381, 8390};
    for (int i = 0; i < 3; ++i) {
        // Captured by value, so the map has this same number at both pixels.
        const double v = t[i];
        panel.loadMap(i, writeMap(dir, QStringLiteral("map%1.dat").arg(i), 2, 1, e[i],
                                  [v](int, int) { return v; }));
        setNumber(panel.point(i)->Mut1, x[i]);
        setNumber(panel.point(i)->Mut2, y[i]);
    }

    const QString path = dir.filePath("res.dat");
    const auto boxes = write(panel, path);
    QVERIFY(boxes->titles.isEmpty());
    QStringList expected = {"# zelv result map V1.0"};
    // The header lines expected in the file are those of the last of the three points.
    expected += panel.point(2)->headerLines;
    expected += QStringList{
        "",
        "# x y a Valence t/ts",
        fourPsLine("0", "0", "0.5", "2.5", "1"),
        fourPsLine("1", "0", "0.5", "2.5", "1"),
        "",
    };
    // The expected text takes its header from the panel itself, so an empty header would go
    // unnoticed in the comparison below. This count rules that out.
    QCOMPARE(panel.point(2)->headerLines.size(), 3);
    QCOMPARE(fileLines(path), expected);

    // The histograms beside it: 51 bins and the lines below and above.
    for (const char* tag : {"HGAlpha", "HGThick"}) {
        const QStringList lines = fileLines(dir.filePath(QStringLiteral("res_%1.dat").arg(tag)));
        QCOMPARE(lines.size(), 53);
        int total = 0;
        for (const QString& line : lines)
            total += line.split(' ').last().toInt();
        // The last field of a histogram line is its count. The sum over all 53 lines must be the
        // number of pixels, so a pixel outside the range still has to be counted, in the line
        // below or above.
        QCOMPARE(total, 2);
    }
    const QStringList valences = fileLines(dir.filePath("res_HGAlpha.dat"));
    const Histgram* h = panel->valenceHistogram();
    const int bin = int((2.5 - h->getFrom()) / h->getWidth());
    // Both pixels have valence 2.5 and fall into one bin. The two spaces before the 2 keep a count
    // such as 12 from matching.
    QVERIFY(valences.at(bin + 1).endsWith("  2"));
}

// The numbers in "recorded" are indices into ResultMap::values. Pixel 0 holds k + 0.5 for index k,
// so 11 and 12 appear as 11.5 and 12.5 in the first pixel line.
void TestResultFile::columnLine_data()
{
    QTest::addColumn<QList<int>>("recorded");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("firstPixel");

    QTest::newRow("default: valence and total")
        << QList<int>{11, 12} << "# x y Valence Total-dMut" << neqLine({"0", "0", "11.5", "12.5"});
    QTest::newRow("valence only") << QList<int>{11} << "# x y Valence"
                                  << neqLine({"0", "0", "11.5"});
    QTest::newRow("none") << QList<int>{} << "# x y" << neqLine({"0", "0"});
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                         << "# x y alpha1 alpha2 alpha3 alpha4 dMut1 dMut2 dMut3 dMut4 Mut0 C1 "
                            "C2 Valence Total-dMut"
                         << neqLine({"0", "0", "0.5", "1.5", "2.5", "3.5", "4.5", "5.5", "6.5",
                                     "7.5", "8.5", "9.5", "10.5", "11.5", "12.5"});
}

void TestResultFile::columnLine()
{
    QFETCH(QList<int>, recorded);
    QFETCH(QString, columns);
    QFETCH(QString, firstPixel);

    QTemporaryDir dir;
    Panel panel;
    // The order must be that of the value indices, since the loop below pairs boxes[i] with value
    // i, and there must be a box for each of the ValueCount values.
    QCheckBox* boxes[] = {panel->RecRatio1, panel->RecRatio2, panel->RecRatio3, panel->RecRatio4,
                          panel->RecDMut1,  panel->RecDMut2,  panel->RecDMut3,  panel->RecDMut4,
                          panel->RecMut0,   panel->RecC1,     panel->RecC2,     panel->RecValence,
                          panel->RecAmount};
    // Checked before the loop sets the boxes, because this is the only place that shows which
    // columns a fresh panel records by default.
    QVERIFY(panel->RecValence->isChecked());
    QVERIFY(panel->RecAmount->isChecked());
    for (int i = 0; i < ResultMap::ValueCount; ++i)
        boxes[i]->setChecked(recorded.contains(i));
    // No reference is loaded, so the map calculation of "Write" stops and this result stays.
    prepareNeqResult(panel->results(), 3, 2);

    const QString path = dir.filePath("res.dat");
    write(panel, path);
    const QStringList lines = fileLines(path);
    // Title, two header lines, an empty line and the column line, then two rows of three pixel
    // lines with an empty line after each: 13 lines.
    QCOMPARE(lines.size(), 1 + 2 + 1 + 1 + 2 * (3 + 1));
    QCOMPARE(lines.mid(0, 5),
             (QStringList{"# zelv result map V1.0", "# ENERGY = 8390", "# comment", "", columns}));
    QCOMPARE(lines.at(5), firstPixel);
    // Rows of three pixel lines, each row followed by an empty line.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const QStringList fields = lines.at(5 + y * 4 + x).split(' ', Qt::SkipEmptyParts);
            QCOMPARE(fields.size(), 2 + recorded.size());
            QCOMPARE(fields.at(0).toDouble(), double(x));
            QCOMPARE(fields.at(1).toDouble(), double(y));
            for (int k = 0; k < recorded.size(); ++k)
                QCOMPARE(fields.at(2 + k).toDouble(), 10 * (x + 3 * y) + recorded.at(k) + 0.5);
        }
        QCOMPARE(lines.at(5 + y * 4 + 3), QString());
    }
}

void TestResultFile::fourPointsFields()
{
    QTemporaryDir dir;
    Panel panel;
    ResultMap& r = panel->results();
    r.clear();
    // Sets the size to 3 × 1 first; the lists assigned below then have one entry for each of the
    // three pixels.
    r.resize(3, 1, false);
    r.x = {-Inf, Inf, 0};
    r.y = {NaN, 1234567, 0};
    r.fraction = {1.5e-07, -2.5, 0};
    r.amount = {123456789, 0.000123, 0};
    // The result is not marked valid, yet the file is expected in full.
    r.valid = false;

    const QString path = dir.filePath("res.dat");
    write(panel, path);
    // With no valid reference the valence is 0; the third pixel is all zeros.
    QCOMPARE(fileLines(path), (QStringList{
                                  "# zelv result map V1.0",
                                  "",
                                  "# x y a Valence t/ts",
                                  fourPsLine("-inf", "nan", "1.5e-07", "0", "1.23457e+08"),
                                  fourPsLine("inf", "1.23457e+06", "-2.5", "0", "0.000123"),
                                  fourPsLine("0", "0", "0", "0", "0"),
                                  "",
                              }));
}

void TestResultFile::shortListsAndMissingPoints()
{
    QTemporaryDir dir;
    Panel panel;
    // Arrays shorter than the size claims are read as zeros where they end.
    ResultMap& r = panel->results();
    prepareNeqResult(r, 2, 2);
    r.values[ResultMap::ValueCount - 1].resize(1); // no "Total-dMut" from pixel (1, 0) on
    // The value lists still have an entry for pixel (1, 1), 41.5 for the valence, but the smaller
    // pixel count decides: its line is zeros throughout, coordinates too. The row keeps its two
    // lines, so the shape of the map in the file does not change.
    r.pixels = 3;                                  // pixel (1, 1) missing

    const QString path = dir.filePath("res.dat");
    write(panel, path);
    // The first four lines, title, two header lines and an empty line, are skipped.
    QCOMPARE(fileLines(path).mid(4), (QStringList{
                                         "# x y Valence Total-dMut",
                                         neqLine({"0", "0", "11.5", "12.5"}),
                                         neqLine({"1", "0", "21.5", "0"}),
                                         "",
                                         neqLine({"0", "1", "31.5", "0"}),
                                         neqLine({"0", "0", "0", "0"}),
                                         "",
                                     }));
}

void TestResultFile::replaceAsked_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Yes clicked") << "yes" << true;
    QTest::newRow("No clicked") << "no" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("Enter: No is the default") << "enter" << false;
}

// An existing result is replaced only when the user says Yes; either way the log says what
// became of it.
void TestResultFile::replaceAsked()
{
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    Panel panel;
    const QString path = dir.filePath("res.dat");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old\n");
    // Closing flushes the text to disk before the click looks at the file.
    old.close();
    prepareNeqResult(panel->results(), 2, 1);
    choose(panel->SaveFSelect, path);
    QStringList buttons;
    // click() does not return while the modal box is open, so the answer must be queued before it.
    // The timer fires in the box's own event loop. write() would not do here, as its BoxCloser
    // deals with the box by itself.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        // The '&' that marks a shortcut key is taken out of the button texts, and the list is
        // sorted further down because the order of the buttons depends on the platform.
        for (QAbstractButton* b : box->buttons())
            buttons.append(b->text().remove('&'));
        if (answer == "yes")
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        else if (answer == "no")
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        else
            QTest::keyClick(box, answer == "escape" ? Qt::Key_Escape : Qt::Key_Return);
    });
    const QStringList lines = panel.newMessages([&] { panel->WriteB->click(); });
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"No", "Yes"}));
    QVERIFY(!lines.isEmpty());
    if (replaced) {
        QCOMPARE(fileLines(path).first(), QStringLiteral("# zelv result map V1.0"));
        QCOMPARE(lines.last(),
                 QStringLiteral("Written: res.dat (2 × 1 pixels, %1 map(s)) and the histograms "
                                "res_HGAlpha.dat, res_HGThick.dat.")
                     .arg(fileLines(path).at(4).split(' ', Qt::SkipEmptyParts).size() - 3));
    } else {
        QCOMPARE(contents(path), QByteArray("old\n"));
        QCOMPARE(lines.last(), QStringLiteral("res.dat is kept; nothing was written."));
        // After a No there must be no histogram files either, although those names were free.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"res.dat"});
    }
}

void TestResultFile::overwriteWarning()
{
    QTemporaryDir dir;
    Panel panel;
    prepareNeqResult(panel->results(), 2, 1);
    const QString path = dir.filePath("res.dat");

    auto boxes = write(panel, path);
    QVERIFY(boxes->titles.isEmpty());
    const QByteArray first = contents(path);

    // One pixel instead of two, so the new text differs from the old and is shorter; the line
    // count below would show any rest of the longer file.
    prepareNeqResult(panel->results(), 1, 1);
    // The first closer has to be gone before write() makes the next one, so that only one is there
    // to answer the box.
    boxes.reset();
    boxes = write(panel, path);
    // The result and both histograms exist by now, yet the user is asked once, with the name of
    // the result.
    QCOMPARE(boxes->titles, QStringList{"Over Write"});
    QCOMPARE(boxes->texts, QStringList{"The file res.dat is already there."});
    const QByteArray second = contents(path);
    QVERIFY(second != first);
    QCOMPARE(fileLines(path).size(), 1 + 2 + 1 + 1 + 2);
    // Nothing but the result and its two histograms.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{"res.dat", "res_HGAlpha.dat", "res_HGThick.dat"}));
}

void TestResultFile::badOutput_data()
{
    QTest::addColumn<QString>("name");        // typed into the result-file selector, in the folder
    QTest::addColumn<QString>("blocker");     // "pipe:NAME", "folder:NAME", "old" (three old files)
    QTest::addColumn<int>("limit");           // bytes a file may take while writing; 0: no limit
    QTest::addColumn<int>("pixels");          // of the result
    QTest::addColumn<QString>("message");     // the last message, %1 the folder; empty: written
    QTest::addColumn<QStringList>("entries"); // the folder afterwards

    const QStringList none;
    const QStringList old = {"res.dat", "res_HGAlpha.dat", "res_HGThick.dat"};
    // The two-argument arg() used in the rows replaces both places at once. Passing "%1" for the
    // first keeps that marker in the text, and badOutput() puts the folder there, which is not
    // known while the table is built.
    const QString notRegular = "%1/%2 exists and is not a regular file; nothing was written.";
    QTest::newRow("no file name") << ""
                                  << "" << 0 << 2
                                  << "No file name for the result; nothing was written." << none;
    QTest::newRow("no pixels") << "res.dat"
                               << "" << 0 << 0 << "The result has no pixels; nothing was written."
                               << none;
    QTest::newRow("result is a pipe")
        << "res.dat"
        << "pipe:res.dat" << 0 << 2 << notRegular.arg("%1", "res.dat") << QStringList{"res.dat"};
    QTest::newRow("histogram is a pipe")
        << "res.dat"
        << "pipe:res_HGAlpha.dat" << 0 << 2 << notRegular.arg("%1", "res_HGAlpha.dat")
        << QStringList{"res_HGAlpha.dat"};
    QTest::newRow("result is a folder")
        << "res.dat"
        << "folder:res.dat" << 0 << 2 << notRegular.arg("%1", "res.dat") << QStringList{"res.dat"};
    QTest::newRow("histogram is a folder")
        << "res.dat"
        << "folder:res_HGThick.dat" << 0 << 2 << notRegular.arg("%1", "res_HGThick.dat")
        << QStringList{"res_HGThick.dat"};
    QTest::newRow("folder missing")
        << "missing/res.dat"
        << "" << 0 << 2 << "Can't open the file [%1/missing/res.dat]" << none;
    // Any write beyond the limit fails: the new result cannot be completed.
    QTest::newRow("result cut short")
        << "res.dat"
        << "old" << 16 << 12 << "Can't write the file [%1/res.dat]: File too large" << old;
    // The result of one pixel fits, a histogram of 51 bins does not.
    QTest::newRow("histogram cut short")
        << "res.dat"
        << "old" << 400 << 1 << "Can't write the file [%1/res_HGAlpha.dat]: File too large" << old;
    QTest::newRow("name without suffix")
        << "typed"
        << "" << 0 << 2 << "" << QStringList{"typed", "typed_HGAlpha", "typed_HGThick"};
}

void TestResultFile::badOutput()
{
    QFETCH(QString, name);
    QFETCH(QString, blocker);
    QFETCH(int, limit);
    QFETCH(int, pixels);
    QFETCH(QString, message);
    QFETCH(QStringList, entries);

    QTemporaryDir dir;
    // Resolved, because the temporary folder may be reached through a symbolic link. The path
    // typed below and the path expected in the message are both built from this form.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    Panel panel;
    if (pixels > 0)
        prepareNeqResult(panel->results(), pixels, 1);
    // Histograms of the form's 51 bins, as a map calculation leaves them.
    panel->valenceHistogram()->prepare();
    panel->thicknessHistogram()->prepare();
    // The contents the old files must still have at the end. It stays empty for rows without old
    // files, and the loops over it then do nothing.
    QMap<QString, QByteArray> before;
    if (blocker == "old") {
        before = {{"res.dat", "# zelv result map V1.0\n\nthe previous result\n"},
                  {"res_HGAlpha.dat", "previous valences\n"},
                  {"res_HGThick.dat", "previous amounts\n"}};
        for (auto i = before.cbegin(); i != before.cend(); ++i)
            QVERIFY(writeFile(dir.filePath(i.key()), i.value()));
    } else if (blocker.startsWith("pipe:")) {
#ifdef Q_OS_UNIX
        // mid(5) drops "pipe:". Opening a named pipe for writing normally waits for a reader, and
        // there is none here, so the type of the file has to be found out without such an open or
        // the test would hang.
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(blocker.mid(5))).constData(), 0600), 0);
#else
        QSKIP("needs named pipes");
#endif
    } else if (blocker.startsWith("folder:")) {
        QVERIFY(QDir(dir.path()).mkdir(blocker.mid(7)));
    }
    // An empty name must stay an empty path; with the folder in front it would name the folder
    // itself.
    const QString path = name.isEmpty() ? QString() : folder + "/" + name;

    std::unique_ptr<BoxCloser> boxes;
    // Typed into the field: the file dialog would add the suffix ".dat".
    auto typeAndWrite = [&] {
        panel->SaveFSelect->ui().FileName->setText(path);
        boxes = std::make_unique<BoxCloser>();
        panel->WriteB->click();
    };
    QStringList lines;
    if (limit > 0) {
#ifdef Q_OS_UNIX
        // The limit covers only the click and ends with this block. The old files are written
        // before it, as the 44 bytes of the previous result would not fit into 16, and output of
        // the test program to a file would be cut as well.
        FileSizeLimit sizeLimit(limit);
        QVERIFY(sizeLimit.ok);
        lines = panel.newMessages(typeAndWrite);
#else
        QSKIP("needs a file size limit");
#endif
    } else {
        lines = panel.newMessages(typeAndWrite);
    }

    if (message.isEmpty()) {
        // filter() is case-sensitive, so the success message, which begins with "Written:", does
        // not match; "nothing was written" does.
        QVERIFY2(lines.filter("written").isEmpty() && lines.filter("Can't").isEmpty(),
                 qPrintable(lines.join('\n')));
    } else {
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last(), message.arg(folder));
    }
    // The warning comes only before a file is really replaced.
    QCOMPARE(boxes->titles, blocker == "old" ? QStringList{"Over Write"} : QStringList());
    // Nothing else in the folder, no temporary or lock file either; the old files as they were.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name),
             entries);
    // All three old files must survive, even in the row where only a histogram is too long. There
    // the new result takes 121 of the 400 bytes and could be completed, but it may not replace the
    // old one by itself.
    for (auto i = before.cbegin(); i != before.cend(); ++i)
        QCOMPARE(contents(dir.filePath(i.key())), i.value());
    // The pipe must still be a pipe and not have been replaced by a regular file of the same name;
    // the folder listing alone would not show that.
    if (blocker.startsWith("pipe:"))
        QVERIFY(!QFileInfo(dir.filePath(blocker.mid(5))).isFile());
    // No histogram of an empty name in the working folder.
    for (const char* stray : {"_HGAlpha.", "_HGThick.", "_HGAlpha", "_HGThick"})
        QVERIFY2(!QFileInfo::exists(QString::fromLatin1(stray)), stray);
    if (message.isEmpty()) {
        // Title, two header lines, empty line, column line, a row of two pixels and its end.
        QCOMPARE(fileLines(path).size(), 1 + 2 + 1 + 1 + 2 + 1);
        // The typed name has no suffix, so the tag comes at its very end. The 53 lines are the 51
        // bins set up by prepare() and the lines below and above them.
        QCOMPARE(fileLines(path + "_HGAlpha").size(), 53);
    }
}

// Provides main() with the application object that the panel's widgets need. The .moc file is
// included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestResultFile)
#include "tst_resultfile.moc"
