/*
 * Drives the analysis panel as a user would and checks what its fields, curves, marker lines,
 * histograms and windows then hold. Small spectra and maps with known numbers are written to a
 * temporary directory and handed to the file selectors by emitting their dialogs' signals or by a
 * drop. The expected values come from an independent read and fit of the same file, or from
 * arithmetic on the numbers that were written. Panels are built inside the tests, so no field
 * values carry over; the message handler and the installed translator are shared by the whole
 * process and have to be put back. The panel does not own its three windows, so the order in which
 * panel and windows are destroyed matters wherever one is made.
 */
#include "app/body.h"
#include "app/startup.h"
#include "data/aepoint.h"
#include "data/amute.h"
#include "panel/fourps.h"
#include "plot/cbar.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "plot/histgram.h"
#include "plot/markline.h"
#include "plot/marklines.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include "tests/useractions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>
#include <QUrl>
#include <QSplitter>
#include <QtTest>

#include <memory>

namespace {

using UserActions::click;
using UserActions::dropFile;
using UserActions::typeInto;

const double Edge = 8347.5; // the edge every spectrum of writeSpectrum has

// A plain table from 8200 eV to last every 5 eV: mu = 0.3 + slope·(E − 8200), plus jump from
// 8350 eV on. The steepest rise is 8345 → 8350, so the edge found is 8347.5. With slope 0 both
// background curves are flat and the edge jump is jump itself.
QString writeSpectrum(const QTemporaryDir& dir, const QString& name, double jump,
                      double slope = 0.0004, double last = 8600)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // An empty path tells the caller that the file could not be opened.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    // Counting in doubles is exact here because the values are multiples of 5, so the row at last
    // is written too: 8200 to 8600 gives 81 rows.
    for (double e = 8200; e <= last; e += 5) {
        // With the defaults and a jump of 0.9, 8345 gives 0.3 + 0.058 = 0.358 and 8350 gives 0.3 +
        // 0.06 + 0.9 = 1.26. The middle of that step is (8345 + 8350) / 2 = 8347.5, the value of
        // Edge.
        const double mu = 0.3 + slope * (e - 8200) + (e >= 8350 ? jump : 0.0);
        // Seventeen significant digits bring a double back unchanged from text, so rounding in the
        // file cannot blur a comparison of fitted curves.
        f.write(QByteArray::number(e, 'g', 10) + ' ' + QByteArray::number(mu, 'g', 17) + '\n');
    }
    // f is closed, and so flushed, when it goes out of scope here; the caller can read the file at
    // once.
    return path;
}

// A plain text map of w × h pixels at energy e, transmittance 0.5 everywhere.
QString writeMap(const QTemporaryDir& dir, const QString& name, int w, int h, double e)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    // The energy in this header is what a point later shows in its Energy field, so tests choose a
    // different e for each file to tell which map went where.
    f.write("# ENERGY = " + QByteArray::number(e, 'g', 10) + "\n");
    f.write("# X-NUM " + QByteArray::number(w) + "\n# Y-NUM " + QByteArray::number(h) + "\n");
    // x runs fastest: the pixels of one row follow each other before y moves on, and there are
    // exactly w · h data lines to match the two sizes in the header.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            f.write(QByteArray::number(x) + ' ' + QByteArray::number(y) + " 0.5\n");
    }
    return path;
}

// The directory with symbolic links resolved, for comparison with the directory a selector
// reports. A system's temporary path can itself be a link, and then the plain path would differ as
// text from the resolved one.
QString canonicalDir(const QTemporaryDir& dir)
{
    return QFileInfo(dir.path()).canonicalFilePath();
}

// A file arriving as a user's choice in the selector's dialog.
void choose(AFileSelect* s, const QString& path)
{
    // The dialog is never opened; emitting its signal runs whatever is connected to it, directly
    // and within this call, so the result can be checked on the next line.
    emit s->fileDialog()->fileSelected(path);
}

// The counterpart for selectors whose multiFile() is true: they get their choice through
// filesSelected, even when the list holds one path.
void chooseSeveral(AFileSelect* s, const QStringList& paths)
{
    emit s->fileDialog()->filesSelected(paths);
}

// The file read and fitted on its own with the given limits: what the panel must derive.
struct Oracle
{
    // The offsets become absolute energies, as the panel's fields do: e0 = 8347.5 with -50 and 100
    // gives limits of 8297.5 and 8447.5. They are set before fitBackground(), because the fitted
    // coefficients depend on them. setSubtractPost() then picks the curve that at() takes off.
    Oracle(const QString& path, double e0, double preOffset = -50, double postOffset = 100,
           bool subtractPost = false)
    {
        s.readFile(path);
        s.preEdgeEnd = e0 + preOffset;
        s.edgeEnergy = e0;
        s.postEdgeStart = e0 + postOffset;
        s.fitBackground();
        s.setSubtractPost(subtractPost);
    }

    // The value as a field of the panel shows it, with six significant digits. Where the spectrum
    // gives no value, such as 8700 in a file that ends at 8600, the text is empty, which is also
    // what the panel's field must then be.
    QString at(double e) const
    {
        double v = 0;
        return s.subtractedMuAt(e, &v) ? QString::number(v, 'g', 6) : QString();
    }

    // Compares the three coefficients of each background curve. QCOMPARE allows doubles a tiny
    // relative difference, but a failing one only leaves this helper: the failure is recorded and
    // the calling test runs on.
    void compareCurves(const AMutE& other) const
    {
        QCOMPARE(other.preA, s.preA);
        QCOMPARE(other.preB, s.preB);
        QCOMPARE(other.preC, s.preC);
        QCOMPARE(other.postA, s.postA);
        QCOMPARE(other.postB, s.postB);
        QCOMPARE(other.postC, s.postC);
    }

    // A file selector that is a spectrum as well, the same type as the panel's own rows, so file
    // reading and fitting use the same code. It is a widget and needs the application object to
    // exist.
    AXafsFileSelect s;
};

// The panel with its three windows, which it leaves alive on purpose; the test deletes them.
struct Panel
{
    Panel()
        : p(std::make_unique<FourPs>())
    {
    }
    // The three window pointers are fetched while the panel still lives, since only the panel can
    // name them. The panel goes first and its windows after it.
    ~Panel()
    {
        // A test may have reset p itself and taken over the windows, as wiring() does; deleting
        // them here as well would free them twice.
        if (!p)
            return;
        Displays* d = p->displaySet();
        DispMBase* r = p->resultMapPanel();
        DispMBase* m = p->dataMapPanel();
        p.reset();
        delete d;
        delete r;
        delete m;
    }
    FourPs* operator->() const { return p.get(); }
    FourPs* get() const { return p.get(); }

    // Shown and laid out, so that its buttons can be clicked where they are.
    bool show()
    {
        // A click needs real geometry, which a widget has only once it is shown. The wait returns
        // false if the window is not exposed in time, so callers verify the result.
        p->show();
        return QTest::qWaitForWindowExposed(p.get());
    }

    std::unique_ptr<FourPs> p;
};

// Captures the debug output while it lives.
struct MessageLog
{
    // The list is emptied before the handler goes in, so it holds just the messages of this
    // object's lifetime. The handler that was active is kept for the destructor to restore.
    MessageLog()
    {
        lines().clear();
        previous = qInstallMessageHandler(handler);
    }
    ~MessageLog() { qInstallMessageHandler(previous); }
    // Qt takes a plain function pointer as handler, which cannot carry an object, so the captured
    // lines live in one static list. All instances share it: a second one created while the first
    // lives would clear the first one's lines.
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        // The text is stored and not passed on to the previous handler, so these messages do not
        // reach the test's own output.
        lines().append(text);
    }
    QtMessageHandler previous;
};

QString text(const QLineEdit* e)
{
    return e->text();
}

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot named like a test with
// _data added fills that test's table first, and the test then runs once per row, building its
// panel anew each time.
class TestFourPs : public QObject
{
    Q_OBJECT

private slots:
    void formDefaults_data();
    void formDefaults();
    void constructionDefaults();
    void table();
    void wiring();
    void slotOrder();
    void bodyHostsPanel();
    void japaneseTexts();
    void windowsShownByButtons_data();
    void windowsShownByButtons();
    void moreConditions();
    void loadReference_data();
    void loadReference();
    void loadTarget();
    void refusedFilesSayWhy();
    void editEdgeFields_data();
    void editEdgeFields();
    void dragEdgeLine_data();
    void dragEdgeLine();
    void dragEnergyLine();
    void typedEnergy_data();
    void typedEnergy();
    void subtractionType_data();
    void subtractionType();
    void multiEnergies_data();
    void multiEnergies();
    void mapFilesToPoints_data();
    void mapFilesToPoints();
    void newDir_data();
    void newDir();
    void displayOnlySpectra();
    void shownMap();
    void selectedNewMap_data();
    void selectedNewMap();
    void histogramRanges_data();
    void histogramRanges();
    void lcfColours();
    void lcfDoubleClick();
};

// The texts the form itself carries, before any panel code has run. They differ from what a
// finished panel shows: the histogram fields hold 1.5 and 3.5 here, while constructionDefaults()
// finds -0.5 and 1.5, because the construction has already calculated.
void TestFourPs::formDefaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("EdgeE") << "EdgeE"
                           << "8350";
    QTest::newRow("PreEEndDE") << "PreEEndDE"
                               << "-50";
    QTest::newRow("PostEStartDE") << "PostEStartDE"
                                  << "100";
    QTest::newRow("HgAFrom") << "HgAFrom"
                             << "1.5";
    QTest::newRow("HgATo") << "HgATo"
                           << "3.5";
    QTest::newRow("HgABoxes") << "HgABoxes"
                              << "51";
    QTest::newRow("HgTFrom") << "HgTFrom"
                             << "-0.2";
    QTest::newRow("HgTTo") << "HgTTo"
                           << "1.2";
    QTest::newRow("HgTBoxes") << "HgTBoxes"
                              << "51";
    QTest::newRow("TargetDMut") << "TargetDMut"
                                << "";
    QTest::newRow("CalcRes") << "CalcRes"
                             << "";
    // An empty threshold is off.
    QTest::newRow("MaskAmountBelow") << "MaskAmountBelow"
                                     << "";
    QTest::newRow("MaskRFactorAbove") << "MaskRFactorAbove"
                                      << "";
}

