// zela-batch and the window on an image stack: every energy in the fit or those picked, the
// result images read back with libtiff, HDF5 and libpng, the import dialog and "Save image…".
#include "app/batchrun.h"
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "panel/mappainter.h"
#include "panel/stackimportdialog.h"
#include "plot/cbar.h"
#include "plot/chcoord.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"
#include "stack/colortable.h"
#include "tests/app/batchprocess.h"
#include "tests/app/stackmodel.h"
#include "tests/app/stackwindow.h"
#include "tests/stack/readback.h"
#include "tests/stack/stackfixtures.h"
#include "tests/useractions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using UserActions::chooseFile;
using UserActions::click;
using UserActions::dropFile;
using UserActions::typeInto;
using stackmodel::batchFixture;
using stackmodel::references;
using stackwindow::showWithReferences;

const double NaN = std::numeric_limits<double>::quiet_NaN();

// The stack: W × H pixels at ten energies on the references' 2 eV grid, so that their tables
// give the model's absorbances exactly.
constexpr int W = 24;
constexpr int H = 16;
const QList<double>& StackEnergies = stackmodel::Energies;
// One pixel has no absorbance in one frame: it has no result.
constexpr int HoleX = 5;
constexpr int HoleY = 3;
constexpr int HoleFrame = 6; // 8348 eV, among the picked
// The example maps' rows; the truth files count them from the bottom, the stack's result from
// the image's top.
constexpr int ExampleRows = 64;

// Share of valence 3 and amount of pixel (x, y), y = 0 the bottom row.
double share(int x, int y)
{
    return (x + 4.0 * y) / (W - 1 + 4.0 * (H - 1));
}

double amount(int x, int y)
{
    return 0.5 + 0.02 * x + 0.03 * y;
}

// mu*t of frame k.
double muT(int k, int x, int y)
{
    if (k == HoleFrame && x == HoleX && y == HoleY)
        return NaN;
    return stackmodel::muT(StackEnergies.at(k), share(x, y), amount(x, y), 0.6 + 0.01 * y);
}

// stack.tif (64-bit float absorbances, the top row first) and its energy list stack.txt.
QString writeStack(const QTemporaryDir& dir)
{
    const QString tif = dir.filePath("stack.tif");
    fixture::TiffLayout layout;
    layout.sample = fixture::Sample::F64;
    layout.width = W;
    layout.height = H;
    const bool pages = fixture::writeTiff(
        tif, int(StackEnergies.size()),
        [](int k, int c, int row) { return muT(k, c, fixture::fileRow(row, H)); }, layout);
    QByteArray list("# energies of stack.tif\n");
    for (double e : StackEnergies)
        list += QByteArray::number(e) + '\n';
    return pages && fixture::writeText(dir.filePath("stack.txt"), list) ? tif : QString();
}

// The value of map name in a row of the result file, and how far a float of it may lie from
// the 6 digits written: the four points method writes a, Valence and t/ts.
QPair<double, double> resultValue(const QMap<QString, double>& row, const QString& name)
{
    const auto digits = [](double v) {
        return 6e-6 * std::abs(v) + 1e-9;
    };
    if (row.contains(name))
        return {row.value(name), digits(row.value(name))};
    const double a = row.value("a");
    if (name == QLatin1String("alpha1"))
        return {a, digits(a)};
    if (name == QLatin1String("alpha2"))
        return {1 - a, digits(a) + 1.2e-7 * std::abs(1 - a)}; // and a float's rounding
    return {row.value("t/ts"), digits(row.value("t/ts"))};
}

bool sameFloat(float a, float b)
{
    return std::isnan(a) ? std::isnan(b) : a == b;
}

QString at(int x, int y)
{
    return QStringLiteral("pixel %1, %2").arg(x).arg(y);
}

QRgb rgbOf(const Rgb& c)
{
    return qRgb(c.r, c.g, c.b);
}

} // namespace

class TestBatchStack : public QObject
{
    Q_OBJECT

private slots:
    void stackRun_data();
    void stackRun();
    void usageErrors_data();
    void usageErrors();
    void importInWindow();
    void windowRegionInImageRows();
    void readmeExample();
    void alignedImagesSayTheirCrop();
    void maskedImages_data();
    void maskedImages();
};

