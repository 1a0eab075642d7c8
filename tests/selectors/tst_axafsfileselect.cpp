#include "app/startup.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "selectors/axafsfileselect.h"

#include "tests/useractions.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

using UserActions::dropFile;

// Divided by an energy it gives the l of the expected curves: at 7000, l is about 1.7712. The
// results are compared to about twelve digits, so rounding this number would break the comparison.
const double Lambda = 12398.424360387684;

// A plain table from 7800 to 8800 eV in steps of 20: 0.1 up to 8340, 1.1 at 8360, 1.0 from 8380
// on, so the steepest rise is 8340 → 8360 and the edge found is 8350.
QString writeSpectrum(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    // The heading must not count as a point: the tests expect 51 points, one for each energy,
    // (8800 - 7800) / 20 + 1.
    f.write("# energy mu\n");
    for (int e = 7800; e <= 8800; e += 20) {
        const double mu = e <= 8340 ? 0.1 : (e == 8360 ? 1.1 : 1.0);
        f.write(QByteArray::number(e) + ' ' + QByteArray::number(mu) + '\n');
    }
    return path;
}

QString writeText(const QString& path, const QByteArray& text)
{
    // Returns the path so that a call can stand directly as the argument of a drop; an empty
    // string means that the file could not be opened.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(text);
    return path;
}

bool isColour(QRgb c, const QColor& want)
{
    // Alpha is ignored; the three colour channels must match exactly, so blended edge pixels don't
    // count.
    return qRed(c) == want.red() && qGreen(c) == want.green() && qBlue(c) == want.blue();
}

// Pixels of colour want in the rectangle x0 … x1, y0 … y1 (inclusive, clipped to img).
int count(const QImage& img, int x0, int x1, int y0, int y1, const QColor& want)
{
    // A rectangle outside the image, or one with its limits swapped, counts as 0. Screen y grows
    // downwards, so callers pass the higher mu first.
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(img.height() - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(img.width() - 1, x1); ++x)
            n += isColour(img.pixel(x, y), want) ? 1 : 0;
    }
    return n;
}

bool dark(QRgb c)
{
    // Catches black and dark blends of text, but not the plot's red, green, blue, pink or grey,
    // each of which has a channel of 128 or more.
    return qRed(c) < 128 && qGreen(c) < 128 && qBlue(c) < 128;
}

// Three points at shifted energies 7000, 7010, 7020 with mu 1, 2, 4.
void setThreePoints(AXafsFileSelect& s, double shift)
{
    // Stored energies are es + shift, and the selector subtracts energyShift again. With a shift
    // of 25 the first point is stored at 7025 but still found at 7000, so the expected values are
    // the same for every shift.
    s.points.clear();
    const double es[] = {7000, 7010, 7020};
    const double mus[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        MuPoint p;
        p.energy = es[i] + shift;
        p.mu = mus[i];
        s.points.append(p);
    }
    s.energyShift = shift;
    // Set by hand, since no file is loaded that would set it.
    s.valid = true;
}

} // namespace

class TestAXafsFileSelect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsEmpty();
    void subtractedMuAt_data();
    void subtractedMuAt();
    void dialogChoiceLoadsBeforeOtherReceivers();
    void dropLoadsAndResetsView();
    void notASpectrum_data();
    void notASpectrum();
    void unreadableAfterSpectrumKeepsIt();
    void clearUnloads();
    void fileTypes_data();
    void fileTypes();
    void setNewDE_data();
    void setNewDE();
    void drawsSpectrum();
    void emptyPanelIsWhite();
    void reattaching();
    void japanese();

private:
    // Made anew in init() and deleted in cleanup(), so no zoom, file or connection carries over
    // from one test or data row to the next.
    QTemporaryDir* tmp = nullptr;
    DispABase* dab = nullptr;
    QString spectrum;

    void showPanel();
    // Grabbing makes the area paint itself. Some tests call this for that effect alone and drop
    // the image, because the axis range is set during painting.
    QImage panelImage() const { return dab->area()->grab().toImage(); }
};