void TestFourPs::formDefaults()
{
    QFETCH(QString, name);
    // This local hides the helper text() for the rest of the function, which is why the field is
    // read with edit->text() below.
    QFETCH(QString, text);

    QFrame frame;
    Ui_FourPs form;
    // The form is set up on a bare frame and no FourPs is made, so no calculation can overwrite
    // the fields before they are read.
    form.setupUi(&frame);
    auto* edit = frame.findChild<QLineEdit*>(name);
    QVERIFY(edit);
    QCOMPARE(edit->text(), text);
    // What the consumers read back from the field.
    QCOMPARE(edit->text().toDouble(), text.toDouble());
}

void TestFourPs::constructionDefaults()
{
    Panel panel;

    // The first two references start in use, with valences 0 and 1; the other two carry 2 and 3
    // but are switched off. The automatic ranges checked further down follow from just those two
    // used valences.
    for (int i = 0; i < FourPs::RefCount; ++i) {
        const ARefFile* row = panel->refRow(i);
        QVERIFY(row);
        QCOMPARE(row->ui().UseCB->isChecked(), i < 2);
        QCOMPARE(row->ui().Valence->text(), QString::number(i));
        QCOMPARE(row->ui().RefName->text(), QStringLiteral("Ref %1").arg(i + 1));
        QCOMPARE(panel->spectrum(i), row->ui().XafsFS);
    }
    QCOMPARE(panel->spectrum(FourPs::TargetIndex), panel->TargetFile);
    // One past the last index gives null and not an invalid pointer; a loop that runs too far can
    // rely on that.
    QVERIFY(!panel->spectrum(FourPs::SpectrumCount));

    // Eight points, of which the last two have no energy. Many tests lean on this: they loop over
    // the first six and treat points 7 and 8 as the ones without a value.
    const QStringList energies = {"8313", "8381", "8390", "8404.5", "8460", "8475", "", ""};
    for (int i = 0; i < FourPs::PointCount; ++i) {
        const AEPoint* p = panel->energyPoint(i);
        QVERIFY(p);
        QCOMPARE(p->UseCB->isChecked(), i < 4);
        QCOMPARE(p->VPointCB->isChecked(), i == 2);
        QVERIFY(!p->LCFCB->isChecked());
        QCOMPARE(p->Energy->text(), energies.at(i));
        // Setting a line edit's text leaves the cursor at its end. Position 0 keeps the beginning
        // of the text in view in a narrow field.
        QCOMPARE(p->Energy->cursorPosition(), 0);
        QCOMPARE(p->ShowMapB->isChecked(), i == 0);
        QVERIFY(!p->loaded);
    }
    QVERIFY(!panel->energyPoint(FourPs::PointCount));
    QCOMPARE(panel->shownPoint(), 0);

    QCOMPARE(text(panel->EdgeE), QStringLiteral("8350"));
    QCOMPARE(text(panel->PreEEndDE), QStringLiteral("-50"));
    QCOMPARE(text(panel->PostEStartDE), QStringLiteral("100"));
    for (int i = 0; i < FourPs::SpectrumCount; ++i) {
        const AXafsFileSelect* s = panel->spectrum(i);
        QVERIFY(!s->valid);
        QVERIFY(!s->subtractPost());
        // The limits are absolute although the fields hold offsets: 8350 - 50 = 8300 and 8350 +
        // 100 = 8450. They are in place before any file is loaded.
        QCOMPARE(s->edgeEnergy, 8350.0);
        QCOMPARE(s->preEdgeEnd, 8300.0);
        QCOMPARE(s->postEdgeStart, 8450.0);
    }
    QVERIFY(panel->SubPreEforRef->isChecked());
    QVERIFY(panel->SubPreEforTarget->isChecked());

    // The panel has not been shown, so isVisible() would be false for every child. isHidden()
    // tells whether the widget itself was hidden: CConds was, while CConds3 was not and is only
    // disabled.
    QVERIFY(panel->CConds->isHidden());
    QVERIFY(!panel->CConds3->isEnabled());
    QVERIFY(!panel->CConds3->isHidden());
    QVERIFY(panel->TypeTMKisLS->isChecked());
    QVERIFY(panel->MapValence->isChecked());
    // The selected map is a number of its own and not the button's place in its group: MapValence
    // is the group's first button, yet the value is 11.
    QCOMPARE(panel->selectedMap(), 11);
    QCOMPARE(panel->normalization(), 4);
    QVERIFY(!panel->MaskCB->isChecked());
    QVERIFY(!panel->analysisInput().mask.enabled);
    QVERIFY(!panel->hasRegion());
    for (int m = ResultMap::ValueCount; m < ResultMap::MapCount; ++m)
        QVERIFY(!panel->isRecorded(m));

    QVERIFY(!panel->displaySet()->isVisible());
    QVERIFY(!panel->resultMapPanel()->isVisible());
    QVERIFY(!panel->dataMapPanel()->isVisible());
    // Without a parent nothing deletes these windows automatically; this is why the Panel helper
    // has to do it.
    QVERIFY(panel->displaySet()->parent() == nullptr);
    QVERIFY(panel->resultMapPanel()->parent() == nullptr);
    QVERIFY(panel->dataMapPanel()->parent() == nullptr);
    QCOMPARE(panel->resultMapPanel()->title()->text(), QStringLiteral("Result Map"));
    QCOMPARE(panel->dataMapPanel()->title()->text(), QStringLiteral("Data Map"));

    QVERIFY(panel->lcfScatter().isEmpty());
    QVERIFY(!panel->lcfFit());
    QCOMPARE(panel->currentLcfColor(), 0);
    QVERIFY(panel->displayOnlySpectra().isEmpty());
    QCOMPARE(panel->SelectedFs->count(), 0);
    QCOMPARE(panel->results().pixelCount(), 0);

    // The construction's calculations already set the automatic histogram ranges: valences 0
    // and 1 of the two used references, no valid reference.
    QCOMPARE(text(panel->HgAFrom), QStringLiteral("-0.5"));
    // The range reaches 0.5 beyond the lowest and highest used valence: 0 - 0.5 = -0.5 and 1 + 0.5
    // = 1.5.
    QCOMPARE(text(panel->HgATo), QStringLiteral("1.5"));
    // With no valid reference the edge jump counts as 0, which leaves -0.5 to 0.5 for the
    // thickness.
    QCOMPARE(text(panel->HgTFrom), QStringLiteral("-0.5"));
    QCOMPARE(text(panel->HgTTo), QStringLiteral("0.5"));
    // The automatic ranges replace the ends only; the numbers of boxes are still those of the
    // form.
    QCOMPARE(text(panel->HgABoxes), QStringLiteral("51"));
    QCOMPARE(text(panel->HgTBoxes), QStringLiteral("51"));

    // Every file selector but the result file's starts in the working directory.
    const QString cwd = QDir::currentPath();
    for (int i = 0; i < FourPs::PointCount; ++i)
        QCOMPARE(panel->energyPoint(i)->FileSelect->dir(), cwd);
    for (int i = 0; i < FourPs::SpectrumCount; ++i)
        QCOMPARE(panel->spectrum(i)->dir(), cwd);
    QCOMPARE(panel->DispFSelect->dir(), cwd);
    QCOMPARE(panel->multiFileSelector()->dir(), cwd);
    QVERIFY(panel->SaveFSelect->dir().isEmpty());
    QCOMPARE(panel->SaveFSelect->mode(), 1);
    QVERIFY(panel->DispFSelect->multiFile());
    QCOMPARE(panel->DispFSelect->fileDialog()->fileMode(), QFileDialog::ExistingFiles);
    QVERIFY(panel->multiFileSelector()->multiFile());
    QCOMPARE(panel->multiFileSelector()->fileDialog()->fileMode(), QFileDialog::ExistingFiles);
}