void TestBatchStack::stackRun_data()
{
    QTest::addColumn<QStringList>("method");
    QTest::addColumn<QList<double>>("used");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<double>("tolerance"); // of the valences

    QTest::newRow("every energy, non-equivalent")
        << QStringList() << StackEnergies
        << "zela-batch: --stack: 10 images of 24 x 16 pixels, 8320, 8330, 8336, 8340, 8342, "
           "8344, 8348, 8352, 8354, 8400 eV, read as absorbance\n"
        << 1e-5;
    // Near the stack's energies, one in keV, not in the stack's order: two points below the
    // edge and one above it, where the references do not differ, and the V point at 8348.
    QTest::newRow("picked, four points")
        << QStringList{"--pick", "8329.5, 8319,8.3481,8399", "--method", "points", "--v-point", "3"}
        << QList<double>{8330, 8320, 8348, 8400}
        << "zela-batch: --pick: energy 8.3481 read as keV\n"
           "zela-batch: --stack: 10 images of 24 x 16 pixels, 8320, 8330, 8336, 8340, 8342, "
           "8344, 8348, 8352, 8354, 8400 eV, read as absorbance\n"
           "zela-batch: --pick: images 2, 1, 7, 10 (8330, 8320, 8348, 8400 eV)\n"
        << 1e-4;
}

void TestBatchStack::stackRun()
{
    QFETCH(QStringList, method);
    QFETCH(QList<double>, used);
    QFETCH(QString, notes);
    QFETCH(double, tolerance);

    QTemporaryDir dir;
    const QString tif = writeStack(dir);
    QVERIFY(!tif.isEmpty());
    const QString out = dir.filePath("res.dat");
    const QString prefix = dir.filePath("res");
    const QString h5 = dir.filePath("res.h5");
    const QStringList maps{"alpha1", "alpha2", "Valence", "Total-dMut"};
    const Run r = runBatch(references() + method +
                           QStringList{"--stack", tif, "--record", maps.join(','), "--out", out,
                                       "--tiff", prefix, "--png", prefix, "--h5", h5});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QRegularExpression("Valence = +2\\.650?,")), qPrintable(r.out));
    QVERIFY2(r.err.startsWith(notes), qPrintable(r.err));
    QVERIFY2(r.err.contains("1 pixels without a result"), qPrintable(r.err));

    // The valences the stack was made of, the hole without one.
    const QList<QMap<QString, double>> rows = readResult(out);
    QCOMPARE(rows.size(), W * H);
    QMap<QPair<int, int>, QMap<QString, double>> byPixel;
    for (const QMap<QString, double>& row : rows) {
        const int x = int(row.value("x"));
        const int y = fixture::fileRow(int(row.value("y")), H); // the result's rows: the image's
        byPixel.insert({x, y}, row);
        const double v = row.value("Valence");
        if (x == HoleX && y == HoleY) {
            QVERIFY2(std::isnan(v), qPrintable(at(x, y)));
            continue;
        }
        QVERIFY2(std::abs(v - (2 + share(x, y))) < tolerance, qPrintable(at(x, y)));
        if (method.isEmpty())
            QVERIFY2(std::abs(row.value("Total-dMut") - amount(x, y)) < 1e-5, qPrintable(at(x, y)));
    }

    // Each map as a float TIFF the way up of the stack, its numbers those of the text file;
    // the same floats in the HDF5 file.
    const hid_t file = H5Fopen(QFile::encodeName(h5).constData(), H5F_ACC_RDONLY, H5P_DEFAULT);
    QVERIFY(file >= 0);
    QMap<QString, std::vector<float>> tiffs;
    for (const QString& name : maps) {
        int w = 0;
        int h = 0;
        std::vector<float> tiff;
        QVERIFY2(fixture::readFloatTiff(prefix + "_" + name + ".tif", w, h, tiff),
                 qPrintable(name));
        QCOMPARE(w, W);
        QCOMPARE(h, H);
        std::vector<hsize_t> dims;
        std::vector<float> hdf5;
        QVERIFY(fixture::readFloatDataset(h5, qPrintable("/maps/" + name), dims, hdf5));
        QCOMPARE(dims, (std::vector<hsize_t>{H, W}));
        for (int row = 0; row < H; ++row) {
            for (int x = 0; x < W; ++x) {
                const int y = fixture::fileRow(row, H);
                const float got = tiff[size_t(row) * W + x];
                const auto [want, tolerance] = resultValue(byPixel.value({x, y}), name);
                const QString where = name + ", " + at(x, y);
                QVERIFY2(std::isnan(want) ? std::isnan(got) : std::abs(got - want) <= tolerance,
                         qPrintable(where));
                QVERIFY2(sameFloat(hdf5[size_t(row) * W + x], got), qPrintable(where));
            }
        }
        tiffs.insert(name, tiff);
    }
    QCOMPARE(readback::readDoubles(file, "/energies"),
             std::vector<double>(used.begin(), used.end()));
    QCOMPARE(readback::readDoubles(file, "/references/valences"), (std::vector<double>{2, 3}));
    QCOMPARE(readback::readStrings(file, "/references/files"),
             (QStringList{batchFixture("ref-v2.dat"), batchFixture("ref-v3.dat")}));
    QCOMPARE(readback::readString(file, "method"),
             method.isEmpty() ? QStringLiteral("non-equivalent") : QStringLiteral("four points"));
    const hid_t settings = H5Gopen2(file, "/settings", H5P_DEFAULT);
    QVERIFY(settings >= 0);
    QCOMPARE(readback::readNumber(settings, "pre-edge end"), -50.0);
    if (!method.isEmpty())
        QCOMPARE(readback::readNumber(settings, "V point"), 8348.0);
    H5Gclose(settings);
    H5Fclose(file);

    // The pictures: 32 picture pixels a cell, grey where there is no result and nowhere else.
    for (const QString& name : maps) {
        readback::Picture png;
        QVERIFY(readback::readPng(prefix + "_" + name + ".png", png));
        QCOMPARE(png.height, 32 * H);
        for (int row = 0; row < H; ++row) {
            for (int x = 0; x < W; ++x) {
                const bool none = std::isnan(tiffs.value(name)[size_t(row) * W + x]);
                QVERIFY2((png.at(32 * x + 16, 32 * row + 16) == ColorTable::Masked) == none,
                         qPrintable(name + ", " + at(x, fixture::fileRow(row, H))));
            }
        }
    }
}