void TestAXafsFileSelect::init()
{
    tmp = new QTemporaryDir;
    QVERIFY(tmp->isValid());
    spectrum = writeSpectrum(QDir(tmp->path()).filePath(QStringLiteral("ref.dat")));
    QVERIFY(!spectrum.isEmpty());
    dab = new DispABase;
    // The fixed size makes pixel positions repeatable; drawsSpectrum() relies on it for its
    // numbers.
    dab->area()->setFixedSize(400, 300);
}

void TestAXafsFileSelect::cleanup()
{
    delete dab;
    delete tmp;
}

void TestAXafsFileSelect::showPanel()
{
    // Fits the window to the fixed area before it is shown. The check at the end guards the 400 x
    // 300 pixels that the drawing tests count on.
    dab->layout()->activate();
    dab->adjustSize();
    dab->show();
    QVERIFY(QTest::qWaitForWindowExposed(dab));
    QCOMPARE(dab->area()->size(), QSize(400, 300));
}

void TestAXafsFileSelect::startsEmpty()
{
    AXafsFileSelect s;
    QCOMPARE(s.mode(), 0);
    QVERIFY(!s.valid);
    QVERIFY(s.points.isEmpty());
    QCOMPARE(s.display(), nullptr);
    QVERIFY(!s.subtractPost());
    // isHidden() is used because the selector itself is not shown: isVisible() would be false with
    // or without a display.
    QVERIFY(s.ui().dEBase->isHidden());
    // A value no lookup would give here; it must still be there after the failed call.
    double out = 7;
    QVERIFY(!s.subtractedMuAt(7000, &out));
    QCOMPARE(out, 7.0);

    s.setDisplay(dab);
    QCOMPARE(s.display(), dab);
    QVERIFY(!s.ui().dEBase->isHidden());
}

void TestAXafsFileSelect::subtractedMuAt_data()
{
    QTest::addColumn<double>("shift");
    QTest::addColumn<bool>("post");
    QTest::addColumn<double>("e");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("mu"); // before the subtraction

    // Two shifts, two curves and six energies make 24 rows. The expected mu depends on the energy
    // alone, because e is given on the shifted scale.
    for (const double shift : {0.0, 25.0}) {
        for (const bool post : {false, true}) {
            const QByteArray tag =
                QByteArray(post ? "post" : "pre") + ", shift " + QByteArray::number(shift) + ": ";
            // 7015 lies halfway between 7010 (mu 2) and 7020 (mu 4), hence 3.
            QTest::newRow(tag + "between points") << shift << post << 7015.0 << true << 3.0;
            QTest::newRow(tag + "at the last point") << shift << post << 7020.0 << true << 4.0;
            QTest::newRow(tag + "at a middle point") << shift << post << 7010.0 << true << 2.0;
            QTest::newRow(tag + "at the first point") << shift << post << 7000.0 << true << 1.0;
            // Below the first point, mu follows the line from the origin to (7000, 1): 3500 / 7000
            // = 0.5.
            QTest::newRow(tag + "below: line through the origin")
                << shift << post << 3500.0 << true << 0.5;
            // Beyond the last point there is no extrapolation, not even by half an eV. The 0 is a
            // filler that the test doesn't read.
            QTest::newRow(tag + "beyond the last point") << shift << post << 7020.5 << false << 0.0;
        }
    }
}

void TestAXafsFileSelect::subtractedMuAt()
{
    QFETCH(double, shift);
    QFETCH(bool, post);
    QFETCH(double, e);
    QFETCH(bool, found);
    QFETCH(double, mu);

    AXafsFileSelect s;
    setThreePoints(s, shift);
    // Curves that differ with the energy, so that they must be taken at e itself.
    s.preA = 0.25;
    s.preB = 0.01;
    s.postA = -0.5;
    s.postC = 0.002;
    s.setSubtractPost(post);

    const double l = Lambda / e;
    // The curve before the edge falls with the cube of l, the one after it with the fourth power.
    // At e = 7000 the first is 0.25 + 0.01 * 5.5565, about 0.3056, so mu 1 becomes about 0.6944.
    const double curve = post ? -0.5 + 0.002 * l * l * l * l : 0.25 + 0.01 * l * l * l;
    // A marker that shows whether a failed lookup leaves the output alone.
    double out = -123;
    QCOMPARE(s.subtractedMuAt(e, &out), found);
    if (found)
        QCOMPARE(out, mu - curve);
    else
        QCOMPARE(out, -123.0);
}