void TestFourPs::table()
{
    Panel panel;
    QGridLayout* grid = panel->CLayout;
    // Gives null for an empty cell, so that a misplaced widget shows up as a failed comparison and
    // not as a crash.
    auto cell = [grid](int row, int column) -> QWidget* {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        return item != nullptr ? item->widget() : nullptr;
    };
    // An empty cell and a cell with something other than a label both give a text that no header
    // has, since qobject_cast turns null and a wrong type alike into null.
    auto labelText = [&cell](int row, int column) {
        auto* l = qobject_cast<QLabel*>(cell(row, column));
        return l != nullptr ? l->text() : QStringLiteral("<none>");
    };

    // Row, column, row span and text of each header. The header takes grid rows 0 and 1: a span of
    // 2 covers both with one label, and the others are split into an upper and a lower label.
    const struct
    {
        int row, column, rowSpan;
        const char* text;
    } headers[] = {
        {0, 0, 2, "No."},
        {0, 1, 2, "Use"},
        {0, 2, 1, "V"},
        {1, 2, 1, "point"},
        {0, 3, 1, "LCF"},
        {1, 3, 1, "F.P."},
        {0, 4, 1, "Eng."},
        {1, 4, 1, "[eV]"},
        {0, 5, 1, "μt"},
        {0, 6, 1, "μt"},
        {0, 7, 1, "μt"},
        {0, 8, 1, "μt"},
        {0, 9, 1, "μt"},
        {1, 5, 1, "Ref.1"},
        {1, 6, 1, "Ref.2"},
        {1, 7, 1, "Ref.3"},
        {1, 8, 1, "Ref.4"},
        {1, 9, 1, "Target"},
        {0, 10, 2, "Select 2D Map Data"},
        {0, 11, 1, "Show"},
        {1, 11, 1, "Map"},
    };
    for (const auto& h : headers) {
        // The texts are UTF-8 because of the Greek letter. If a label is missing, this comparison
        // fails and leaves the function before indexOf() is asked about a null widget.
        QCOMPARE(labelText(h.row, h.column), QString::fromUtf8(h.text));
        // itemAtPosition() finds a spanning label from any row it covers, so the real start row
        // and the spans are read back and compared separately.
        int r, c, rs, cs;
        grid->getItemPosition(grid->indexOf(cell(h.row, h.column)), &r, &c, &rs, &cs);
        QCOMPARE(r, h.row);
        QCOMPARE(rs, h.rowSpan);
        QCOMPARE(cs, 1);
    }
    auto* fileHeader = qobject_cast<QLabel*>(cell(0, 10));
    QCOMPARE(fileHeader->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(qobject_cast<QLabel*>(cell(0, 11))->alignment(), Qt::AlignCenter);

    for (int i = 0; i < FourPs::PointCount; ++i) {
        AEPoint* p = panel->energyPoint(i);
        // Two header rows come first, so the eight points fill rows 2 to 9, and row 10 is left for
        // the fields that serve several points at once.
        const int row = i + 2;
        // The number is padded to two places: point 1 reads as a space followed by 1.
        QCOMPARE(labelText(row, 0), QStringLiteral("%1").arg(i + 1, 2));
        // Listed in column order: entry k belongs in column k + 1, because column 0 holds the row
        // number. Changing the column order of the table means changing this list and the headers
        // above together.
        const QList<QWidget*> widgets = {p->UseCB, p->VPointCB,   p->LCFCB,   p->Energy,
                                         p->Mut1,  p->Mut2,       p->Mut3,    p->Mut4,
                                         p->MutT,  p->FileSelect, p->ShowMapB};
        for (int k = 0; k < widgets.size(); ++k) {
            QCOMPARE(cell(row, k + 1), widgets.at(k));
            QCOMPARE(grid->itemAt(grid->indexOf(widgets.at(k)))->alignment(), Qt::AlignCenter);
        }
    }
    // The two fields for several values sit under the columns they fill, energies under column 4
    // and map files under column 10.
    QCOMPARE(cell(10, 4), panel->multiEnergyLine());
    QCOMPARE(cell(10, 10), panel->multiFileSelector());

    for (int i = 0; i < FourPs::RefCount; ++i) {
        QLayoutItem* item = panel->RefFileLayout->itemAtPosition(i, 0);
        QVERIFY(item);
        QCOMPARE(item->widget(), panel->refRow(i));
    }
    QCOMPARE(panel->RefFileLayout->columnCount(), 1);

    // The "Show Map" buttons are one exclusive group.
    QButtonGroup* group = panel->energyPoint(0)->ShowMapB->group();
    QVERIFY(group);
    QVERIFY(group->exclusive());
    QCOMPARE(group->buttons().size(), FourPs::PointCount);
    QButtonGroup* maps = panel->MapValence->group();
    QVERIFY(maps);
    QVERIFY(maps->exclusive());
    QCOMPARE(maps->buttons().size(), FourPs::MapCount);
    QCOMPARE(maps->buttons().first(), panel->MapValence);
    QCOMPARE(maps->buttons().last(), panel->MapWhiteLineSigma);
}

void TestFourPs::wiring()
{
    Panel panel;
    Displays* d = panel->displaySet();

    // The cast relies on the first five display ids having the same order as the spectrum indices,
    // the references first and the target last. Inserting an id before them would connect spectra
    // to the wrong graphs.
    for (int i = 0; i < FourPs::SpectrumCount; ++i)
        QCOMPARE(panel->spectrum(i)->display(), d->disp(static_cast<Displays::DispId>(i)));

    MarkLines* mut = panel->allMutMarkLines();
    QVERIFY(mut);
    // Eleven lines: 0 is the edge, 1 and 2 are the ends of the background ranges, and 3 + i is the
    // energy of point i. Each one is tied to the line edit that holds its value.
    QCOMPARE(mut->size(), 3 + FourPs::PointCount);
    QCOMPARE(mut->line(0)->edit, panel->EdgeE);
    QCOMPARE(mut->line(1)->edit, panel->PreEEndDE);
    QCOMPARE(mut->line(2)->edit, panel->PostEStartDE);
    for (int i = 0; i < FourPs::PointCount; ++i)
        QCOMPARE(mut->line(3 + i)->edit, panel->energyPoint(i)->Energy);
    MarkLines* ref = panel->spectrumMarkLines();
    QVERIFY(ref);
    QCOMPARE(ref->size(), 3);
    for (MarkLines* set : {mut, ref}) {
        QVERIFY(!set->line(0)->relative);
        for (int i = 1; i < 3; ++i) {
            QVERIFY(set->line(i)->relative);
            QCOMPARE(set->line(i)->refIndex, 0);
            QVERIFY(set->line(i)->isVertical());
        }
        // Lines 1 and 2 hold offsets from the edge.
        QCOMPARE(set->value(1), 8300.0);
        QCOMPARE(set->value(2), 8450.0);
    }
    QCOMPARE(d->disp(Displays::Muts)->area()->markLines, mut);
    // The three graphs use the same set of lines and not copies, so they cannot disagree about the
    // edge.
    for (Displays::DispId id : {Displays::Ref1, Displays::Ref2, Displays::Target})
        QCOMPARE(d->disp(id)->area()->markLines, ref);
    // These graphs get no set at all, so a drag in them has nothing to take hold of; the Ref3 row
    // of dragEdgeLine() depends on it.
    for (Displays::DispId id : {Displays::Ref3, Displays::Ref4, Displays::LCFvs4PS})
        QVERIFY(d->disp(id)->area()->markLines == nullptr);

    const struct
    {
        Histgram* h;
        QLineEdit *from, *to, *bins;
        QAbstractButton* autoButton;
    } bound[] = {
        {panel->valenceHistogram(), panel->HgAFrom, panel->HgATo, panel->HgABoxes, panel->HgAAuto},
        {panel->thicknessHistogram(), panel->HgTFrom, panel->HgTTo, panel->HgTBoxes,
         panel->HgTAuto},
    };
    for (const auto& b : bound) {
        QVERIFY(b.h);
        QCOMPARE(b.h->fromEdit, b.from);
        QCOMPARE(b.h->toEdit, b.to);
        QCOMPARE(b.h->binsEdit, b.bins);
        QCOMPARE(b.h->autoButton, b.autoButton);
    }
    // Each reference has histograms of its own, but they read their range, boxes and automatic
    // switch from the same fields as the overall ones. One edit therefore changes the bins of all
    // of them alike.
    for (int n = 0; n < FourPs::RefCount; ++n) {
        QCOMPARE(panel->refValenceHistogram(n)->fromEdit, panel->HgAFrom);
        QCOMPARE(panel->refValenceHistogram(n)->autoButton, panel->HgAAuto);
        QCOMPARE(panel->refThicknessHistogram(n)->toEdit, panel->HgTTo);
        QCOMPARE(panel->refThicknessHistogram(n)->binsEdit, panel->HgTBoxes);
    }
    QVERIFY(panel->refValenceHistogram(0) != panel->refValenceHistogram(1));
    QVERIFY(!panel->refValenceHistogram(FourPs::RefCount));

    // The panel goes before its windows: they must not keep its marker lines.
    std::unique_ptr<DispMBase> resultMap(panel->resultMapPanel());
    std::unique_ptr<DispMBase> dataMap(panel->dataMapPanel());
    std::unique_ptr<Displays> kept(d);
    // The three unique_ptrs own the windows from here on, since the Panel destructor returns early
    // once p is empty. The displays have to outlive the panel for the checks that follow.
    panel.p.reset();
    QVERIFY(kept->disp(Displays::Muts)->area()->markLines == nullptr);
    QVERIFY(kept->disp(Displays::Ref1)->area()->markLines == nullptr);
    QVERIFY(kept->disp(Displays::Target)->area()->markLines == nullptr);
}

void TestFourPs::slotOrder()
{
    // The signatures in the normalised form of Qt's meta-object system, where a const QString&
    // parameter is written QString. The order is that of the declarations, so moving, adding or
    // retyping a slot in the class has to be repeated here.
    const QStringList expected = {
        "noticedNewEdge(double)",
        "setEdge()",
        "updateMaps(bool)",
        "dispCalcConditions(bool)",
        "changedSubBGTypeForRef(bool)",
        "changedSubBGTypeForTarget(bool)",
        "removeAFile()",
        "receiveNewDir(QString)",
        "receiveNewEnergy(double)",
        "receiveNewFile(QString)",
        "receiveNewRef(int)",
        "receiveNewRef1(QString)",
        "receiveNewRef2(QString)",
        "receiveNewRef3(QString)",
        "receiveNewRef4(QString)",
        "receiveNewTarget(QString)",
        "receiveNewDispFiles(QStringList)",
        "receiveNewPaths(QStringList)",
        "calcBoth()",
        "calcMap()",
        "calcTarget()",
        "calcAndWrite()",
        "write()",
        "clearLCFvs4PS(MouseC*)",
        "newColorLCFvs4PS(MouseC*)",
        "updateDMap()",
        "draw(Displays::DispId,DispABase*,QStylePainter*)",
        "drawMap(QStylePainter*)",
        "drawDMap(QStylePainter*)",
        "selectedNewMap()",
        "receiveNowPosInMap(double,double)",
        "receiveNowPosInDMap(double,double)",
        "lcf()",
        "mPressedInAllMut(MouseC*)",
        "dClickedInMap(MouseC*)",
        "newMultiEnergys()",
    };
    const QMetaObject& mo = FourPs::staticMetaObject;
    QStringList names;
    QStringList signalNames;
    // Starting at methodOffset() leaves out what is inherited. Signals are collected apart;
    // anything else has to be a private slot, so a method marked Q_INVOKABLE would fail the type
    // check.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.methodType() == QMetaMethod::Signal) {
            signalNames.append(QString::fromLatin1(m.methodSignature()));
            continue;
        }
        QCOMPARE(m.methodType(), QMetaMethod::Slot);
        QCOMPARE(m.access(), QMetaMethod::Private);
        names.append(QString::fromLatin1(m.methodSignature()));
    }
    QCOMPARE(names, expected);
    // The one signal tells that the calculation has run.
    QCOMPARE(signalNames, QStringList{"calculated()"});
    // Equal numbers mean that the class adds no property to those it inherits.
    QCOMPARE(mo.propertyCount(), mo.propertyOffset());
}

