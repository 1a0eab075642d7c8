/*
 * Exercises AFileSelect, a row with a file name field, its buttons and the file dialog it owns:
 * layout, open and save modes, remembered directory, drops and signals. Cases about signals attach
 * a Recorder to a fresh selector, act through a click, a key, a drop event, a dialog signal or a
 * direct call, then look at the log. Comparing it as a whole list makes order and count part of
 * the check: a choice gives newDir, then newFilePath or newFilePaths, then selectedFile. Files are
 * made in temporary directories where something real must exist; paths such as /w/res serve where
 * nothing has to.
 */
#include "app/startup.h"
#include "selectors/afileselect.h"

#include "tests/useractions.h"
#include "tests/bytenamedfiles.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>

#include <cstdio>

namespace {

// Records every signal of a selector, with its arguments, in emission order.
class Recorder : public QObject
{
public:
    // Passing this as the context of each connection ties the lambdas to the recorder: they are
    // disconnected when it is destroyed. The tests declare it after the selector, so it goes
    // first.
    explicit Recorder(AFileSelect* s)
    {
        connect(s, &AFileSelect::newDir, this,
                [this](const QString& d) { log << QStringLiteral("newDir(%1)").arg(d); });
        connect(s, &AFileSelect::newFilePath, this,
                [this](const QString& p) { log << QStringLiteral("newFilePath(%1)").arg(p); });
        // The paths are joined with a bar, not a blank, because file names in these tests contain
        // blanks. Files a and b give "newFilePaths(a|b)".
        connect(s, &AFileSelect::newFilePaths, this, [this](const QStringList& ps) {
            log << QStringLiteral("newFilePaths(%1)").arg(ps.join(QLatin1Char('|')));
        });
        connect(s, &AFileSelect::selectedFile, this,
                [this] { log << QStringLiteral("selectedFile()"); });
        connect(s, &AFileSelect::newDE, this, [this] { log << QStringLiteral("newDE()"); });
    }

    // Only emissions after construction are in here, so where the recorder is created decides what
    // a test sees. Some tests also clear it or take entries out.
    QStringList log;
};

// Returns the path it was given, or an empty string if the file cannot be opened, which callers
// test with isEmpty(). The QFile closes on return, so the content is on disk before the caller
// uses the path.
QString writeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write("8000 1.0\n");
    return path;
}

// Like a spectrum selector: loads on its own newFilePath before anyone else hears of it.
class LoadingSelect : public AFileSelect
{
    Q_OBJECT

public:
    explicit LoadingSelect(QWidget* parent = nullptr)
        : AFileSelect(parent, 0)
    {
        // Qt calls slots in the order they were connected. Connecting in the constructor puts this
        // slot ahead of any receiver a user of the object can add. The pointer names the newFile
        // of this class, not the base's method of the same name, which has to keep working beside
        // it.
        connect(this, &LoadingSelect::newFilePath, this, &LoadingSelect::newFile);
    }

    // Holds the last path announced, and becomes empty again when the selector is cleared, since
    // clearing sends newFilePath with an empty path.
    QString loaded;

private slots:
    void newFile(const QString& path) { loaded = path; }
};

// Background of the name field while it is read-only (open mode); White goes with the editable
// field of save mode. Both are compared as text, so even a changed blank in the style sheet fails
// the tests.
const QString Yellow = QStringLiteral("background-color: rgb(255, 255, 220);");
const QString White = QStringLiteral("background-color: rgb(255, 255, 255);");

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row.
class TestAFileSelect : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void dialogSetUp();
    void setMode_data();
    void setMode();
    void newFileName_data();
    void newFileName();
    void newFileSignalOrder();
    void clearFileName();
    void acceptingDialog();
    void subclassLoadsFirst();
    void multipleFiles();
    void setDir();
    void selectingFile_data();
    void selectingFile();
    void drop_data();
    void drop();
    void dropNameThatIsNotUtf8();
    void dragEnterAccepted();
    void editingDE();
    void selShowsDialogNonModal();
    void japanese();
};