void TestAXafsFileSelect::dialogChoiceLoadsBeforeOtherReceivers()
{
    AXafsFileSelect s;
    s.setDisplay(dab);
    QSignalSpy edges(&s, &AXafsFileSelect::foundNewEdge);
    // Receivers connected after construction, as the owner's are.
    QStringList log;
    connect(&s, &AFileSelect::newFilePath, &s, [&](const QString& path) {
        // The entry says loaded only if the spectrum, its path and all 51 points are in place when
        // this receiver runs.
        const bool loaded = s.valid && s.filePath == path && s.points.size() == 51;
        log << QStringLiteral("newFilePath loaded=%1 edges=%2").arg(loaded).arg(edges.size());
    });
    connect(&s, &AFileSelect::selectedFile, &s,
            [&] { log << QStringLiteral("selectedFile loaded=%1").arg(s.valid); });

    // The user opens the dialog with "Sel.", types the name and presses Return.
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QFileDialog* d = s.fileDialog();
    // The bare file name typed below is resolved against this directory.
    d->setDirectory(tmp->path());
    QTest::mouseClick(s.ui().SelectB, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // This is the object name of the name field in Qt's own file dialog. A native dialog has no
    // such child, and the check below would stop the test.
    auto* nameEdit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    QTest::keyClicks(nameEdit, QStringLiteral("ref.dat"));
    QTest::keyClick(nameEdit, Qt::Key_Return);
    QVERIFY(!d->isVisible());

    // Browsing onto the file may have chosen it before the dialog was accepted. Every choice is
    // loaded and has announced its edge before the later receivers run; the accepted dialog
    // reports the one-file list first (its selectedFile() precedes the file itself).
    int choices = 0;
    for (int i = 0; i < log.size(); ++i) {
        if (!log[i].startsWith(QLatin1String("newFilePath")))
            continue;
        ++choices;
        // The k-th path must arrive when k edges have been announced: an edge reported after the
        // path, or left out, would show a smaller number.
        QCOMPARE(log[i], QStringLiteral("newFilePath loaded=1 edges=%1").arg(choices));
        // Guards the access to the next entry, which must be the matching selectedFile.
        QVERIFY(i + 1 < log.size());
        QCOMPARE(log[i + 1], QStringLiteral("selectedFile loaded=1"));
    }
    // Without this, an empty log would pass the loop unchecked.
    QVERIFY(choices >= 1);
    QCOMPARE(log.last(), QStringLiteral("selectedFile loaded=1"));
    QCOMPARE(edges.size(), choices);
    QCOMPARE(edges.last().first().toDouble(), 8350.0);
    // fileName holds the last part of the path, while the FileName field shows the path in full.
    QCOMPARE(s.fileName, QStringLiteral("ref.dat"));
    QCOMPARE(s.ui().FileName->text(), spectrum);
}

void TestAXafsFileSelect::dropLoadsAndResetsView()
{
    AXafsFileSelect s;
    s.setDisplay(dab);
    showPanel();
    s.energyShift = 10; // the edge is found on the shifted scale
    QSignalSpy edges(&s, &AXafsFileSelect::foundNewEdge);

    dropFile(&s, spectrum);
    QCOMPARE(edges.size(), 1);
    QCOMPARE(edges.first().first().toDouble(), 8340.0);
    panelImage();
    QVERIFY(dab->area()->scaleFixed);
    const ChCoord* c = dab->area()->coord();
    QCOMPARE(c->rx0, 7750.0);
    QCOMPARE(c->rx1, 8850.0);
    QCOMPARE(c->ry0, 0.1 - 0.05);
    QCOMPARE(c->ry1, 1.1 + 0.05);

    // A zoom with the wheel survives repaints until the next file is chosen.
    DispArea* area = dab->area();
    UserActions::wheel(area, area->rect().center(), 120);
    panelImage();
    const double zoomed = c->rx0;
    QVERIFY(zoomed > 7750.0);
    panelImage();
    QCOMPARE(c->rx0, zoomed);
    dropFile(&s, spectrum);
    QVERIFY(!dab->area()->scaleFixed);
    panelImage();
    QCOMPARE(c->rx0, 7750.0);
}

void TestAXafsFileSelect::notASpectrum_data()
{
    QTest::addColumn<QString>("name");
    // The names refer to files that the test itself creates, apart from none.dat, which is never
    // written.
    QTest::newRow("missing file") << "none.dat";
    QTest::newRow("directory") << "sub";
    QTest::newRow("no rows") << "empty.dat";
    QTest::newRow("unreadable file") << "locked.dat";
    QTest::newRow("9809 without Offset") << "nooffset.dat";
}

void TestAXafsFileSelect::notASpectrum()
{
    QFETCH(QString, name);

    QDir base(tmp->path());
    QVERIFY(base.mkdir(QStringLiteral("sub")));
    // A comment, a blank line and a line with one number: none of them makes a point.
    QVERIFY(!writeText(base.filePath(QStringLiteral("empty.dat")), "# only a comment\n\n1\n")
                 .isEmpty());
    QVERIFY(!writeText(base.filePath(QStringLiteral("nooffset.dat")),
                       "9809 file\n  Mode 0 0 1 2\n1 15.0 0 100 50\n")
                 .isEmpty());
    // The content is a proper table, so missing read permission is the one reason left for the
    // load to fail.
    const QString locked =
        writeText(base.filePath(QStringLiteral("locked.dat")), "8000 1\n8010 2\n");
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // An account with full rights can open the file in spite of its permissions, and the case
    // would then prove nothing.
    if (name == QLatin1String("locked.dat") && QFile(locked).open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");

    AXafsFileSelect s;
    s.setDisplay(dab);
    showPanel();
    QSignalSpy edges(&s, &AXafsFileSelect::foundNewEdge);
    QSignalSpy selected(&s, &AFileSelect::selectedFile);
    dropFile(&s, base.filePath(name));
    // The choice is reported even though nothing could be loaded; only the edge stays away.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(edges.size(), 0);
    QVERIFY(!s.valid);

    // Only the white background.
    const QImage img = panelImage();
    QCOMPARE(count(img, 0, img.width() - 1, 0, img.height() - 1, Qt::white),
             img.width() * img.height());
    // Gives the owner access again before cleanup() removes the directory with this file in it.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void TestAXafsFileSelect::unreadableAfterSpectrumKeepsIt()
{
    AXafsFileSelect s;
    s.setDisplay(dab);
    QSignalSpy edges(&s, &AXafsFileSelect::foundNewEdge);
    dropFile(&s, spectrum);
    QCOMPARE(edges.size(), 1);

    // A path that can't be read leaves the spectrum as it was, and announces no edge.
    dropFile(&s, QDir(tmp->path()).filePath(QStringLiteral("none.dat")));
    QCOMPARE(edges.size(), 1);
    QVERIFY(s.valid);
    QCOMPARE(s.points.size(), 51);

    // So does a readable file without rows: it is refused with a message, and the name field
    // shows the file whose spectrum is in use.
    QSignalSpy messages(&s, &AXafsFileSelect::newMessage);
    const QString blank = writeText(QDir(tmp->path()).filePath(QStringLiteral("blank.dat")), "\n");
    dropFile(&s, blank);
    QCOMPARE(edges.size(), 1);
    QVERIFY(s.valid);
    QCOMPARE(s.points.size(), 51);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(),
             blank + ": not a spectrum: 0 points with a finite energy and absorbance, at least 5 "
                     "needed");
    QCOMPARE(s.ui().FileName->text(), spectrum);
}

void TestAXafsFileSelect::clearUnloads()
{
    AXafsFileSelect s;
    s.setDisplay(dab);
    showPanel();
    dropFile(&s, spectrum);
    QVERIFY(s.valid);
    s.preEdgeEnd = 8250;
    s.edgeEnergy = 8350;
    s.postEdgeStart = 8450;
    s.energyShift = 2;
    s.fitBackground();
    QVERIFY(s.postA != 0);
    QVERIFY(count(panelImage(), 0, 399, 0, 299, Qt::black) > 0);

    QSignalSpy edges(&s, &AXafsFileSelect::foundNewEdge);
    QSignalSpy paths(&s, &AFileSelect::newFilePath);
    QTest::mouseClick(s.ui().ClearB, Qt::LeftButton);
    QCOMPARE(paths.size(), 1);
    QCOMPARE(edges.size(), 0);
    // Nothing of the file is left: no points, no curves, nothing to interpolate.
    QVERIFY(!s.valid);
    QVERIFY(s.points.isEmpty());
    QVERIFY(s.filePath.isEmpty());
    QCOMPARE(s.postA, 0.0);
    QCOMPARE(s.edgeJump(), 0.0);
    double v = -1;
    QVERIFY(!s.subtractedMuAt(8400, &v));
    QCOMPARE(v, -1.0);
    // The limits and the shift belong to the owner and stay.
    QCOMPARE(s.preEdgeEnd, 8250.0);
    QCOMPARE(s.edgeEnergy, 8350.0);
    QCOMPARE(s.postEdgeStart, 8450.0);
    QCOMPARE(s.energyShift, 2.0);
    const QImage img = panelImage();
    QCOMPARE(count(img, 0, img.width() - 1, 0, img.height() - 1, Qt::white),
             img.width() * img.height());

    // The same file again is a new load.
    dropFile(&s, spectrum);
    QVERIFY(s.valid);
    QCOMPARE(edges.size(), 1);
}

void TestAXafsFileSelect::fileTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("spectrum");

    for (const char* n :
         {"a.dat", "a.xmu", "a.mu", "a.e", "a.xdi", "a.txt", "a.nor", "a.chi", "a.csv", "a.asc"})
        QTest::newRow(n) << n << true;
    QTest::newRow("map") << "a.2dp" << false;
    QTest::newRow("picture") << "a.png" << false;
    QTest::newRow("no suffix") << "README" << false;
}

void TestAXafsFileSelect::fileTypes()
{
    QFETCH(QString, name);
    QFETCH(bool, spectrum);

    AXafsFileSelect s;
    const QStringList filters = s.fileDialog()->nameFilters();
    QCOMPARE(filters, AXafsFileSelect::spectrumFilters());
    QCOMPARE(filters.size(), 2);
    QVERIFY(filters.first().startsWith(QStringLiteral("XAFS spectra (")));
    QCOMPARE(filters.last(), QStringLiteral("All files (*)"));
    // The dialog starts with the spectra's types.
    QCOMPARE(s.fileDialog()->selectedNameFilter(), filters.first());

    // The patterns of a filter as QFileDialog reads them: the words between the parentheses.
    auto matches = [&name](const QString& filter) {
        const int open = filter.lastIndexOf(QLatin1Char('('));
        const QStringList patterns =
            filter.mid(open + 1).chopped(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& p : patterns) {
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p));
            if (re.match(name).hasMatch())
                return true;
        }
        return false;
    };
    QCOMPARE(matches(filters.first()), spectrum);
    QVERIFY(matches(filters.last()));
}