void TestFourPs::bodyHostsPanel()
{
    // Declared before the body on purpose. Locals are destroyed in reverse order, so the body and
    // the panel inside it go first and the three windows after them, the same order as in the
    // Panel helper.
    std::unique_ptr<Displays> d;
    std::unique_ptr<DispMBase> r;
    std::unique_ptr<DispMBase> m;
    Body body;
    FourPs* panel = body.analysisPanel();
    QVERIFY(panel);
    d.reset(panel->displaySet());
    r.reset(panel->resultMapPanel());
    m.reset(panel->dataMapPanel());
    auto* layout = body.findChild<QGridLayout*>(QStringLiteral("bodyLayout"));
    QVERIFY(layout);
    // The scroll area and, under it, the message log share a splitter.
    auto* split = body.findChild<QSplitter*>(QStringLiteral("bodySplit"));
    QVERIFY(split);
    QCOMPARE(layout->indexOf(split), 0);
    QCOMPARE(split->indexOf(body.panelScrollArea()), 0);
    QCOMPARE(split->indexOf(panel->Message), 1);
    QCOMPARE(body.panelScrollArea()->widget(), panel);
    QCOMPARE(panel->objectName(), QStringLiteral("FourPs"));
    QCOMPARE(text(panel->EdgeE), QStringLiteral("8350"));
    body.show();
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    QVERIFY(panel->isVisible());
    QVERIFY(panel->energyPoint(0)->Energy->isVisible());
    // The point is a widget too, but it stays hidden: its fields were handed to the panel's grid,
    // which is why the Energy field is visible although the point is not.
    QVERIFY(!panel->energyPoint(0)->isVisible());
    // The panel keeps its size and scrolls in a window the screen holds.
    QVERIFY(panel->width() >= panel->minimumSizeHint().width());
    QVERIFY(body.frameGeometry().width() <= body.screen()->availableGeometry().width());
    QVERIFY(body.frameGeometry().height() <= body.screen()->availableGeometry().height());
}

void TestFourPs::japaneseTexts()
{
    QTranslator translator;
    // Installed before the panel is built, so that texts created during construction come out
    // translated. The inner block then destroys the panel while the translator is still installed.
    Startup::setUpTranslation(*QCoreApplication::instance(), translator, true);
    {
        Panel panel;
        QCOMPARE(panel->refRow(0)->ui().RefName->text(), QStringLiteral("標準1"));
        QCOMPARE(panel->resultMapPanel()->title()->text(), QStringLiteral("解析結果マップ"));
        QCOMPARE(panel->dataMapPanel()->title()->text(), QStringLiteral("入力データマップ"));
        auto header = [&panel](int row, int column) {
            return qobject_cast<QLabel*>(panel->CLayout->itemAtPosition(row, column)->widget())
                ->text();
        };
        QCOMPARE(header(0, 1), QStringLiteral("使用"));
        QCOMPARE(header(1, 5), QStringLiteral("標準1"));
        QCOMPARE(header(1, 9), QStringLiteral("未知試料"));
        QCOMPARE(header(0, 5), QStringLiteral("μt"));
        QCOMPARE(panel->ShowDAB->text(), QStringLiteral("グラフ表示(&G)"));
        QCOMPARE(panel->MapRFactor->text(), QStringLiteral("R因子"));
        QCOMPARE(panel->MaskCB->text(), QStringLiteral("マスク"));
        QCOMPARE(panel->MaskAmountLabel->text(), QStringLiteral("量の下限"));
        QCOMPARE(panel->saveSpectrumButton()->text(), QStringLiteral("スペクトルを保存…"));
        QCOMPARE(panel->displaySet()->disp(Displays::Region)->title()->text(),
                 QStringLiteral("領域"));
    }
    // A translator works for the whole application. Left installed, it would break the later
    // tests, which compare English messages.
    QCoreApplication::removeTranslator(&translator);
}

void TestFourPs::windowsShownByButtons_data()
{
    // The second column is the index into the list of windows built in the test, so both have to
    // keep the same order.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("window");

    QTest::newRow("Show Graphs") << "ShowDAB" << 0;
    QTest::newRow("Show Res. Map") << "ShowMap" << 1;
    QTest::newRow("Show Data Map") << "ShowDMap" << 2;
}

void TestFourPs::windowsShownByButtons()
{
    QFETCH(QString, button);
    QFETCH(int, window);

    Panel panel;
    QVERIFY(panel.show());
    const QList<QWidget*> windows = {panel->displaySet(), panel->resultMapPanel(),
                                     panel->dataMapPanel()};
    click(panel->findChild<QPushButton*>(button));
    // Checks all three windows after one click: the one asked for is open and the other two are
    // still closed.
    for (int i = 0; i < windows.size(); ++i) {
        QCOMPARE(windows.at(i)->isVisible(), i == window);
        QVERIFY(windows.at(i)->isWindow());
    }
}

void TestFourPs::moreConditions()
{
    // The panel is shown, so isVisible() is meaningful here, unlike in constructionDefaults(). The
    // same button opens and closes the conditions, and CConds3 is visible while staying disabled.
    Panel panel;
    QVERIFY(panel.show());
    QVERIFY(!panel->CConds->isVisible());
    click(panel->DispCondsB);
    QVERIFY(panel->CConds->isVisible());
    QVERIFY(panel->CConds2->isVisible());
    QVERIFY(panel->CConds3->isVisible());
    QVERIFY(panel->frame_4->isVisible());
    QVERIFY(!panel->CConds3->isEnabled());
    QVERIFY(!panel->TypeTMKisExact->isEnabled());
    click(panel->DispCondsB);
    QVERIFY(!panel->CConds->isVisible());
}

void TestFourPs::loadReference_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("drop");

    QTest::newRow("ref 1 chosen") << 0 << false;
    QTest::newRow("ref 2 dropped") << 1 << true;
    // Columns follow every reference that holds data, used or not.
    QTest::newRow("ref 4 (unused) chosen") << 3 << false;
}

// Loading a reference moves the edge to the one found in the file, refits all spectra with the new
// limits, refreshes the column of that reference and calculates. Each of these results is checked
// against a separate fit.
void TestFourPs::loadReference()
{
    QFETCH(int, row);
    QFETCH(bool, drop);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The three files differ in jump and slope, so curves assigned to the wrong spectrum cannot
    // pass by chance.
    const QString refPath = writeSpectrum(dir, "ref.dat", 0.9);
    const QString targetPath = writeSpectrum(dir, "target.dat", 0.6, 0.0007);
    const QString shownPath = writeSpectrum(dir, "shown.dat", 1.3, 0.0002);

    Panel panel;
    // The display-only spectrum and the target are loaded first, while the edge is still 8350.
    // They must be fitted again when the reference moves it, and that is what is compared later.
    chooseSeveral(panel->DispFSelect, {shownPath});
    choose(panel->TargetFile, targetPath);
    QCOMPARE(text(panel->EdgeE), QStringLiteral("8350"));
    // Point 5 lies beyond the end of the spectrum, point 7 has no energy.
    AEPoint* beyond = panel->energyPoint(4);
    // 8700 lies past the last row at 8600. The old text in that column must be cleared, whereas
    // the text of the point without an energy must not be touched.
    beyond->Energy->setText("8700");
    beyond->muEdits.at(row)->setText("stale");
    AEPoint* noEnergy = panel->energyPoint(6);
    noEnergy->muEdits.at(row)->setText("keep");

    AXafsFileSelect* s = panel->spectrum(row);
    if (drop)
        dropFile(s, refPath);
    else
        choose(s, refPath);

    QVERIFY(s->valid);
    QCOMPARE(text(panel->EdgeE), QString::number(Edge));
    QCOMPARE(text(panel->PreEEndDE), QStringLiteral("-50"));
    QCOMPARE(text(panel->PostEStartDE), QStringLiteral("100"));

    // Every spectrum has the new limits and curves refitted with them.
    QList<AMutE*> all;
    for (int i = 0; i < FourPs::SpectrumCount; ++i)
        all.append(panel->spectrum(i));
    all += panel->displayOnlySpectra();
    // Five rows and the one display-only spectrum make six. Without this check an empty
    // display-only list would go unnoticed in the loops below.
    QCOMPARE(all.size(), FourPs::SpectrumCount + 1);
    for (const AMutE* m : std::as_const(all)) {
        QCOMPARE(m->edgeEnergy, Edge);
        QCOMPARE(m->preEdgeEnd, Edge - 50);
        QCOMPARE(m->postEdgeStart, Edge + 100);
    }
    const Oracle ref(refPath, Edge);
    ref.compareCurves(*s);
    Oracle(targetPath, Edge).compareCurves(*panel->spectrum(FourPs::TargetIndex));
    Oracle(shownPath, Edge).compareCurves(*panel->displayOnlySpectra().first());

    for (int i = 0; i < FourPs::PointCount; ++i) {
        // The expected text has three cases: "keep" for point 7, the fitted value for points 1 to
        // 4 and 6, and nothing for point 5, whose energy is out of range, and for point 8, which
        // has none. A null QString equals an empty one, so the unset variable stands for an empty
        // field.
        const AEPoint* p = panel->energyPoint(i);
        QString expected;
        if (p == noEnergy)
            expected = QStringLiteral("keep");
        else if (i < 6 && p != beyond)
            expected = ref.at(p->Energy->text().toDouble());
        // Only the column of the loaded row may change; the other references hold no data and
        // their fields stay empty.
        for (int j = 0; j < FourPs::RefCount; ++j)
            QCOMPARE(p->muEdits.at(j)->text(), j == row ? expected : QString());
        // Guards the comparison itself: if the separate fit gave no value either, two empty texts
        // would match and prove nothing.
        if (i < 4)
            QVERIFY(!expected.isEmpty());
    }

    // The calculation ran after the refit: the thickness range holds the edge jump of the first
    // used row (k = 1 valid used reference).
    const double jump = row == 0 ? ref.s.edgeJump() : 0.0;
    // Only row 0 is both loaded and the first used row. For row 1 the first used row is still row
    // 0, which is empty, and row 3 is not in use, so both expect 0 + 0.5 = 0.5.
    QCOMPARE(text(panel->HgTTo), QString::number(jump + 0.5, 'g', 6));
}