// Checks the selector as constructed, before any call changes it. The default arguments of the
// constructor are covered here too, as none are passed.
void TestAFileSelect::form()
{
    AFileSelect s;
    const Ui_AFileSelect& ui = s.ui();
    QCOMPARE(s.objectName(), QStringLiteral("AFileSelect"));
    QCOMPARE(s.size(), QSize(576, 53));
    QCOMPARE(s.frameShape(), QFrame::NoFrame);
    QCOMPARE(s.frameShadow(), QFrame::Plain);
    QCOMPARE(s.windowTitle(), QStringLiteral("Frame"));
    QVERIFY(s.acceptDrops());

    QCOMPARE(ui.gridLayout->spacing(), 3);
    QCOMPARE(ui.gridLayout->contentsMargins(), QMargins(0, 0, 0, 0));
    // The position in this list gives the expected column: ExInfo at index 0 sits in column 4,
    // dEBase at index 5 in column 9. Inserting a widget into the form means updating the list and
    // the offset together.
    const QList<QWidget*> row{ui.ExInfo, ui.label_4, ui.SelectB, ui.FileName, ui.ClearB, ui.dEBase};
    for (int i = 0; i < row.size(); ++i) {
        // Rows and columns count from 0, so the start values of -1 cannot satisfy the comparisons
        // by accident.
        int r = -1, c = -1, rs = 0, cs = 0;
        ui.gridLayout->getItemPosition(ui.gridLayout->indexOf(row[i]), &r, &c, &rs, &cs);
        QCOMPARE(r, 0);
        QCOMPARE(c, 4 + i);
    }
    QCOMPARE(ui.gridLayout_2->spacing(), 1);
    QCOMPARE(ui.gridLayout_2->contentsMargins(), QMargins(1, 1, 1, 1));
    QCOMPARE(ui.gridLayout_2->count(), 0);

    QCOMPARE(ui.label_4->text(), QStringLiteral("File"));
    QCOMPARE(ui.SelectB->text(), QStringLiteral("Sel."));
    QCOMPARE(ui.SelectB->maximumWidth(), 50);
    QCOMPARE(ui.FileName->minimumWidth(), 250);
    QVERIFY(ui.FileName->isReadOnly());
    QCOMPARE(ui.FileName->styleSheet(), Yellow);
    QVERIFY(ui.FileName->text().isEmpty());
    QCOMPARE(ui.ClearB->text(), QStringLiteral("Clear"));
    QCOMPARE(ui.ClearB->maximumWidth(), 50);

    // isHidden() rather than !isVisible(): the selector is not shown here, so every child is
    // invisible anyway, and only isHidden() tells that dEBase would stay away after a show().
    QVERIFY(ui.dEBase->isHidden());
    QCOMPARE(ui.gridLayout_3->horizontalSpacing(), 3);
    QCOMPARE(ui.gridLayout_3->verticalSpacing(), 0);
    QCOMPARE(ui.gridLayout_3->contentsMargins(), QMargins(0, 0, 0, 0));
    for (int i = 0; i < 2; ++i) {
        int r = -1, c = -1, rs = 0, cs = 0;
        // The cast gives the conditional expression a single type, QWidget*, to which the dE
        // pointer then converts.
        QWidget* w = i == 0 ? static_cast<QWidget*>(ui.label) : ui.dE;
        ui.gridLayout_3->getItemPosition(ui.gridLayout_3->indexOf(w), &r, &c, &rs, &cs);
        QCOMPARE(r, 0);
        QCOMPARE(c, i);
    }
    QCOMPARE(ui.label->text(), QStringLiteral("dE[eV]"));
    QCOMPARE(ui.dE->text(), QStringLiteral("0"));
    QCOMPARE(ui.dE->maximumWidth(), 40);
    // Fixed, so that the field stays beside its label however wide the selector is.
    QCOMPARE(ui.dE->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // Alignment is a set of flags. Testing the one bit leaves the vertical part free.
    QVERIFY(ui.dE->alignment() & Qt::AlignRight);

    // Defaults that other cases build on: suffix "dat", mode 0 for opening, a single file, and no
    // directory or name until something is chosen.
    QCOMPARE(s.suffix(), QStringLiteral("dat"));
    QCOMPARE(s.mode(), 0);
    QVERIFY(!s.multiFile());
    QVERIFY(s.dir().isEmpty());
    QVERIFY(s.chosenName().isEmpty());
}

// The dialog exists as soon as the selector does, before any button is pressed. It is a child of
// the selector, which therefore deletes it, and still a window of its own.
void TestAFileSelect::dialogSetUp()
{
    AFileSelect s;
    QFileDialog* d = s.fileDialog();
    QVERIFY(d);
    QCOMPARE(d->parent(), &s);
    QVERIFY(d->isWindow());
    QVERIFY(!d->isVisible());
    // The order of the filters counts as well; japanese() relies on the first one.
    QCOMPARE(d->nameFilters(),
             (QStringList{QStringLiteral("Data Files (*.dat)"),
                          QStringLiteral("2dProc files (*.2dp)"), QStringLiteral("All (* *.*)")}));
    QCOMPARE(s.findChildren<QFileDialog*>().size(), 1);
}

// startMode goes to the constructor and mode to a later setMode(), so a row can show what a mode
// change leaves from the state before it.
void TestAFileSelect::setMode_data()
{
    QTest::addColumn<int>("startMode");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("acceptMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("style");

    // The columns are of type int, so the enum values are stored as int here and cast the same way
    // in setMode() before comparing.
    const int open = QFileDialog::AcceptOpen;
    const int save = QFileDialog::AcceptSave;
    QTest::newRow("open") << 0 << false << 0 << open << int(QFileDialog::ExistingFile) << true
                          << Yellow;
    QTest::newRow("open, several files")
        << 0 << true << 0 << open << int(QFileDialog::ExistingFiles) << true << Yellow;
    QTest::newRow("save") << 0 << false << 1 << save << int(QFileDialog::AnyFile) << false << White;
    // Saving goes to a single name, which need not exist yet, so the several-files setting has no
    // effect on the dialog in mode 1.
    QTest::newRow("save ignores several files")
        << 0 << true << 1 << save << int(QFileDialog::AnyFile) << false << White;
    QTest::newRow("save back to open")
        << 1 << false << 0 << open << int(QFileDialog::ExistingFile) << true << Yellow;
    // mode() reports the 2 it was given, while the dialog and the field keep what mode 1 of the
    // constructor set up.
    QTest::newRow("unknown mode keeps save settings")
        << 1 << false << 2 << save << int(QFileDialog::AnyFile) << false << White;
    // Traced: the constructor applies mode 0 with a single file, setMultiFile(true) leaves the
    // dialog as it is, and mode -1 applies nothing. The dialog thus stays at ExistingFile although
    // several files were asked for.
    QTest::newRow("unknown mode keeps open settings")
        << 0 << true << -1 << open << int(QFileDialog::ExistingFile) << true << Yellow;
}

void TestAFileSelect::setMode()
{
    QFETCH(int, startMode);
    QFETCH(bool, multi);
    QFETCH(int, mode);
    QFETCH(int, acceptMode);
    QFETCH(int, fileMode);
    QFETCH(bool, readOnly);
    QFETCH(QString, style);

    // The order of these three calls matters. The several-files setting takes effect in the next
    // setMode(), so swapping the last two calls would leave "open, several files" at ExistingFile.
    AFileSelect s(nullptr, startMode);
    s.setMultiFile(multi);
    s.setMode(mode);
    QCOMPARE(s.mode(), mode);
    QCOMPARE(int(s.fileDialog()->acceptMode()), acceptMode);
    QCOMPARE(int(s.fileDialog()->fileMode()), fileMode);
    QCOMPARE(s.ui().FileName->isReadOnly(), readOnly);
    QCOMPARE(s.ui().FileName->styleSheet(), style);
}

// path is what newFile() is given; name is what the field and newFilePath must then show. They
// differ only where mode 1 appends a suffix.
void TestAFileSelect::newFileName_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    QTest::newRow("save adds suffix") << 1 << "dat"
                                      << "/w/res"
                                      << "/w/res.dat";
    QTest::newRow("save keeps suffix") << 1 << "dat"
                                       << "/w/res.dat"
                                       << "/w/res.dat";
    // ".DAT" does not count as ".dat", so the suffix is added after it and the result is
    // "/w/res.DAT.dat".
    QTest::newRow("save suffix is case-sensitive") << 1 << "dat"
                                                   << "/w/res.DAT"
                                                   << "/w/res.DAT.dat";
    QTest::newRow("save other suffix") << 1 << "dat"
                                       << "/w/res.txt"
                                       << "/w/res.txt.dat";
    // The ".dat" here belongs to the directory. Only the end of the file name decides, so
    // "/w.dat/res" still gets its suffix.
    QTest::newRow("save dot in directory only") << 1 << "dat"
                                                << "/w.dat/res"
                                                << "/w.dat/res.dat";
    QTest::newRow("save own suffix") << 1 << "txt"
                                     << "/w/res"
                                     << "/w/res.txt";
    // An empty suffix adds nothing at all, not even the dot.
    QTest::newRow("save empty suffix") << 1 << ""
                                       << "/w/res"
                                       << "/w/res";
    QTest::newRow("open never adds") << 0 << "dat"
                                     << "/w/res"
                                     << "/w/res";
    QTest::newRow("open keeps any suffix") << 0 << "dat"
                                           << "/w/res.DAT"
                                           << "/w/res.DAT";
}

void TestAFileSelect::newFileName()
{
    QFETCH(int, mode);
    QFETCH(QString, suffix);
    QFETCH(QString, path);
    QFETCH(QString, name);

    AFileSelect s(nullptr, mode);
    // The suffix has to be set before newFile(), which builds the shown name at once.
    s.setSuffix(suffix);
    Recorder rec(&s);
    s.newFile(path);
    QCOMPARE(s.ui().FileName->text(), name);
    // chosenName() keeps the name as it was handed in, without directory and without the added
    // suffix: for "/w/res" in save mode it is "res", while the field shows "/w/res.dat".
    QCOMPARE(s.chosenName(), QFileInfo(path).fileName());
    // The paths do not exist, so there is no canonical directory.
    QCOMPARE(rec.log,
             (QStringList{QStringLiteral("newDir()"), QStringLiteral("newFilePath(%1)").arg(name),
                          QStringLiteral("selectedFile()")}));
}

// Chooses a file through a symbolic link to tell two paths apart: the directory is reported in
// canonical form, with the link resolved, but the file path stays exactly as it was given.
void TestAFileSelect::newFileSignalOrder()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString real = QDir(tmp.path()).filePath(QStringLiteral("real"));
    QVERIFY(QDir().mkpath(real));
    const QString link = QDir(tmp.path()).filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(real, link));
    const QString file = writeFile(QDir(link).filePath(QStringLiteral("a.dat")));
    QVERIFY(!file.isEmpty());
    // Taken from the real directory, not from the link. Canonical form is also needed because the
    // temporary path itself may run through a link on some systems.
    const QString canonical = QFileInfo(real).canonicalFilePath();

    AFileSelect s;
    Recorder rec(&s);
    // A receiver of newFilePath already sees the new directory and name.
    QString dirSeen, nameSeen;
    // Copies the selector's state at the moment of the signal. Reading it only after newFile()
    // returns could not show whether the directory and the field were updated before the emission.
    connect(&s, &AFileSelect::newFilePath, &s, [&] {
        dirSeen = s.dir();
        nameSeen = s.ui().FileName->text();
    });
    s.newFile(file);
    QCOMPARE(rec.log, (QStringList{QStringLiteral("newDir(%1)").arg(canonical),
                                   QStringLiteral("newFilePath(%1)").arg(file),
                                   QStringLiteral("selectedFile()")}));
    QCOMPARE(s.dir(), canonical);
    QCOMPARE(dirSeen, canonical);
    QCOMPARE(nameSeen, file);
    QCOMPARE(s.chosenName(), QStringLiteral("a.dat"));
}