void TestAXafsFileSelect::setNewDE_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("shift");

    QTest::newRow("number") << true << "2.5" << 2.5;
    QTest::newRow("negative") << true << "-7" << -7.0;
    QTest::newRow("not a number") << true << "abc" << 0.0;
    // The whole text must be a number: the leading 3 is not picked out, and the shift becomes 0.
    QTest::newRow("number and text") << true << "3eV" << 0.0;
    QTest::newRow("empty") << true << "" << 0.0;
    // The shift is stored even without a spectrum, but then updated is not emitted.
    QTest::newRow("no spectrum") << false << "4" << 4.0;
    QTest::newRow("no spectrum, not a number") << false << "x" << 0.0;
}

void TestAXafsFileSelect::setNewDE()
{
    QFETCH(bool, loaded);
    QFETCH(QString, text);
    QFETCH(double, shift);

    AXafsFileSelect s;
    s.setDisplay(dab);
    if (loaded)
        dropFile(&s, spectrum);
    QCOMPARE(s.valid, loaded);
    // Differs from every expected shift, so a result of 0 shows that the field was really
    // evaluated.
    s.energyShift = 99;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // Attached after the load, so that the count covers the edit alone.
    QSignalSpy updated(&s, &AXafsFileSelect::updated);
    const double preA = s.preA;
    const double postA = s.postA;

    QLineEdit* dE = s.ui().dE;
    QTest::mouseClick(dE, Qt::LeftButton);
    QTest::keyClick(dE, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dE, Qt::Key_Delete);
    QTest::keyClicks(dE, text);
    // Typing by itself changes nothing; the value is taken when Return ends the edit.
    QCOMPARE(updated.size(), 0);
    // Qt Test fails if an announced message doesn't come, so this also checks the path taken: the
    // second message is expected only with a spectrum loaded.
    QTest::ignoreMessage(QtDebugMsg, "set new de");
    if (loaded)
        QTest::ignoreMessage(QtDebugMsg, "bb");
    QTest::keyClick(dE, Qt::Key_Return);
    // The text stays as typed, even where it was read as 0.
    QCOMPARE(dE->text(), text);
    QCOMPARE(s.energyShift, shift);
    QCOMPARE(updated.size(), loaded ? 1 : 0);
    // The curves wait for the owner's next refit.
    QCOMPARE(s.preA, preA);
    QCOMPARE(s.postA, postA);
}