// Unlike a reference, the target leaves the edge alone and refreshes nothing but its own column.
void TestFourPs::loadTarget()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The spectrum ends at 8450, so the default energies 8460 and 8475 of points 5 and 6 are
    // already out of its range.
    const QString targetPath = writeSpectrum(dir, "target.dat", 0.6, 0.0007, 8450);

    Panel panel;
    panel->energyPoint(6)->Energy->setText("8460"); // beyond 8450
    panel->energyPoint(6)->MutT->setText("stale");
    panel->energyPoint(7)->MutT->setText("keep");

    choose(panel->TargetFile, targetPath);

    QVERIFY(panel->spectrum(FourPs::TargetIndex)->valid);
    // The step in the file is at 8347.5, yet the edge stays at 8350; the comparison fit therefore
    // uses 8350 and not Edge.
    QCOMPARE(text(panel->EdgeE), QStringLiteral("8350"));
    QCOMPARE(panel->spectrum(0)->edgeEnergy, 8350.0);
    const Oracle target(targetPath, 8350);
    // Points 5 to 7 take the second branch as well: the fit has no value at 8460 or 8475, so the
    // expected text is empty and the "stale" of point 7 must have gone.
    for (int i = 0; i < FourPs::PointCount; ++i) {
        const AEPoint* p = panel->energyPoint(i);
        const double e = p->Energy->text().toDouble();
        if (i == 7)
            QCOMPARE(text(p->MutT), QStringLiteral("keep"));
        else
            QCOMPARE(text(p->MutT), target.at(e));
        if (i < 4)
            QVERIFY(!p->MutT->text().isEmpty());
        for (int j = 0; j < FourPs::RefCount; ++j)
            QCOMPARE(text(p->muEdits.at(j)), QString());
    }
    QCOMPARE(text(panel->energyPoint(4)->MutT), QString()); // 8460 lies beyond 8450
}

// Files that are no spectrum or map: each is refused with a line in the message box naming it,
// the row keeps what it held and shows that file, and nothing else changes.
void TestFourPs::refusedFilesSayWhy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString refPath = writeSpectrum(dir, "ref.dat", 0.9);
    const QString mapPath = writeMap(dir, "map.dat", 2, 2, 8360);
    // The path is returned only if the file opened and took every byte; otherwise it is empty and
    // the message expected for it later would not match.
    auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? f.fileName()
                                                                              : QString();
    };
    QByteArray random;
    // Fixed bytes that look random, the same on each run. As 7919 is odd, any 256 values of i in a
    // row give every byte value once, zero included, which no text file would hold.
    for (int i = 0; i < 3000; ++i)
        random.append(char((i * 7919 + 13) % 256));
    const QString binary = write("random.bin", random);
    // The length is given because the literal contains zero bytes, at the first of which a plain
    // conversion would stop. The ten bytes begin like a little-endian TIFF file.
    const QString tiff = write("image.tif", QByteArray("II*\0\x08\0\0\0\x0e\0", 10) + random);
    const QString twoColumns = write("two.dat", "8000 0.1\n8010 0.2\n");

    Panel panel;
    AXafsFileSelect* ref = panel->spectrum(0);
    dropFile(ref, refPath);
    AEPoint* point = panel->energyPoint(2);
    dropFile(point->FileSelect, mapPath);
    QVERIFY(point->loaded);
    // The state before the refused files, to show that a refusal neither moves the edge nor
    // changes the results. The message count marks where new lines begin.
    const QString edge = text(panel->EdgeE);
    const QString results = panel->CalcRes->text();
    const qsizetype lines = panel->messages().size();

    dropFile(ref, binary);
    QCOMPARE(panel->messages().mid(lines).first(), binary + QStringLiteral(": not a text file"));
    // The row goes on with the spectrum it had, and its name still points to that file, so the
    // display matches the data in use.
    QVERIFY(ref->valid);
    QCOMPARE(ref->filePath, refPath);
    QCOMPARE(ref->ui().FileName->text(), refPath);
    QCOMPARE(text(panel->EdgeE), edge);
    QCOMPARE(panel->CalcRes->text(), results);

    dropFile(panel->TargetFile, twoColumns);
    QVERIFY(panel->messages().contains(
        twoColumns + QStringLiteral(": not a spectrum: 2 points with a finite energy and "
                                    "absorbance, at least 5 needed")));
    // A row that held nothing before stays empty and shows no name for the refused file.
    QVERIFY(!panel->TargetFile->valid);
    QVERIFY(panel->TargetFile->ui().FileName->text().isEmpty());

    chooseSeveral(panel->DispFSelect, {binary});
    QVERIFY(panel->messages().contains(binary + QStringLiteral(": not a text file")));
    QVERIFY(panel->displayOnlySpectra().isEmpty());

    // A point reacts differently from a spectrum row: the refused map leaves it unloaded with an
    // empty file name. The energy read from the earlier map, 8360, stays in its field.
    dropFile(point->FileSelect, tiff);
    QVERIFY(panel->messages().contains(tiff + QStringLiteral(": not a text map or 2dData file")));
    QVERIFY(!point->loaded);
    QVERIFY(point->FileSelect->ui().FileName->text().isEmpty());
    QCOMPARE(text(point->Energy), QStringLiteral("8360"));

    // keV, in a spectrum and a map header: read as eV, and said once.
    QFile in(refPath);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray keV;
    // Rewrites the reference with its energies divided by 1000, so 8350 becomes 8.35, and copies
    // the absorbance text unchanged. The empty piece after the last line break has a single item
    // and is skipped by the size check.
    for (const QByteArray& line : in.readAll().split('\n')) {
        const QList<QByteArray> items = line.split(' ');
        if (items.size() == 2)
            keV += QByteArray::number(items.at(0).toDouble() / 1000, 'g', 10) + ' ' + items.at(1) +
                   '\n';
    }
    const QString keVPath = write("kev.dat", keV);
    dropFile(panel->spectrum(1), keVPath);
    // The filter respects case and the file names are in lower case, so only the note about the
    // unit matches. Comparing the whole list shows that it was given exactly once.
    QCOMPARE(panel->messages().filter(QStringLiteral("keV")),
             QStringList{QStringLiteral("energies of %1 read as keV").arg(keVPath)});
    QVERIFY(panel->spectrum(1)->valid);
    // The edge comes out as 8347.5, not 8.3475, so the energies were converted before the edge was
    // looked for.
    QCOMPARE(text(panel->EdgeE), QString::number(Edge));
    const QString keVMap = write("kevmap.dat", "# ENERGY = 8.36\n# X-NUM 1\n# Y-NUM 1\n0 0 0.5\n");
    dropFile(point->FileSelect, keVMap);
    QVERIFY(point->loaded);
    QCOMPARE(text(point->Energy), QStringLiteral("8360"));
    QCOMPARE(panel->messages().last(), QStringLiteral("energies of %1 read as keV").arg(keVMap));
}

// The starting edge is the one found in the loaded reference, 8347.5. Each row changes one field
// and lists all three resulting values, so a change that spills over into another field shows up.
void TestFourPs::editEdgeFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("e0");
    QTest::addColumn<double>("preOffset");
    QTest::addColumn<double>("postOffset");

    QTest::newRow("EdgeE") << "EdgeE"
                           << "8340" << 8340.0 << -50.0 << 100.0;
    QTest::newRow("PreEEndDE") << "PreEEndDE"
                               << "-70" << Edge << -70.0 << 100.0;
    QTest::newRow("PostEStartDE") << "PostEStartDE"
                                  << "60" << Edge << -50.0 << 60.0;
    // An unreadable edge counts as 0.
    QTest::newRow("EdgeE not a number") << "EdgeE"
                                        << "x" << 0.0 << -50.0 << 100.0;
}

void TestFourPs::editEdgeFields()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, e0);
    QFETCH(double, preOffset);
    QFETCH(double, postOffset);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString refPath = writeSpectrum(dir, "ref.dat", 0.9);
    const QString targetPath = writeSpectrum(dir, "target.dat", 0.6, 0.0007);
    Panel panel;
    choose(panel->spectrum(0), refPath);
    choose(panel->TargetFile, targetPath);
    QCOMPARE(text(panel->EdgeE), QString::number(Edge));

    // The field is filled the way a user types, since the panel reacts to a finished entry.
    typeInto(panel->findChild<QLineEdit*>(field), typed);

    // All five rows must take the limits, loaded or not. Typing 60 as the post-edge offset gives
    // 8347.5 + 60 = 8407.5; an unreadable edge gives 0 - 50 = -50 and 0 + 100 = 100.
    for (int i = 0; i < FourPs::SpectrumCount; ++i) {
        const AMutE* m = panel->spectrum(i);
        QCOMPARE(m->edgeEnergy, e0);
        QCOMPARE(m->preEdgeEnd, e0 + preOffset);
        QCOMPARE(m->postEdgeStart, e0 + postOffset);
    }
    const Oracle ref(refPath, e0, preOffset, postOffset);
    const Oracle target(targetPath, e0, preOffset, postOffset);
    ref.compareCurves(*panel->spectrum(0));
    target.compareCurves(*panel->spectrum(FourPs::TargetIndex));
    // Only the first six points have an energy by default, so only they have a value to compare.
    for (int i = 0; i < 6; ++i) {
        const AEPoint* p = panel->energyPoint(i);
        const double e = p->Energy->text().toDouble();
        QCOMPARE(text(p->Mut1), ref.at(e));
        QCOMPARE(text(p->MutT), target.at(e));
    }
    QCOMPARE(text(panel->HgTTo), QString::number(ref.s.edgeJump() + 0.5, 'g', 6));
}