// Clearing empties the field and announces an empty path, but it is not a change of directory:
// there is no newDir, and both dir() and chosenName() keep their values from the last choice.
void TestAFileSelect::clearFileName()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString file = writeFile(QDir(tmp.path()).filePath(QStringLiteral("a.dat")));
    QVERIFY(!file.isEmpty());

    AFileSelect s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    s.newFile(file);
    const QString dir = s.dir();
    QVERIFY(!dir.isEmpty());

    Recorder rec(&s);
    QTest::mouseClick(s.ui().ClearB, Qt::LeftButton);
    QCOMPARE(rec.log,
             (QStringList{QStringLiteral("newFilePath()"), QStringLiteral("selectedFile()")}));
    QVERIFY(s.ui().FileName->text().isEmpty());
    QCOMPARE(s.dir(), dir);
    QCOMPARE(s.chosenName(), QStringLiteral("a.dat"));
}

// Drives the real dialog, unlike cases that emit its signals themselves, so this also covers what
// QFileDialog sends when it is accepted.
void TestAFileSelect::acceptingDialog()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString file = writeFile(QDir(tmp.path()).filePath(QStringLiteral("a.dat")));
    QVERIFY(!file.isEmpty());
    const QString dir = QFileInfo(file).canonicalPath();

    AFileSelect s;
    QFileDialog* d = s.fileDialog();
    // The name typed below has no directory, so the dialog must already be in the temporary one to
    // find the file.
    d->setDirectory(tmp.path());
    // show() returns at once, which lets the test go on typing into the open dialog.
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    Recorder rec(&s);
    // The user types the name into the dialog and presses Return.
    auto* nameEdit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    nameEdit->setText(QStringLiteral("a.dat"));
    rec.log.clear(); // browsing onto the file may already have chosen it
    QTest::keyClick(nameEdit, Qt::Key_Return);
    QVERIFY(!d->isVisible());
    // The dialog reports the list first, then the single file.
    QCOMPARE(rec.log,
             (QStringList{QStringLiteral("newDir(%1)").arg(dir),
                          QStringLiteral("newFilePaths(%1)").arg(file),
                          QStringLiteral("selectedFile()"), QStringLiteral("newDir(%1)").arg(dir),
                          QStringLiteral("newFilePath(%1)").arg(file),
                          QStringLiteral("selectedFile()")}));
    // After a list the field holds bare names, as multipleFiles() shows. Here the single-file
    // report comes last, so the full path is what remains.
    QCOMPARE(s.ui().FileName->text(), file);
}