void TestAXafsFileSelect::drawsSpectrum()
{
    AXafsFileSelect s;
    s.setDisplay(dab);
    showPanel();
    dropFile(&s, spectrum);
    s.edgeEnergy = 8350; // as the owner does on the announced edge
    const QImage img = panelImage();
    const ChCoord* c = dab->area()->coord();
    auto x = [c](double e) {
        return ChCoord::truncPixel(c->toScreenX(e));
    };
    auto y = [c](double mu) {
        return ChCoord::truncPixel(c->toScreenY(mu));
    };
    // Left and bottom margins fit the tick labels: tick, gaps and one line of the font.
    const QFontMetrics fm(dab->area()->font());
    int widest = 0;
    for (const double v : dab->area()->yTicks())
        widest = std::max(widest, fm.horizontalAdvance(dab->area()->yLabel(v)));
    QVERIFY(widest > 0);
    QCOMPARE(c->px0, 8.0 + widest);
    QCOMPARE(c->px1, 380.0);
    QCOMPARE(c->py1, 15.0);
    QCOMPARE(c->py0, 300.0 - 8 - fm.height());

    // The edge line in red at 8350, seen above the curves; the fit limits in pink.
    const int xe = x(8350);
    // 8350 of 7750 … 8850 (the spectrum's range widened by 5 % at both ends).
    QCOMPARE(xe, ChCoord::truncPixel(c->px0 + (c->px1 - c->px0) * (8350 - 7750) / 1100.0));
    QCOMPARE(count(img, xe, xe, y(1.14), y(1.12), QColor(255, 0, 0)), y(1.12) - y(1.14) + 1);
    QCOMPARE(count(img, xe - 1, xe - 1, y(1.14), y(1.12), QColor(255, 0, 0)), 0);
    QCOMPARE(count(img, xe + 1, xe + 1, y(1.14), y(1.12), QColor(255, 0, 0)), 0);
    const QColor pink(255, 200, 200);
    for (const double limit : {8000.0, 8500.0})
        QCOMPARE(count(img, x(limit), x(limit), y(0.7), y(0.5), pink), y(0.5) - y(0.7) + 1);
    // The red line spans the widened absorbance range, up to the frame at both ends.
    QVERIFY(isColour(img.pixel(xe, 16), QColor(255, 0, 0)));
    QVERIFY(isColour(img.pixel(xe, 269), QColor(255, 0, 0)));

    // The measured rise in black, drawn over the edge line.
    QVERIFY(count(img, x(8342), x(8358), y(0.9), y(0.3), Qt::black) >= y(0.3) - y(0.9));
    QVERIFY(count(img, xe, xe, y(0.7), y(0.5), Qt::black) >= 1);
    // The flat parts are covered by the background curves: green before, blue after the edge.
    QVERIFY(count(img, x(7820), x(7960), y(0.1) - 1, y(0.1) + 1, QColor(0, 200, 0)) >=
            x(7960) - x(7820));
    QVERIFY(count(img, x(8520), x(8780), y(1.0) - 1, y(1.0) + 1, QColor(0, 0, 200)) >=
            x(8780) - x(8520));
    // Nothing drawn in the empty middle of the plot.
    QCOMPARE(count(img, x(7850), x(7950), y(0.9), y(0.5), Qt::white),
             (x(7950) - x(7850) + 1) * (y(0.5) - y(0.9) + 1));

    // The frame in grey and the edge jump at the top right inside the plot area.
    QVERIFY(isColour(img.pixel(100, 15), QColor(150, 150, 150)));
    QVERIFY(isColour(img.pixel(ChCoord::truncPixel(c->px0), 100), QColor(150, 150, 150)));
    int ink = 0;
    for (int yy = 16; yy < 26; ++yy) {
        for (int xx = 260; xx < 380; ++xx)
            ink += dark(img.pixel(xx, yy)) ? 1 : 0;
    }
    QVERIFY(ink > 20);
    for (int yy = 16; yy < 26; ++yy) {
        for (int xx = 230; xx < 255; ++xx)
            QVERIFY(!dark(img.pixel(xx, yy)));
    }
    QCOMPARE(dab->ui().XTitle->text(), QStringLiteral("Eng.[eV]"));
    QCOMPARE(dab->ui().YTitle->text(), QStringLiteral("μt"));
    QVERIFY(c->showTitles);
}