void TestFourPs::dragEdgeLine_data()
{
    QTest::addColumn<int>("graph");
    QTest::addColumn<bool>("moves");

    QTest::newRow("Muts") << int(Displays::Muts) << true;
    QTest::newRow("Ref1") << int(Displays::Ref1) << true;
    QTest::newRow("Target") << int(Displays::Target) << true;
    QTest::newRow("Ref3 has no marker lines") << int(Displays::Ref3) << false;
}

void TestFourPs::dragEdgeLine()
{
    QFETCH(int, graph);
    QFETCH(bool, moves);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString refPath = writeSpectrum(dir, "ref.dat", 0.9);
    const QString targetPath = writeSpectrum(dir, "target.dat", 0.6, 0.0007);
    Panel panel;
    // The same file goes into rows 1 and 3. The Ref3 graph then shows a spectrum but has no marker
    // lines, so a drag there failing to move the edge is not for want of data.
    choose(panel->spectrum(0), refPath);
    choose(panel->spectrum(2), refPath);
    choose(panel->TargetFile, targetPath);

    Displays* d = panel->displaySet();
    d->resize(1600, 900);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    DispArea* area = d->disp(static_cast<Displays::DispId>(graph))->area();
    QVERIFY(area->width() > 200);
    // 8200 to 8600 is the full extent of the file. Marking the scale as fixed keeps painting from
    // fitting another range, which would shift the pixels worked out below.
    if (graph == Displays::Muts) {
        // The range this graph is zoomed to; the spectrum graphs take theirs from their data.
        area->coord()->setRealRange(8200, 0, 8600, 1);
        area->scaleFixed = true;
    }
    area->grab(); // paints once, which sets the mapping
    const ChCoord* cc = area->coord();
    const int y = area->height() / 2;
    // The press has to hit the line, so the pixel is computed with the graph's own mapping and its
    // own truncation to whole pixels.
    const QPoint from(ChCoord::truncPixel(cc->toScreenX(Edge)), y);
    const QPoint to(ChCoord::truncPixel(cc->toScreenX(8305)), y);
    // The move covers 8347.5 - 8305 = 42.5 eV. On a graph drawn too small it would span only a few
    // pixels, and the result would say little.
    QVERIFY(from.x() - to.x() > 20);

    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(area, to);

    // The expected edge is worked back from the pixel, because a whole pixel hardly ever falls on
    // 8305 exactly. It is rounded to six digits like the field's text.
    const QString moved = QString::number(cc->toRealX(to.x()), 'g', 6);
    // Run once with the button held and once after the release, so the limits, curves and columns
    // have to follow the line during the drag and not just at its end. The pre-edge field keeps
    // its -50 while its absolute limit moves along.
    auto checkEdge = [&](const QString& edge) {
        QCOMPARE(text(panel->EdgeE), edge);
        QCOMPARE(text(panel->PreEEndDE), QStringLiteral("-50"));
        const double e0 = edge.toDouble();
        for (int i = 0; i < FourPs::SpectrumCount; ++i) {
            QCOMPARE(panel->spectrum(i)->edgeEnergy, e0);
            QCOMPARE(panel->spectrum(i)->preEdgeEnd, e0 - 50);
        }
        const Oracle ref(refPath, e0);
        ref.compareCurves(*panel->spectrum(0));
        for (int i = 0; i < 6; ++i) {
            const AEPoint* p = panel->energyPoint(i);
            const QString expected = ref.at(p->Energy->text().toDouble());
            // Both columns come from the same file, so they must agree, although reference 3 is
            // not in use.
            QCOMPARE(text(p->Mut1), expected);
            QCOMPARE(text(p->Mut3), expected);
        }
    };
    // While it moves.
    checkEdge(moves ? moved : QString::number(Edge));

    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
    checkEdge(moves ? moved : QString::number(Edge));
    // The thickness range comes from a calculation and is checked only after the release.
    // Reference 1 is the only one both used and valid, so its jump alone sets the upper end.
    const Oracle ref(refPath, text(panel->EdgeE).toDouble());
    QCOMPARE(text(panel->HgTTo), QString::number(ref.s.edgeJump() + 0.5, 'g', 6));
    // The energy lines stay where they are.
    QCOMPARE(text(panel->energyPoint(0)->Energy), QStringLiteral("8313"));
}

void TestFourPs::dragEnergyLine()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString refPath = writeSpectrum(dir, "ref.dat", 0.9);
    Panel panel;
    choose(panel->spectrum(0), refPath);

    Displays* d = panel->displaySet();
    d->resize(1600, 900);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    DispArea* area = d->disp(Displays::Muts)->area();
    // With a fixed range the line of point 5 at 8460 and the destination at 8420 are both inside
    // the graph.
    area->coord()->setRealRange(8200, 0, 8600, 1);
    area->scaleFixed = true;
    area->grab();
    const ChCoord* cc = area->coord();
    const int y = area->height() / 2;
    const QPoint from(ChCoord::truncPixel(cc->toScreenX(8460)), y);
    const QPoint to(ChCoord::truncPixel(cc->toScreenX(8420)), y);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);

    // Point 5's energy follows the line, and its column with it.
    AEPoint* p = panel->energyPoint(4);
    const QString moved = QString::number(cc->toRealX(to.x()), 'g', 6);
    // Dragging an energy line writes the new energy and refreshes that point's values, but the
    // edge stays at 8347.5, so the comparison fit keeps its limits.
    QCOMPARE(text(p->Energy), moved);
    QCOMPARE(text(p->Mut1), Oracle(refPath, Edge).at(moved.toDouble()));
    QCOMPARE(text(panel->EdgeE), QString::number(Edge));
}

// An energy has to be a number above zero to be acted on. One beyond the spectrum is still valid:
// it clears the fields, as there is no value to show.
void TestFourPs::typedEnergy_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refreshed");

    QTest::newRow("inside the spectra") << "8400" << true;
    QTest::newRow("beyond the last point") << "8700" << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-8400" << false;
    QTest::newRow("not a number") << "abc" << false;
}

void TestFourPs::typedEnergy()
{
    QFETCH(QString, typed);
    QFETCH(bool, refreshed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString refPath = writeSpectrum(dir, "ref.dat", 0.9);
    const QString targetPath = writeSpectrum(dir, "target.dat", 0.6, 0.0007);
    Panel panel;
    choose(panel->spectrum(0), refPath);
    choose(panel->TargetFile, targetPath);
    // 1.5 at this point, from the used valences 0 and 1. After the change to 4 a calculation would
    // make it 4.5, so an unchanged text shows that none ran.
    const QString hgATo = text(panel->HgATo);
    // A valence change that only a calculation would show.
    panel->refRow(1)->ui().Valence->setText("4");

    AEPoint* p = panel->energyPoint(5);
    for (QLineEdit* e : {p->Mut1, p->Mut2, p->MutT})
        e->setText("stale");
    typeInto(p->Energy, typed);

    const double e = typed.toDouble();
    if (refreshed) {
        QCOMPARE(text(p->Mut1), Oracle(refPath, Edge).at(e));
        QCOMPARE(text(p->MutT), Oracle(targetPath, Edge).at(e));
        QCOMPARE(text(p->Mut2), QString()); // no spectrum in ref 2
        // Inside the spectrum there must be a real value; otherwise two empty texts would count as
        // agreement.
        if (e < 8600)
            QVERIFY(!p->Mut1->text().isEmpty());
    } else {
        for (QLineEdit* f : {p->Mut1, p->Mut2, p->MutT})
            QCOMPARE(text(f), QStringLiteral("stale"));
    }
    // No calculation started.
    QCOMPARE(text(panel->HgATo), hgATo);
    // The other points are left alone.
    QCOMPARE(text(panel->energyPoint(0)->Mut1), Oracle(refPath, Edge).at(8313));
}

void TestFourPs::subtractionType_data()
{
    QTest::addColumn<bool>("forRef");

    QTest::newRow("references") << true;
    QTest::newRow("target") << false;
}

void TestFourPs::subtractionType()
{
    QFETCH(bool, forRef);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString refPath = writeSpectrum(dir, "ref.dat", 0.9);
    const QString targetPath = writeSpectrum(dir, "target.dat", 0.6, 0.0007);
    Panel panel;
    QVERIFY(panel.show());
    // The reference goes into row 2, so its values appear in Mut2.
    choose(panel->spectrum(1), refPath);
    choose(panel->TargetFile, targetPath);
    click(panel->DispCondsB);

    click(forRef ? panel->SubPostEforRef : panel->SubPostEforTarget);
    // With forRef true the four references must be switched and the target not; with false it is
    // the other way round. Empty rows take the setting too, so a file loaded later finds it in
    // place.
    for (int i = 0; i < FourPs::SpectrumCount; ++i)
        QCOMPARE(panel->spectrum(i)->subtractPost(), forRef == (i < FourPs::RefCount));
    const Oracle ref(refPath, Edge, -50, 100, forRef);
    const Oracle target(targetPath, Edge, -50, 100, !forRef);
    for (int i = 0; i < 6; ++i) {
        const AEPoint* p = panel->energyPoint(i);
        const double e = p->Energy->text().toDouble();
        QCOMPARE(text(p->Mut2), ref.at(e));
        QCOMPARE(text(p->MutT), target.at(e));
    }

    // Going back has to restore both the setting and the values; point 4 at 8404.5 is checked as a
    // sample.
    click(forRef ? panel->SubPreEforRef : panel->SubPreEforTarget);
    for (int i = 0; i < FourPs::SpectrumCount; ++i)
        QVERIFY(!panel->spectrum(i)->subtractPost());
    const AEPoint* p = panel->energyPoint(3);
    QCOMPARE(text(p->Mut2), Oracle(refPath, Edge).at(8404.5));
    QCOMPARE(text(p->MutT), Oracle(targetPath, Edge).at(8404.5));
}

void TestFourPs::multiEnergies_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("energies");

    QTest::addColumn<int>("calculations");

    // Commas and blanks both separate. Items that are no positive number are dropped without using
    // up a point, so 8300, 8350 and 8400 go to points 1 to 3 and the rest keep their energies.
    QTest::newRow("commas, a word and a negative value")
        << "8300, 8350 x -5 8400"
        << QStringList{"8300", "8350", "8400", "8404.5", "8460", "8475", "", ""} << 1;
    // There are eight points, so 9 and 10 are ignored.
    QTest::newRow("more items than points")
        << "1 2 3 4 5 6 7 8 9 10" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"} << 1;
    // The text is kept as typed and not reformatted, so 8.3e3 and 08310 appear literally. The 0 is
    // dropped, which leaves point 3 at 8390.
    QTest::newRow("written as typed, quotes taken off")
        << "\"8.3e3\"   08310,,0"
        << QStringList{"8.3e3", "08310", "8390", "8404.5", "8460", "8475", "", ""} << 1;
    // If no item is usable, the points keep their energies and no calculation starts.
    QTest::newRow("nothing usable")
        << " , x 0 -1 " << QStringList{"8313", "8381", "8390", "8404.5", "8460", "8475", "", ""}
        << 0;
    // Values equal to those already there count as no change, so the calculation is left out.
    QTest::newRow("the energies there already")
        << "8313 8381" << QStringList{"8313", "8381", "8390", "8404.5", "8460", "8475", "", ""}
        << 0;
}