void TestBatchStack::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");

    QTest::newRow("with --point") << QStringList{"--point", "=map.dat"}
                                  << "zela-batch: --stack and --point exclude each other";
    QTest::newRow("signal") << QStringList{"--signal", "counts"}
                            << "zela-batch: --signal: 'counts' is none of intensity, "
                               "transmission, absorbance";
    QTest::newRow("V point beyond the picked")
        << QStringList{"--pick", "8330,8342", "--method", "points", "--v-point", "3"}
        << "zela-batch: --v-point 3: there is no point 3";
    QTest::newRow("V point beyond the images")
        << QStringList{"--method", "points", "--v-point", "11"}
        << "zela-batch: --v-point 11: there is no point 11";
    // Beyond the last energy by more than half the last step (46 eV).
    QTest::newRow("pick too far") << QStringList{"--pick", "8330,8430"} << "zela-batch: --pick: ";
    QTest::newRow("no stack") << QStringList{"--energies", "list.txt"}
                              << "zela-batch: --energies needs --stack";
    QTest::newRow("image exists") << QStringList{"--tiff", "old"} << "exists; --force replaces it";
}

void TestBatchStack::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString tif = writeStack(dir);
    QVERIFY(!tif.isEmpty());
    QVERIFY(fixture::writeText(dir.filePath("old_Valence.tif"), "old"));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    QStringList stack{"--stack", tif};
    if (args.first() == QLatin1String("--energies"))
        stack.clear();
    // Files named in the folder of the stack.
    for (QString& a : args) {
        if (a == QLatin1String("old"))
            a = dir.filePath(a);
    }
    const Run r =
        runBatch(references() + stack + args + QStringList{"--out", dir.filePath("res.dat")});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(error), qPrintable(r.err));
    QVERIFY2(r.err.count('\n') <= 2, qPrintable(r.err));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
}