void TestAXafsFileSelect::emptyPanelIsWhite()
{
    AXafsFileSelect s;
    s.setDisplay(dab);
    showPanel();
    const QImage img = panelImage();
    QCOMPARE(count(img, 0, img.width() - 1, 0, img.height() - 1, Qt::white),
             img.width() * img.height());
    // With no spectrum the painting sets neither titles nor range, so the first file loaded still
    // gets a range of its own.
    QVERIFY(!dab->area()->coord()->showTitles);
    QVERIFY(!dab->area()->scaleFixed);
}

void TestAXafsFileSelect::reattaching()
{
    AXafsFileSelect s;
    DispABase other;
    other.area()->setFixedSize(400, 300);
    s.setDisplay(&other);
    // The second call must detach the first panel; the checks below look for anything still drawn
    // there.
    s.setDisplay(dab);
    showPanel();
    dropFile(&s, spectrum);
    QVERIFY(count(panelImage(), 0, 399, 0, 299, Qt::black) > 0);
    // The first panel is no longer drawn into.
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    const QImage img = other.area()->grab().toImage();
    QCOMPARE(count(img, 0, 399, 0, 299, Qt::black), 0);
    // Its range was never fixed either, so the painting of this panel did no work for the
    // spectrum.
    QVERIFY(!other.area()->scaleFixed);

    // One edit of dE is one update, however often the selector was attached.
    QSignalSpy updated(&s, &AXafsFileSelect::updated);
    QTest::ignoreMessage(QtDebugMsg, "set new de");
    QTest::ignoreMessage(QtDebugMsg, "bb");
    // Emitted directly, without a click or focus. A connection made again by the second
    // setDisplay() would bring the count to 2.
    emit s.ui().dE->editingFinished();
    QCOMPARE(updated.size(), 1);
}

void TestAXafsFileSelect::japanese()
{
    QTranslator translator;
    Startup::setUpTranslation(*QCoreApplication::instance(), translator, true);
    {
        AXafsFileSelect s;
        s.setDisplay(dab);
        showPanel();
        dropFile(&s, spectrum);
        panelImage();
        QCOMPARE(dab->ui().XTitle->text(), QStringLiteral("エネルギー[eV]"));
        QCOMPARE(dab->ui().YTitle->text(), QStringLiteral("μt"));
        QCOMPARE(s.ui().SelectB->text(), QStringLiteral("選択"));
        const QStringList filters = s.fileDialog()->nameFilters();
        QVERIFY(filters.first().startsWith(QStringLiteral("XAFSスペクトル (*.dat *.xmu")));
        QCOMPARE(filters.last(), QStringLiteral("すべてのファイル (*)"));
    }
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestAXafsFileSelect)
#include "tst_axafsfileselect.moc"