void TestAFileSelect::subclassLoadsFirst()
{
    LoadingSelect s;
    // A start value that is neither a path nor empty, so a receiver that never ran cannot be taken
    // for one that saw an empty path.
    QString seen = QStringLiteral("nothing");
    // Connected after the constructor of LoadingSelect made its own connection. It sees the new
    // path in loaded only if the subclass's slot has already run.
    connect(&s, &AFileSelect::newFilePath, &s, [&] { seen = s.loaded; });
    int selections = 0;
    connect(&s, &AFileSelect::selectedFile, &s, [&] { ++selections; });

    // Files chosen through the dialog still reach the base's handling.
    emit s.fileDialog()->fileSelected(QStringLiteral("/w/spectrum.dat"));
    QCOMPARE(s.ui().FileName->text(), QStringLiteral("/w/spectrum.dat"));
    QCOMPARE(seen, QStringLiteral("/w/spectrum.dat"));
    QCOMPARE(selections, 1);

    // Clearing takes the same way as choosing: the subclass first gets the empty path, then this
    // receiver reads it, and selectedFile counts a second time.
    QTest::mouseClick(s.ui().ClearB, Qt::LeftButton);
    QCOMPARE(seen, QString());
    QCOMPARE(selections, 2);
}

// A list of files shows bare names in the field, while the signal carries full paths. The two
// files lie in different directories to show which one becomes the selector's directory: that of
// the last file.
void TestAFileSelect::multipleFiles()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("b")));
    const QString a = writeFile(QDir(tmp.path()).filePath(QStringLiteral("a.dat")));
    // The name contains a blank on purpose. In the field each name is followed by a blank, so
    // "a.dat b 2.2dp " cannot be split back into files; receivers have to use the list in the
    // signal.
    const QString b = writeFile(QDir(tmp.path()).filePath(QStringLiteral("b/b 2.2dp")));
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    const QString lastDir = QFileInfo(b).canonicalPath();

    AFileSelect s;
    s.setMultiFile(true);
    QCOMPARE(s.fileDialog()->fileMode(), QFileDialog::ExistingFile); // not before setMode
    // Setting the mode it already has is not skipped: the call applies the dialog's settings
    // again, now with several files allowed.
    s.setMode(s.mode());
    QCOMPARE(s.fileDialog()->fileMode(), QFileDialog::ExistingFiles);

    Recorder rec(&s);
    emit s.fileDialog()->filesSelected({a, b});
    QCOMPARE(s.ui().FileName->text(), QStringLiteral("a.dat b 2.2dp "));
    QCOMPARE(s.dir(), lastDir);
    QCOMPARE(rec.log, (QStringList{QStringLiteral("newDir(%1)").arg(lastDir),
                                   QStringLiteral("newFilePaths(%1|%2)").arg(a, b),
                                   QStringLiteral("selectedFile()")}));
    // A list does not set chosenName(); it belongs to the choice of a single file.
    QVERIFY(s.chosenName().isEmpty());
}