void TestFourPs::multiEnergies()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, energies);
    QFETCH(int, calculations);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString refPath = writeSpectrum(dir, "ref.dat", 0.9);
    const QString targetPath = writeSpectrum(dir, "target.dat", 0.6, 0.0007);
    Panel panel;
    choose(panel->spectrum(0), refPath);
    choose(panel->TargetFile, targetPath);
    // A valence change that only a calculation would show.
    panel->refRow(1)->ui().Valence->setText("4");
    const QString hgATo = text(panel->HgATo);
    // The spy starts after both files are loaded, as loading calculates too; it counts only what
    // the typed line causes.
    QSignalSpy calculated(panel.get(), &FourPs::calculated);

    typeInto(panel->multiEnergyLine(), typed);

    // The columns follow the new energies, as if each had been typed into its own field.
    const Oracle ref(refPath, Edge);
    const Oracle target(targetPath, Edge);
    for (int i = 0; i < FourPs::PointCount; ++i) {
        const AEPoint* p = panel->energyPoint(i);
        QCOMPARE(text(p->Energy), energies.at(i));
        const double e = energies.at(i).toDouble();
        // Points without an energy have no value to compare. Where nothing changed, the columns
        // filled on loading must still be right.
        if (e > 0) {
            QCOMPARE(text(p->Mut1), ref.at(e));
            QCOMPARE(text(p->MutT), target.at(e));
        }
    }
    // And the results follow them, with one calculation; nothing new, nothing to do.
    QCOMPARE(calculated.count(), calculations);
    // The used valences are 0 and 4 now, so a calculation gives 4 + 0.5 = 4.5; without one the
    // earlier text stays.
    QCOMPARE(text(panel->HgATo), calculations > 0 ? QStringLiteral("4.5") : hgATo);
}

void TestFourPs::mapFilesToPoints_data()
{
    QTest::addColumn<int>("files");

    QTest::newRow("three files") << 3;
    QTest::newRow("more files than points") << 10;
}

void TestFourPs::mapFilesToPoints()
{
    QFETCH(int, files);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList paths;
    // Width and energy both grow with i: file 0 is 2 pixels wide at 8300, file 3 is 5 wide at
    // 8330. Either number tells which file reached a point.
    for (int i = 0; i < files; ++i)
        paths << writeMap(dir, QStringLiteral("map%1.dat").arg(i), 2 + i, 2, 8300 + 10 * i);
    Panel panel;
    // Fixed beforehand, so that the check at the end can see it being released.
    panel->dataMapPanel()->area()->scaleFixed = true;

    chooseSeveral(panel->multiFileSelector(), paths);

    const QStringList defaults = {"8313", "8381", "8390", "8404.5", "8460", "8475", "", ""};
    for (int i = 0; i < FourPs::PointCount; ++i) {
        const AEPoint* p = panel->energyPoint(i);
        // Files go to the points in order, starting at point 1. With three files, points 4 to 8
        // keep their defaults; with ten, the last two are not used.
        const bool given = i < files;
        QCOMPARE(p->loaded, given);
        // The qualified name picks the map's width, since a point is also a widget and has a
        // width() of its own.
        QCOMPARE(p->A2DData::width, given ? 2 + i : 0);
        QCOMPARE(p->Energy->text(), given ? QString::number(8300 + 10 * i) : defaults.at(i));
        QCOMPARE(p->FileSelect->ui().FileName->text(), given ? paths.at(i) : QString());
    }
    QCOMPARE(panel->multiFileSelector()->dir(), canonicalDir(dir));
    // New data in a point lets the data map fit its scale again.
    QVERIFY(!panel->dataMapPanel()->area()->scaleFixed);
}

void TestFourPs::newDir_data()
{
    QTest::addColumn<int>("source"); // 0 … 7 a point, 8 … 12 a spectrum, 13 display, 14 multi
    QTest::addColumn<bool>("followed");

    QTest::newRow("point 5") << 4 << true;
    QTest::newRow("ref 2") << 9 << true;
    QTest::newRow("target") << 12 << true;
    QTest::newRow("display-only") << 13 << true;
    QTest::newRow("several maps") << 14 << true;
    QTest::newRow("result file") << 15 << false;
}

void TestFourPs::newDir()
{
    QFETCH(int, source);
    QFETCH(bool, followed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString map = writeMap(dir, "map.dat", 2, 2, 8400);
    Panel panel;
    // The order defines the source numbers of the table: 0 to 7 are points, 8 to 12 spectra, 13
    // the display-only selector and 14 the one for several maps. 15 is past the end and stands for
    // the result file's selector.
    QList<AFileSelect*> selectors;
    for (int i = 0; i < FourPs::PointCount; ++i)
        selectors << panel->energyPoint(i)->FileSelect;
    for (int i = 0; i < FourPs::SpectrumCount; ++i)
        selectors << panel->spectrum(i);
    selectors << panel->DispFSelect << panel->multiFileSelector();

    // The spectrum selectors read what they are given: give them a spectrum.
    const QString file = source >= 8 && source <= 13 ? writeSpectrum(dir, "s.dat", 0.5) : map;
    AFileSelect* from = source < selectors.size() ? selectors.at(source) : panel->SaveFSelect;
    // The two kinds of selector listen to different dialog signals, so the choice has to be made
    // with the matching one.
    if (from->multiFile())
        chooseSeveral(from, {file});
    else
        choose(from, file);

    // A file chosen in any of the input selectors sets the directory of all fifteen. The result
    // file's selector stands apart in both directions: it does not follow them, and its own choice
    // does not move them.
    const QString expected = followed ? canonicalDir(dir) : QDir::currentPath();
    for (const AFileSelect* s : std::as_const(selectors))
        QCOMPARE(s->dir(), expected);
    if (followed)
        QVERIFY(panel->SaveFSelect->dir().isEmpty());
    else
        QCOMPARE(panel->SaveFSelect->dir(), canonicalDir(dir));
}

void TestFourPs::displayOnlySpectra()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = writeSpectrum(dir, "a.dat", 0.5);
    const QString b = writeSpectrum(dir, "b.dat", 0.7, 0.0001);
    // Together with the missing and the empty file this gives three entries that hold no spectrum,
    // placed between two good ones, so a bad entry must not stop the rest from loading.
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QFile empty(dir.filePath("empty.dat"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    Panel panel;
    QVERIFY(panel.show());
    click(panel->RemoveAFile); // nothing to remove
    QCOMPARE(panel->SelectedFs->count(), 0);

    {
        // Watches Qt's message output while the mixed list is loaded; the skipped entries must not
        // write anything there.
        MessageLog log;
        chooseSeveral(panel->DispFSelect, {a, dir.filePath("missing.dat"), dir.filePath("folder"),
                                           empty.fileName(), b});
        QCOMPARE(MessageLog::lines(), QStringList());
    }
    QCOMPARE(panel->SelectedFs->count(), 2);
    QCOMPARE(panel->SelectedFs->itemText(0), a);
    QCOMPARE(panel->SelectedFs->itemText(1), b);
    // A reference to the panel's own list and not a copy, so the sizes checked after each removal
    // below are current.
    const QList<AMutE*>& shown = panel->displayOnlySpectra();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0)->filePath, a);
    QCOMPARE(shown.at(1)->filePath, b);
    for (const AMutE* m : shown) {
        // Display-only spectra take the limits from the panel and leave the edge at 8350, even
        // though the step in both files is at 8347.5.
        QCOMPARE(m->edgeEnergy, 8350.0);
        QCOMPARE(m->postEdgeStart, 8450.0);
    }
    Oracle(b, 8350).compareCurves(*shown.at(1));

    // Removal acts on the current entry. The combo box and the list of spectra have to lose the
    // same index, or a name would stand for another file's curve.
    panel->SelectedFs->setCurrentIndex(0);
    click(panel->RemoveAFile);
    QCOMPARE(panel->SelectedFs->count(), 1);
    QCOMPARE(panel->SelectedFs->itemText(0), b);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0)->filePath, b);

    click(panel->RemoveAFile);
    QCOMPARE(panel->SelectedFs->count(), 0);
    QVERIFY(shown.isEmpty());
    click(panel->RemoveAFile);
    QVERIFY(shown.isEmpty());
}