void TestBatchStack::importInWindow()
{
    QTemporaryDir dir;
    const QString tif = writeStack(dir);
    QVERIFY(!tif.isEmpty());

    FourPs panel;
    showWithReferences(panel);

    // The stack dropped onto the energy table: the eight energies nearest the points' energies
    // (8313, 8381, 8390, 8404.5, 8460, 8475) are checked, 8344 and 8348 are not.
    dropFile(panel.FourPsFiles, tif);
    StackImportDialog* dialog = panel.stackImportDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QList<QCheckBox*>& boxes = dialog->boxes();
    QCOMPARE(boxes.size(), StackEnergies.size());
    for (int k = 0; k < boxes.size(); ++k)
        QCOMPARE(boxes.at(k)->isChecked(), k != 5 && k != 6);
    // Eight are checked: the ninth waits until one is unchecked.
    click(boxes.at(6));
    QVERIFY(!boxes.at(6)->isChecked());
    click(boxes.at(2));
    click(boxes.at(6));
    QVERIFY(boxes.at(6)->isChecked());
    click(dialog->Buttons->button(QDialogButtonBox::Ok));
    QVERIFY(!dialog->isVisible());

    // Points 1 to 8 hold the frames in energy order, each as if read from a file.
    const QList<int> frames{0, 1, 3, 4, 6, 7, 8, 9};
    for (int j = 0; j < FourPs::PointCount; ++j) {
        const AEPoint* p = panel.energyPoint(j);
        const int k = frames.at(j);
        QVERIFY(p->loaded);
        QVERIFY(p->UseCB->isChecked());
        QVERIFY(panel.holdsStackFrame(j));
        QCOMPARE(p->Energy->text(), QString::number(StackEnergies.at(k)));
        QCOMPARE(p->FileSelect->ui().FileName->text(),
                 QStringLiteral("stack.tif, image %1").arg(k + 1));
        QCOMPARE(p->A2DData::width, W);
        QCOMPARE(p->A2DData::height, H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const double want = muT(k, x, y);
                const double got = p->muT(x + qint64(y) * W);
                QVERIFY2(std::isnan(want) ? std::isnan(got) : got == want, qPrintable(at(x, y)));
            }
        }
    }
    // Every frame goes into the fit, the points showing eight of them.
    QVERIFY(panel.fitsWholeStack());
    QCOMPARE(panel.stackFitEnergies(), StackEnergies);
    QTRY_VERIFY(!panel.stackFitPending());
    QCOMPARE(std::as_const(panel).results().width, W);
    // Dropped onto the multi-file selector it opens the dialog again; Cancel changes nothing.
    dropFile(panel.multiFileSelector(), tif);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    click(dialog->Buttons->button(QDialogButtonBox::Cancel));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(panel.energyPoint(2)->Energy->text(), QStringLiteral("8340"));

    // zela-batch on the whole stack writes the same files as the window; its picture over
    // the valence range the panel starts in (0.5 beyond the valences) that of the panel.
    const QString batchOut = dir.filePath("batch.dat");
    const QString windowOut = dir.filePath("window.dat");
    const Run r = runBatch(references() + QStringList{"--stack", tif,
                                                      "--out", batchOut, "--png",
                                                      dir.filePath("batch"), "--png-range",
                                                      "1.5:3.5", "--h5", dir.filePath("batch.h5")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    emit panel.SaveFSelect->fileDialog()->fileSelected(windowOut);
    click(panel.WriteB);
    QFile batchFile(batchOut);
    QFile windowFile(windowOut);
    QVERIFY(batchFile.open(QIODevice::ReadOnly) && windowFile.open(QIODevice::ReadOnly));
    QCOMPARE(windowFile.readAll(), batchFile.readAll());

    // The result map as shown, saved by "Save image…": each cell in the colour the panel shows
    // it in (the hole grey), and the whole picture that of zela-batch.
    click(panel.ShowMap);
    DispMBase* map = panel.resultMapPanel();
    QVERIFY(QTest::qWaitForWindowExposed(map));
    const QImage shown = map->area()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    click(map->ui().SaveImageB);
    const QString saved = dir.filePath("shown.png");
    chooseFile(map->imageDialog(), saved);
    readback::Picture png;
    QVERIFY(readback::readPng(saved, png));
    const MapPainter cells(map->area()->coord(), map->colorBar(), W, H, [&panel](qint64 i) {
        return std::as_const(panel).results().value(i, 11);
    });
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const QRect cell = cells.cellRect(x, y);
            QVERIFY(shown.rect().contains(cell.center()));
            const Rgb c = png.at(32 * x + 16, 32 * fixture::fileRow(y, H) + 16);
            QCOMPARE(shown.pixel(cell.center()), rgbOf(c));
            QCOMPARE(c == ColorTable::Masked, x == HoleX && y == HoleY);
        }
    }
    readback::Picture batchPng;
    QVERIFY(readback::readPng(dir.filePath("batch_Valence.png"), batchPng));
    QCOMPARE(batchPng.width, png.width);
    QVERIFY(batchPng.rgb == png.rgb);

    // "Export maps…" as HDF5: the maps of zela-batch.
    click(panel.ExportMapsB);
    QFileDialog* exportDialog = panel.mapsExportDialog();
    exportDialog->selectNameFilter(exportDialog->nameFilters().at(1));
    chooseFile(exportDialog, dir.filePath("window"));
    for (const char* name : {"/maps/Valence", "/maps/Total-dMut"}) {
        std::vector<hsize_t> dims;
        std::vector<float> fromWindow;
        std::vector<float> fromBatch;
        QVERIFY(fixture::readFloatDataset(dir.filePath("window.h5"), name, dims, fromWindow));
        QVERIFY(fixture::readFloatDataset(dir.filePath("batch.h5"), name, dims, fromBatch));
        QCOMPARE(fromWindow.size(), size_t(W * H));
        for (size_t i = 0; i < fromWindow.size(); ++i)
            QVERIFY2(sameFloat(fromWindow[i], fromBatch[i]), name);
    }
}