// setDir() compares with the directory the selector remembers, not with the one the dialog shows.
// The dialog is moved only when the remembered one changes, so the user's browsing survives
// repeated calls.
void TestAFileSelect::setDir()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QDir base(tmp.path());
    QVERIFY(base.mkdir(QStringLiteral("one")) && base.mkdir(QStringLiteral("two")));
    // Canonical paths, so that they equal the canonical directory which newFile() stores further
    // down.
    const QString one = QFileInfo(base.filePath(QStringLiteral("one"))).canonicalFilePath();
    const QString two = QFileInfo(base.filePath(QStringLiteral("two"))).canonicalFilePath();

    AFileSelect s;
    Recorder rec(&s);
    QFileDialog* d = s.fileDialog();

    s.setDir(one);
    QCOMPARE(s.dir(), one);
    QCOMPARE(d->directory().absolutePath(), one);

    // The same directory again leaves the dialog where the user has moved it.
    d->setDirectory(two);
    s.setDir(one);
    QCOMPARE(d->directory().absolutePath(), two);
    QCOMPARE(s.dir(), one);

    // The remembered directory is still one, so this call moves the dialog to two. Once the dialog
    // is moved back by hand, repeating two must leave it at one.
    s.setDir(two);
    d->setDirectory(one);
    s.setDir(two);
    QCOMPARE(d->directory().absolutePath(), one);

    // A file choice sets the directory too, without moving the dialog.
    const QString file = writeFile(QDir(two).filePath(QStringLiteral("x.dat")));
    s.setDir(one);
    s.newFile(file);
    QCOMPARE(s.dir(), two);
    // newFile() has already made two the remembered directory, so the setDir(two) that follows
    // finds nothing new and leaves the dialog where this line puts it.
    d->setDirectory(one);
    s.setDir(two);
    QCOMPARE(d->directory().absolutePath(), one);
    // Takes out the signals that belong to the newFile() call. A newDir for directory one, which
    // only setDir() was given, would remain in the log and fail the check.
    rec.log.removeAll(QStringLiteral("newDir(%1)").arg(two));
    rec.log.removeAll(QStringLiteral("newFilePath(%1)").arg(file));
    rec.log.removeAll(QStringLiteral("selectedFile()"));
    QVERIFY2(rec.log.isEmpty(), qPrintable(rec.log.join(QLatin1Char(' '))));
}