void TestFourPs::shownMap()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    QVERIFY(panel.show());
    DispArea* area = panel->dataMapPanel()->area();

    // Set by hand before each step, so that a change back to false can only come from that step.
    area->scaleFixed = true;
    click(panel->energyPoint(2)->ShowMapB);
    QCOMPARE(panel->shownPoint(), 2);
    QVERIFY(!area->scaleFixed);
    for (int i = 0; i < FourPs::PointCount; ++i)
        QCOMPARE(panel->energyPoint(i)->ShowMapB->isChecked(), i == 2);

    area->scaleFixed = true;
    // Point 7 is not the one being shown, point 3 is; new data releases the scale all the same.
    choose(panel->energyPoint(6)->FileSelect, writeMap(dir, "map.dat", 3, 2, 8400));
    QVERIFY(panel->energyPoint(6)->loaded);
    QVERIFY(!area->scaleFixed);
    // A file that holds no map is no new data.
    area->scaleFixed = true;
    choose(panel->energyPoint(6)->FileSelect, dir.filePath("missing.dat"));
    QVERIFY(area->scaleFixed);
}

void TestFourPs::selectedNewMap_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("withSpectra"); // refs 1 and 2 with edge jumps 0.8 and 1.1
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");

    QTest::newRow("MapRatio2") << "MapRatio2" << false << -0.1 << 1.1;
    QTest::newRow("MapRatio4") << "MapRatio4" << true << -0.1 << 1.1;
    QTest::newRow("MapValence, valences 2 and 3") << "MapValence" << false << 1.5 << 3.5;
    QTest::newRow("MapDMut3, jumps 0.8 and 1.1") << "MapDMut3" << true << -0.19 << 2.09;
    QTest::newRow("MapMut0") << "MapMut0" << true << -0.19 << 2.09;
    QTest::newRow("MapAmount") << "MapAmount" << true << -0.19 << 2.09;
    // These two have no range of their own: the previous one stays.
    QTest::newRow("MapC1 leaves the range") << "MapC1" << true << -7.0 << 7.0;
    QTest::newRow("MapC2 leaves the range") << "MapC2" << false << -7.0 << 7.0;
}

void TestFourPs::selectedNewMap()
{
    QFETCH(QString, button);
    QFETCH(bool, withSpectra);
    QFETCH(double, min);
    QFETCH(double, max);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    QVERIFY(panel.show());
    if (withSpectra) {
        // With slope 0 both background curves are flat, so the fitted jump is the number written
        // to the file, apart from rounding.
        choose(panel->spectrum(0), writeSpectrum(dir, "a.dat", 0.8, 0));
        choose(panel->spectrum(1), writeSpectrum(dir, "b.dat", 1.1, 0));
        QVERIFY(qAbs(panel->totalEdgeJump() - 1.9) < 1e-6);
    }
    panel->refRow(0)->ui().Valence->setText("2");
    panel->refRow(1)->ui().Valence->setText("3");
    // An unused row's valence takes no part.
    panel->refRow(2)->ui().Valence->setText("9");
    // Another map is selected first. MapValence, for one, is checked from the start, and clicking
    // a radio button that is already checked changes nothing, so its range would not be set.
    click(button == "MapRatio1" ? panel->MapRatio2 : panel->MapRatio1);
    DispMBase* map = panel->resultMapPanel();
    // A range that no map uses, set after the first click so that the click cannot overwrite it.
    // It shows whether the map under test sets a range or leaves the old one.
    map->setZRange(-7, 7);

    click(panel->findChild<QRadioButton*>(button));

    QVERIFY(panel->findChild<QRadioButton*>(button)->isChecked());
    const cBar* bar = map->colorBar();
    // The jumps come out of a fit, so a small absolute tolerance is used; the message prints the
    // actual value on failure.
    QVERIFY2(qAbs(bar->zmin - min) < 1e-6, qPrintable(QString::number(bar->zmin)));
    QVERIFY2(qAbs(bar->zmax - max) < 1e-6, qPrintable(QString::number(bar->zmax)));
    QCOMPARE(map->ui().MinV->text(), QString::number(min, 'g', 6));
    QCOMPARE(map->ui().MaxV->text(), QString::number(max, 'g', 6));
}

void TestFourPs::histogramRanges_data()
{
    QTest::addColumn<QStringList>("valences"); // of rows 1 to 4
    QTest::addColumn<bool>("useRow3");
    QTest::addColumn<bool>("withSpectra"); // refs 1 and 2 with edge jumps 0.8 and 1.1
    QTest::addColumn<bool>("autoRanges");
    QTest::addColumn<QStringList>("fields"); // HgAFrom, HgATo, HgTFrom, HgTTo

    QTest::newRow("valences 2 and 3") << QStringList{"2", "3", "0", "0"} << false << false << true
                                      << QStringList{"1.5", "3.5", "-0.5", "0.5"};
    // The same valences in reverse: the range goes by the lowest and highest value and not by the
    // order of the rows.
    QTest::newRow("valences 3 and 2") << QStringList{"3", "2", "0", "0"} << false << false << true
                                      << QStringList{"1.5", "3.5", "-0.5", "0.5"};
    // Row 3 takes part with 4.25, giving 4.25 + 0.5 = 4.75, while the 9 of row 4 stays out because
    // that row is not in use.
    QTest::newRow("three used references") << QStringList{"2", "3", "4.25", "9"} << true << false
                                           << true << QStringList{"1.5", "4.75", "-0.5", "0.5"};
    // With two valid references the upper end is the sum of the jumps plus 0.5: 0.8 + 1.1 + 0.5 =
    // 2.4.
    QTest::newRow("edge jumps 0.8 and 1.1") << QStringList{"2", "3", "0", "0"} << false << true
                                            << true << QStringList{"1.5", "3.5", "-0.5", "2.4"};
    QTest::newRow("not automatic") << QStringList{"2", "3", "0", "0"} << false << true << false
                                   << QStringList{"7", "8", "9", "10"};
}

void TestFourPs::histogramRanges()
{
    QFETCH(QStringList, valences);
    QFETCH(bool, useRow3);
    QFETCH(bool, withSpectra);
    QFETCH(bool, autoRanges);
    QFETCH(QStringList, fields);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Panel panel;
    QVERIFY(panel.show());
    const QList<QLineEdit*> edits = {panel->HgAFrom, panel->HgATo, panel->HgTFrom, panel->HgTTo};
    // The numbers 7 to 10 are values no automatic range would give here, so finding them again
    // after the calculations shows that the fields were left alone.
    if (!autoRanges) {
        // Each toggles on its own.
        click(panel->HgAAuto);
        QVERIFY(!panel->HgAAuto->isChecked());
        QVERIFY(panel->HgTAuto->isChecked());
        click(panel->HgTAuto);
        QVERIFY(!panel->HgTAuto->isChecked());
        for (int i = 0; i < edits.size(); ++i)
            edits.at(i)->setText(fields.at(i));
    }
    // Setting the texts is not relied on to calculate; the check box clicked further down makes
    // sure that a calculation sees the final valences.
    for (int i = 0; i < FourPs::RefCount; ++i)
        panel->refRow(i)->ui().Valence->setText(valences.at(i));
    if (withSpectra) {
        choose(panel->spectrum(0), writeSpectrum(dir, "a.dat", 0.8, 0));
        choose(panel->spectrum(1), writeSpectrum(dir, "b.dat", 1.1, 0));
    }
    if (useRow3)
        click(panel->refRow(2)->ui().UseCB); // a change of use recalculates
    click(panel->energyPoint(5)->UseCB);     // so does a point's check box

    for (int i = 0; i < edits.size(); ++i) {
        QCOMPARE(text(edits.at(i)), fields.at(i));
        // A field that was filled automatically shows the start of its text; after typing by the
        // test itself the cursor is not checked.
        if (autoRanges)
            QCOMPARE(edits.at(i)->cursorPosition(), 0);
    }
}

void TestFourPs::lcfColours()
{
    Panel panel;
    Displays* d = panel->displaySet();
    d->resize(1200, 800);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    DispArea* area = d->disp(Displays::LCFvs4PS)->area();
    const int colours = panel->colorTable().size();
    // With at least three colours the steps to 1 and 2 can be told apart from the return to 0.
    QVERIFY(colours > 2);

    // Each click moves on by one colour and the last one wraps: with n colours, click n gives n %
    // n = 0, so the loop ends at the colour it started from.
    for (int k = 1; k <= colours; ++k) {
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, area->rect().center());
        QCOMPARE(panel->currentLcfColor(), k % colours);
    }
    // Any button's release counts; a release elsewhere does not.
    QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, area->rect().center());
    QCOMPARE(panel->currentLcfColor(), 1);
    DispArea* muts = d->disp(Displays::Muts)->area();
    // The click goes to another graph, so the colour must stay at 1.
    QTest::mouseClick(muts, Qt::LeftButton, Qt::NoModifier, muts->rect().center());
    QCOMPARE(panel->currentLcfColor(), 1);
}

void TestFourPs::lcfDoubleClick()
{
    Panel panel;
    Displays* d = panel->displaySet();
    d->resize(1200, 800);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    DispArea* area = d->disp(Displays::LCFvs4PS)->area();
    const QPoint at = area->rect().center();

    // Three points under different colours, so that the double click has something to clear.
    for (int k = 0; k < 3; ++k)
        panel->lcfScatter().append({0.5, 2.5, 0.4, 2.6, k});
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(panel->currentLcfColor(), 2);

    // A double click as the window system delivers it: press, release, double click, release.
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at);
    // The first press and release of a double click are an ordinary click and move the colour from
    // 2 to 3 before the double click itself arrives.
    QCOMPARE(panel->currentLcfColor(), 3);
    // The double click empties the scatter and sets the colour back to 0.
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(panel->lcfScatter().isEmpty());
    QCOMPARE(panel->currentLcfColor(), 0);
    // The closing release counts as a click again, so the first points drawn after clearing get
    // colour 1 and not 0.
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(panel->currentLcfColor(), 1);
}

// Supplies main(), creating the application object that all the widgets here need before the first
// test runs. The moc output is included after it because the class with Q_OBJECT is defined in a
// source file and not in a header.
QTEST_MAIN(TestFourPs)
#include "tst_fourps.moc"