// A cell pointed at and clicked in the result map of a stack is said at the image's column and
// row.
void TestBatchStack::windowRegionInImageRows()
{
    QTemporaryDir dir;
    const QString tif = writeStack(dir);
    QVERIFY(!tif.isEmpty());
    FourPs panel;
    showWithReferences(panel);
    dropFile(panel.FourPsFiles, tif);
    StackImportDialog* dialog = panel.stackImportDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    click(dialog->Buttons->button(QDialogButtonBox::Ok));
    QVERIFY(!dialog->isVisible());
    QTRY_VERIFY(!panel.stackFitPending());
    QCOMPARE(std::as_const(panel).results().width, W);

    DispMBase* map = panel.resultMapPanel();
    map->show();
    QVERIFY(QTest::qWaitForWindowExposed(map));
    DispArea* area = map->area();
    area->grab();
    // Cell (7, 3) of the map, rows growing upward: column 7, row H − 1 − 3 of the image.
    const ChCoord* cc = area->coord();
    const QPoint centre(ChCoord::truncPixel(cc->toScreenX(7.5)),
                        ChCoord::truncPixel(cc->toScreenY(3.5)));
    // The pointer's cell read out with its row from the image's top. The move goes to the area
    // itself, whatever other test window lies under the pointer.
    QMouseEvent move(QEvent::MouseMove, QPointF(centre), QPointF(area->mapToGlobal(centre)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QCOMPARE(map->ui().YPos->text(), QString::number(fixture::fileRow(3, H)));
    QCOMPARE(map->ui().XPos->text(), QStringLiteral("7"));
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, centre);
    const QString expected = QStringLiteral("Pixel (7, %1): valence %2, amount %3")
                                 .arg(fixture::fileRow(3, H))
                                 .arg(QString::number(2 + share(7, 3), 'f', 3),
                                      QString::number(amount(7, 3), 'f', 3));
    QVERIFY2(panel.messages().contains(expected), qPrintable(panel.messages().join('\n')));
}

// The worked example of the README: the example sample as a stack of counts with flat and
// dark, every energy in the fit.
void TestBatchStack::readmeExample()
{
    QTemporaryDir dir;
    QProcess examples;
    examples.start(QStringLiteral(ZELV_EXAMPLES_PATH), {"--stack", dir.path()});
    QVERIFY(examples.waitForFinished(60000));
    QCOMPARE(examples.exitCode(), 0);
    const QString d = QStringLiteral(ZELV_EXAMPLES_DATA);
    const Run r = runBatch({"-e",
                            "--ref",
                            "2=" + d + "/ref-valence2-9809.dat",
                            "--ref",
                            "3=" + d + "/ref-valence3.dat",
                            "--target",
                            d + "/target.dat",
                            "--edge",
                            "8350",
                            "--stack",
                            dir.filePath("sample.tif"),
                            "--flat",
                            dir.filePath("sample_flat.tif"),
                            "--dark",
                            dir.filePath("sample_dark.tif"),
                            "--out",
                            dir.filePath("res.dat"),
                            "--tiff",
                            dir.filePath("res"),
                            "--png",
                            dir.filePath("res"),
                            "--h5",
                            dir.filePath("res.h5")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out,
             QStringLiteral("Result of NEQ ::  0.350 :  0.650, Valence =  2.650, t =  0.799\n"));
    for (const char* name :
         {"res_HGAlpha.dat", "res_HGThick.dat", "res_Valence.tif", "res_Total-dMut.tif",
          "res_Valence.png", "res_Total-dMut.png", "res.h5"})
        QVERIFY2(QFileInfo::exists(dir.filePath(name)), name);

    // Within 0.003 of the true valence (standard deviation over the pixels).
    QMap<QPair<int, int>, double> truth;
    QFile t(d + "/truth-valence.txt");
    QVERIFY(t.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!t.atEnd()) {
        const QStringList items = QString::fromUtf8(t.readLine()).simplified().split(' ');
        if (items.size() == 3 && !items.first().startsWith('#'))
            truth.insert({items[0].toInt(), items[1].toInt()}, items[2].toDouble());
    }
    double sum2 = 0;
    const QList<QMap<QString, double>> rows = readResult(dir.filePath("res.dat"));
    QCOMPARE(rows.size(), truth.size());
    for (const QMap<QString, double>& row : rows) {
        const double e =
            row.value("Valence") -
            truth.value({int(row.value("x")), ExampleRows - 1 - int(row.value("y"))});
        sum2 += e * e;
    }
    QVERIFY(std::sqrt(sum2 / rows.size()) < 0.0035);

    // The same from the Data Exchange file, whose flat and dark are its own.
    const Run h5 = runBatch({"-e", "--ref", "2=" + d + "/ref-valence2-9809.dat", "--ref",
                             "3=" + d + "/ref-valence3.dat", "--edge", "8350", "--stack",
                             dir.filePath("sample.h5"), "--out", dir.filePath("h5.dat")});
    QVERIFY2(h5.status == 0, qPrintable(h5.err));
    QFile a(dir.filePath("res.dat"));
    QFile b(dir.filePath("h5.dat"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray written = a.readAll();
    QCOMPARE(b.readAll(), written);

    // The window as the README has it: the references, the edge, sample.h5 imported; every
    // one of its 24 energies goes into the fit, and "Write" writes the same file.
    FourPs panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const char* const refs[] = {"ref-valence2-9809.dat", "ref-valence3.dat"};
    for (int i = 0; i < 2; ++i) {
        typeInto(panel.refRow(i)->ui().Valence, QString::number(2 + i));
        emit panel.refRow(i)->ui().XafsFS->fileDialog()->fileSelected(d + "/" + refs[i]);
    }
    typeInto(panel.EdgeE, "8350");
    dropFile(panel.FourPsFiles, dir.filePath("sample.h5"));
    StackImportDialog* dialog = panel.stackImportDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    click(dialog->Buttons->button(QDialogButtonBox::Ok));
    QCOMPARE(panel.stackFitEnergies().size(), 24);
    QCOMPARE(panel.StackFitLine->text(), QStringLiteral("Fitted: all 24 images of sample.h5"));
    emit panel.SaveFSelect->fileDialog()->fileSelected(dir.filePath("window.dat"));
    click(panel.WriteB);
    QFile w(dir.filePath("window.dat"));
    const QStringList said = panel.messages();
    QVERIFY2(w.open(QIODevice::ReadOnly), qPrintable(said.mid(said.size() - 6).join('\n')));
    QCOMPARE(w.readAll(), written);
}

void TestBatchStack::alignedImagesSayTheirCrop()
{
    QTemporaryDir dir;
    const QString tif = writeStack(dir);
    QVERIFY(!tif.isEmpty());
    // Two images moved by whole pixels: the maps keep what all of them cover.
    QByteArray shifts("energy,dx,dy\n");
    for (double e : StackEnergies)
        shifts += QByteArray::number(e) + (e == 8330 ? ",2,0\n" : e == 8400 ? ",0,-1\n" : ",0,0\n");
    const QString shiftsFile = dir.filePath("shifts.csv");
    QVERIFY(fixture::writeText(shiftsFile, shifts));
    const QString out = dir.filePath("res.dat");
    const QString prefix = dir.filePath("res");
    const QString h5 = dir.filePath("res.h5");
    const Run r = runBatch(references() + QStringList{"--stack", tif, "--shifts", shiftsFile,
                                                      "--out", out, "--tiff", prefix, "--h5", h5});
    QVERIFY2(r.status == 0, qPrintable(r.err + r.out));

    // The crop line of the result file, and the same crop in the images.
    QString crop;
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("# CROP "))
            crop = QString::fromLatin1(line);
    }
    const QStringList items = crop.split(' ');
    QCOMPARE(items.size(), 6);
    const QString expected = QStringLiteral("crop of the original maps: %1 x %2 pixels from column "
                                            "%3, row %4")
                                 .arg(items.at(4), items.at(5), items.at(2), items.at(3));
    QCOMPARE(items.at(4).toInt(), W - 2);
    QCOMPARE(items.at(5).toInt(), H - 1);

    TIFF* t = TIFFOpen(QFile::encodeName(prefix + "_Valence.tif").constData(), "r");
    QVERIFY(t != nullptr);
    char* description = nullptr;
    QVERIFY(TIFFGetField(t, TIFFTAG_IMAGEDESCRIPTION, &description) == 1);
    // The crop, then in short what the map came from.
    const QStringList said = QString::fromUtf8(description).split('\n');
    TIFFClose(t);
    QCOMPARE(said.size(), 2);
    QCOMPARE(said.first(), expected);
    QVERIFY2(QRegularExpression("^program zela-batch [0-9.]+, signal absorbance, 4 input files "
                                "\\(SHA-256 in the HDF5 result\\)$")
                 .match(said.last())
                 .hasMatch(),
             qPrintable(said.last()));

    const hid_t file = H5Fopen(QFile::encodeName(h5).constData(), H5F_ACC_RDONLY, H5P_DEFAULT);
    QVERIFY(file >= 0);
    const hid_t valence = H5Dopen2(file, "/maps/Valence", H5P_DEFAULT);
    QVERIFY(valence >= 0);
    QCOMPARE(readback::readString(valence, "description").split('\n').first(), expected);
    H5Dclose(valence);

    // In full: each input with its SHA-256 (as sha256sum gives it), how it was read.
    const hid_t provenance = H5Gopen2(file, "/provenance", H5P_DEFAULT);
    QVERIFY(provenance >= 0);
    const auto sha256sum = [](const QString& path) {
        QProcess p;
        p.start("sha256sum", {path});
        return p.waitForFinished() ? QString::fromLatin1(p.readAllStandardOutput()).section(' ', 0, 0)
                                   : QString();
    };
    QCOMPARE(readback::readString(provenance, "stack"), tif + " sha256:" + sha256sum(tif));
    QCOMPARE(readback::readString(provenance, "reference 2"),
             batchFixture("ref-v3.dat") + " sha256:" + sha256sum(batchFixture("ref-v3.dat")));
    QCOMPARE(readback::readString(provenance, "signal"), QStringLiteral("absorbance"));
    QVERIFY2(readback::readString(provenance, "command line").contains("--shifts " + shiftsFile),
             qPrintable(readback::readString(provenance, "command line")));
    // The references' edge jumps: the fixtures' steps, flat on both sides.
    QVERIFY(std::abs(readback::readString(provenance, "reference 1 edge jump").toDouble() - 1) <
            1e-8);
    QVERIFY(std::abs(readback::readString(provenance, "reference 2 edge jump").toDouble() - 0.8) <
            1e-8);
    H5Gclose(provenance);
    H5Fclose(file);
}

QTEST_MAIN(TestBatchStack)
void TestBatchStack::maskedImages_data()
{
    QTest::addColumn<QStringList>("method");
    QTest::newRow("non-equivalent") << QStringList();
    QTest::newRow("four points") << QStringList{"--method", "points", "--v-point", "9"};
}

// The cells the mask leaves out are NaN in the float images and grey in the pictures, in the
// quality maps too.
void TestBatchStack::maskedImages()
{
    QFETCH(QStringList, method);

    QTemporaryDir dir;
    const QString tif = writeStack(dir);
    QVERIFY(!tif.isEmpty());
    const QString prefix = dir.filePath("res");
    const QString h5 = dir.filePath("res.h5");
    const QStringList maps{"Valence", "Total-dMut", "Residual", "E50"};
    // The amount grows with x and y: below 0.805 are the cells with 2x + 3y <= 30, well
    // apart from the others.
    const QString out = dir.filePath("res.dat");
    const Run r =
        runBatch(references() + method +
                 QStringList{"--stack", tif, "--record", maps.join(','), "--mask-amount", "0.805",
                             "--out", out, "--tiff", prefix, "--png", prefix, "--h5", h5});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The result file tells the masked cells: NaN but for the hole, which has no result.
    QSet<QPair<int, int>> masked;
    for (const QMap<QString, double>& row : readResult(out)) {
        const int x = int(row.value("x"));
        const int y = fixture::fileRow(int(row.value("y")), H); // the result's rows: the image's
        if (std::isnan(row.value("Valence")) && !(x == HoleX && y == HoleY))
            masked.insert({x, y});
    }
    QVERIFY(!masked.isEmpty() && masked.size() < W * H - 1);
    QVERIFY2(r.err.contains(QStringLiteral("\n%1 pixels masked\n").arg(masked.size())),
             qPrintable(r.err));
    if (method.isEmpty()) {
        // The non-equivalent amount is the made one.
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (!(x == HoleX && y == HoleY))
                    QCOMPARE(masked.contains({x, y}), amount(x, y) < 0.805);
            }
        }
    }
    for (const QString& name : maps) {
        int w = 0;
        int h = 0;
        std::vector<float> tiff;
        QVERIFY2(fixture::readFloatTiff(prefix + "_" + name + ".tif", w, h, tiff),
                 qPrintable(name));
        std::vector<hsize_t> dims;
        std::vector<float> hdf5;
        QVERIFY(fixture::readFloatDataset(h5, qPrintable("/maps/" + name), dims, hdf5));
        readback::Picture png;
        QVERIFY(readback::readPng(prefix + "_" + name + ".png", png));
        for (int row = 0; row < H; ++row) {
            for (int x = 0; x < W; ++x) {
                const int y = fixture::fileRow(row, H);
                if (x == HoleX && y == HoleY)
                    continue;
                const bool out = masked.contains({x, y});
                const float v = tiff[size_t(row) * W + x];
                const QString where = name + ", " + at(x, y);
                QVERIFY2(std::isnan(v) == out, qPrintable(where));
                QVERIFY2(sameFloat(hdf5[size_t(row) * W + x], v), qPrintable(where));
                QVERIFY2((png.at(32 * x + 16, 32 * row + 16) == ColorTable::Masked) == out,
                         qPrintable(where));
            }
        }
    }
}

#include "tst_batchstack.moc"