// target is a name inside the temporary directory. A file counts as chosen only if the dialog is
// visible and the path leads to an ordinary file that can be read.
void TestAFileSelect::selectingFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("dialogShown");
    QTest::addColumn<bool>("chosen");

    QTest::newRow("readable file") << "a.dat" << true << true;
    QTest::newRow("dialog hidden") << "a.dat" << false << false;
    QTest::newRow("directory") << "sub" << true << false;
    QTest::newRow("missing file") << "none.dat" << true << false;
    QTest::newRow("unreadable file") << "locked.dat" << true << false;
    // A link is judged by what it points to.
    QTest::newRow("link to readable file") << "link.dat" << true << true;
    // The pipe exists and its owner may read it, but it is no ordinary file; opening one for
    // reading can block until something writes to it.
    QTest::newRow("named pipe") << "pipe.dat" << true << false;
    QTest::newRow("empty path") << "" << true << false;
}

void TestAFileSelect::selectingFile()
{
    QFETCH(QString, target);
    QFETCH(bool, dialogShown);
    QFETCH(bool, chosen);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QDir base(tmp.path());
    QVERIFY(!writeFile(base.filePath(QStringLiteral("a.dat"))).isEmpty());
    QVERIFY(base.mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(base.filePath(QStringLiteral("a.dat")),
                        base.filePath(QStringLiteral("link.dat"))));
    // Mode 0600 gives the owner read and write access, so a refusal cannot come from missing
    // permissions.
    QVERIFY(::mkfifo(QFile::encodeName(base.filePath(QStringLiteral("pipe.dat"))).constData(),
                     0600) == 0);
    const QString locked = writeFile(base.filePath(QStringLiteral("locked.dat")));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // A user such as root can open the file despite its empty permissions. The row would then
    // expect a refusal for a file that is readable, so it is skipped.
    if (target == QLatin1String("locked.dat") && QFile(locked).open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");

    // An empty target must stay an empty path; filePath() would turn it into the directory itself.
    const QString path = target.isEmpty() ? QString() : base.filePath(target);
    AFileSelect s;
    if (dialogShown) {
        s.fileDialog()->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.fileDialog()));
    }
    Recorder rec(&s);
    // Moving onto a file in the dialog chooses nothing.
    emit s.fileDialog()->currentChanged(path);
    QVERIFY2(rec.log.isEmpty(), qPrintable(rec.log.join(QLatin1Char(' '))));
    // Called on its own, the slot chooses readable files while the dialog is open.
    s.selectingFile(path);
    if (chosen) {
        // The three entries are newDir, newFilePath and selectedFile, so index 1 is the file path.
        QCOMPARE(rec.log.size(), 3);
        QCOMPARE(rec.log[1], QStringLiteral("newFilePath(%1)").arg(path));
        QCOMPARE(s.ui().FileName->text(), path);
    } else {
        QVERIFY2(rec.log.isEmpty(), qPrintable(rec.log.join(QLatin1Char(' '))));
        QVERIFY(s.ui().FileName->text().isEmpty());
    }
    // Gives the owner access again before the temporary directory is removed at the end of the
    // function.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// Only the first URL is looked at, and only if it is a local file. The expected path is the exact
// local name, blanks and special characters included.
void TestAFileSelect::drop_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("path"); // empty: nothing chosen

    QTest::newRow("local file") << QList<QUrl>{QUrl(QStringLiteral("file:///home/u/a.dat"))}
                                << "/home/u/a.dat";
    // Qt turns a file URL with a host into a path starting with two slashes and the host name, and
    // that path is passed on.
    QTest::newRow("host-qualified")
        << QList<QUrl>{QUrl(QStringLiteral("file://srv/share/a.dat"))} << "//srv/share/a.dat";
    QTest::newRow("http") << QList<QUrl>{QUrl(QStringLiteral("http://example.org/a.dat"))} << "";
    QTest::newRow("ftp") << QList<QUrl>{QUrl(QStringLiteral("ftp://srv/a.dat"))} << "";
    QTest::newRow("first of several") << QList<QUrl>{QUrl(QStringLiteral("file:///w/a.dat")),
                                                     QUrl(QStringLiteral("file:///w/b.dat"))}
                                      << "/w/a.dat";
    // A first URL that is not local ends the matter; the local file behind it is not tried.
    QTest::newRow("only the first counts")
        << QList<QUrl>{QUrl(QStringLiteral("http://example.org/a.dat")),
                       QUrl(QStringLiteral("file:///w/b.dat"))}
        << "";
    QTest::newRow("encoded blank")
        << QList<QUrl>{QUrl(QStringLiteral("file:///w/my%20a.dat"))} << "/w/my a.dat";
    // The name exactly: "a  b.dat" is not its neighbour "a b.dat".
    QTest::newRow("double and trailing blanks")
        << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/w/a  b .dat "))} << "/w/a  b .dat ";
    QTest::newRow("leading blank and tab")
        << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/w/ a\tb.dat"))} << "/w/ a\tb.dat";
    QTest::newRow("ideographic space")
        << QList<QUrl>{QUrl::fromLocalFile(QString::fromUtf8("/w/a\u3000b.dat"))}
        << QString::fromUtf8("/w/a\u3000b.dat");
    // In a URL "#" starts the fragment, "?" the query and "%" an escape. fromLocalFile() encodes
    // them, and the path must come back with the same characters.
    QTest::newRow("escaped characters")
        << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/w/run#2 50%?.dat"))}
        << "/w/run#2 50%?.dat";
    QTest::newRow("non-ASCII name")
        << QList<QUrl>{QUrl::fromLocalFile(QString::fromUtf8("/w/試料 1.dat"))}
        << QString::fromUtf8("/w/試料 1.dat");
    // drop() gives this row a text that looks like a file URL, to show that plain text is not
    // taken for a file.
    QTest::newRow("no URL") << QList<QUrl>{} << "";
}

void TestAFileSelect::drop()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, path);

    AFileSelect s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    Recorder rec(&s);

    QMimeData mime;
    mime.setUrls(urls);
    if (urls.isEmpty())
        mime.setText(QStringLiteral("file:///w/a.dat"));
    // geometry() is in the coordinates of the field's parent, not of the field itself.
    const QPoint at = s.ui().FileName->geometry().center();
    // Sends the enter event before the drop, in the order of a real drag. The enter event must be
    // accepted even for rows whose drop chooses nothing, because the content is judged only at the
    // drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s, &drop);

    if (path.isEmpty()) {
        QVERIFY2(rec.log.isEmpty(), qPrintable(rec.log.join(QLatin1Char(' '))));
        QVERIFY(s.ui().FileName->text().isEmpty());
    } else {
        // A path that does not exist still reaches the owner, which rejects it.
        QCOMPARE(rec.log, (QStringList{QStringLiteral("newDir()"),
                                       QStringLiteral("newFilePath(%1)").arg(path),
                                       QStringLiteral("selectedFile()")}));
        QCOMPARE(s.ui().FileName->text(), path);
    }
}

// A Latin-1 name has no QString QFile opens: the path handed on opens it by its bytes, and the
// field shows the name as well as it decodes.
void TestAFileSelect::dropNameThatIsNotUtf8()
{
    QTemporaryDir tmp;
    // Declared after tmp and so destroyed before it, while the directory still exists.
    const ByteNamedFiles latin1(tmp.path());
    QVERIFY(tmp.isValid());
    // The byte E9 is a whole letter in Latin-1. In UTF-8 it would need continuation bytes, and the
    // "i" after it is none, so the name does not decode.
    const QByteArray bytes = QFile::encodeName(tmp.path()) + "/lat\xe9in.dat";
    {
        // Created through the C library, which takes the name as bytes; a QString could not carry
        // this name unchanged.
        FILE* f = std::fopen(bytes.constData(), "w");
        QVERIFY(f);
        std::fputs("map bytes\n", f);
        std::fclose(f);
    }
    AFileSelect s;
    QStringList paths;
    connect(&s, &AFileSelect::newFilePath, &s, [&paths](const QString& p) { paths.append(p); });
    UserActions::dropFileBytes(&s, bytes);
    QCOMPARE(paths.size(), 1);
    // Reading the content back through the path handed out proves that it leads to this very file,
    // whatever the path looks like as text.
    QFile file(paths.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("map bytes\n"));
    // The undecodable byte appears as U+FFFD, the replacement character. The field's text
    // therefore differs from the path in the signal and must not be used to open the file.
    QCOMPARE(s.ui().FileName->text(), tmp.path() + QStringLiteral("/lat\ufffdin.dat"));
    QCOMPARE(s.dir(), QFileInfo(tmp.path()).canonicalFilePath());
}

void TestAFileSelect::dragEnterAccepted()
{
    AFileSelect s;
    QMimeData mime;
    mime.setText(QStringLiteral("anything"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    // Clears the accepted flag first, so that the acceptance checked below can only come from the
    // handler.
    enter.ignore();
    QApplication::sendEvent(&s, &enter);
    QVERIFY(enter.isAccepted());
    // Two actions are possible, copy and link; the handler has to settle on the one proposed.
    QCOMPARE(enter.dropAction(), enter.proposedAction());
}

void TestAFileSelect::editingDE()
{
    AFileSelect s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // With the selector on screen, isVisible() does tell whether the dE part itself is shown.
    QVERIFY(!s.ui().dEBase->isVisible());
    s.showDE(true);
    QVERIFY(s.ui().dEBase->isVisible());

    Recorder rec(&s);
    QLineEdit* dE = s.ui().dE;
    QTest::mouseClick(dE, Qt::LeftButton);
    // Selects the initial "0", so the typed text replaces it instead of being added to it.
    QTest::keyClick(dE, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dE, QStringLiteral("-2.5"));
    // Typing alone reports nothing. The new value is announced once, when Return ends the input.
    QVERIFY(rec.log.isEmpty());
    QTest::keyClick(dE, Qt::Key_Return);
    QCOMPARE(rec.log, QStringList{QStringLiteral("newDE()")});
    QCOMPARE(dE->text(), QStringLiteral("-2.5"));

    s.showDE(false);
    QVERIFY(s.ui().dEBase->isHidden());
}

void TestAFileSelect::selShowsDialogNonModal()
{
    AFileSelect s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QFileDialog* d = s.fileDialog();
    // The click has to return with the dialog still open. A dialog run with its own event loop
    // would hold the test here.
    QTest::mouseClick(s.ui().SelectB, Qt::LeftButton);
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    QCOMPARE(d->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The selector stays usable while the dialog is open.
    Recorder rec(&s);
    QTest::mouseClick(s.ui().ClearB, Qt::LeftButton);
    QCOMPARE(rec.log,
             (QStringList{QStringLiteral("newFilePath()"), QStringLiteral("selectedFile()")}));
    QVERIFY(d->isVisible());

    // Pressing again keeps the one dialog.
    QTest::mouseClick(s.ui().SelectB, Qt::LeftButton);
    QVERIFY(d->isVisible());
    QCOMPARE(s.findChildren<QFileDialog*>().size(), 1);
}

void TestAFileSelect::japanese()
{
    QTranslator translator;
    // The translator has to be installed before the selector is built, as the selector takes its
    // texts during construction.
    Startup::setUpTranslation(*QCoreApplication::instance(), translator, true);
    {
        AFileSelect s;
        QCOMPARE(s.ui().label_4->text(), QStringLiteral("ファイル"));
        QCOMPARE(s.ui().SelectB->text(), QStringLiteral("選択"));
        QCOMPARE(s.ui().ClearB->text(), QStringLiteral("クリア"));
        // A value, not a label, so it is the same in each language.
        QCOMPARE(s.ui().dE->text(), QStringLiteral("0"));
        // The dialog's filters are the file patterns as they are.
        QCOMPARE(s.fileDialog()->nameFilters().first(), QStringLiteral("Data Files (*.dat)"));
    }
    // The inner block has already destroyed the selector, so no widget of this test is left when
    // the translator is taken out. Removing it keeps the Japanese texts from reaching anything
    // that runs later in the same process.
    QCoreApplication::removeTranslator(&translator);
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because classes with Q_OBJECT are defined in a .cpp file.
QTEST_MAIN(TestAFileSelect)
#include "tst_afileselect.moc"
