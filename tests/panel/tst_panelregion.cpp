// The window's region part on its own: a result map, the map panels and the "Region" graph in a
// plain window, no analysis panel. A region taken is clipped to the result map, its spectrum is
// the mean of the energy points' maps over its cells, it follows the result map, a refused map
// or Escape clears it, and "Save spectrum…" writes it.
#include "calc/resultmap.h"
#include "data/a2ddata.h"
#include "panel/panelregion.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr int Width = 6;
constexpr int Height = 4;
// The number of energies also sets the size of Window::maps, and map k belongs to Energies[k], so
// an energy added here gives the fixture one more map and point.
const std::array<double, 3> Energies = {7100.0, 7120.0, 7140.0};

// The absorbance of map k at cell (x, y).
double muOf(int k, int x, int y)
{
    // Map, column and row change different decimals, so each cell of each map has its own value:
    // map 1 at (3, 2) gives 1 + 1 + 0.3 + 0.02 = 2.32. A mean taken from the wrong map or with x
    // and y swapped therefore shows.
    return 1.0 + k + 0.1 * x + 0.01 * y;
}

// The valence of result cell (x, y).
double valenceOf(int x, int y)
{
    return 2.0 + 0.1 * x + 0.05 * y;
}

// The part, its window and the inputs it reads.
struct Window
{
    QWidget window;
    DispABase* graph = new DispABase(&window);
    DispMBase* resultPanel = new DispMBase(&window);
    DispMBase* dataPanel = new DispMBase(&window);
    ResultMap result;
    std::array<A2DData, Energies.size()> maps;
    bool mapOk = true;
    // Declared after the window, result and maps, so it is destroyed before them: it was handed
    // the window and the result, and its input points into the maps.
    std::unique_ptr<PanelRegion> part;
    QStringList messages;
    QStringList errors;

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(graph), static_cast<QWidget*>(resultPanel),
                           static_cast<QWidget*>(dataPanel)})
            layout->addWidget(w);
        // Each map is filled row by row, and its size is derived only once all its points are in.
        for (std::size_t k = 0; k < maps.size(); ++k) {
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    maps[k].append(x, y, muOf(int(k), x, y));
            maps[k].deriveSize();
        }
        fillResult(Width, Height);
        part = std::make_unique<PanelRegion>(&window, result, graph, resultPanel, dataPanel);
        // mapOk is read at each call, so a test can have the map refused after the part is built.
        // The callbacks capture this, so a Window must stay where it was constructed.
        part->currentMap = [this] {
            return mapOk;
        };
        // The points are built anew at each call and hold pointers into maps, not copies. Each is
        // marked used and loaded, so all three energies count in the spectrum.
        part->input = [this] {
            AnalysisInput in;
            for (std::size_t k = 0; k < maps.size(); ++k) {
                PointInput p;
                p.used = p.loaded = true;
                p.energy = Energies[k];
                p.map = &maps[k];
                in.points.push_back(p);
            }
            return in;
        };
        QObject::connect(part.get(), &PanelRegion::message,
                         [this](const QString& line) { messages << line; });
        QObject::connect(part.get(), &PanelRegion::error,
                         [this](const QString& line) { errors << line; });
    }

    // A result of w × h cells (the upper left of the maps), valences by valenceOf.
    void fillResult(int w, int h)
    {
        // All value planes are set to 1 first, then the valence plane is overwritten. Cells lie
        // row by row with this result's own width as stride: in a 3 × 2 result, cell (2, 1) is at
        // 2 + 1 · 3 = 5.
        result.resize(w, h, true);
        for (ResultMap::Values& v : result.values)
            std::fill(v.begin(), v.end(), 1.0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                result.values[NeqValence][std::size_t(x + y * w)] = valenceOf(x, y);
    }
};

// The mean of f over the cells of r.
template <typename F> double meanOver(const PixelRegion& r, F f)
{
    // Both corners belong to the region, hence the + 1 in each direction: {0, 0, 1, 3} has 2 · 4 =
    // 8 cells. The corners must be in order, as reversed ones would leave the loops empty.
    double sum = 0;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            sum += f(x, y);
    return sum / ((r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1));
}

} // namespace

// Lets QTest carry the struct through addColumn and QFETCH. The macro has to stand outside any
// namespace and before the first use of the type.
Q_DECLARE_METATYPE(PixelRegion)

class TestPanelRegion : public QObject
{
    Q_OBJECT

private slots:
    void regionOfCells_data();
    void regionOfCells();
    void followsTheResult();
    void refusedMapClears();
    void escapeClears();
    void save();
};

void TestPanelRegion::regionOfCells_data()
{
    QTest::addColumn<PixelRegion>("given");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<PixelRegion>("cells");

    QTest::newRow("corners reversed") << PixelRegion{4, 3, 2, 1} << true << PixelRegion{2, 1, 4, 3};
    // With 6 × 4 cells the last column is 5 and the last row 3: x runs from -3 … 1 to 0 … 1, y
    // from -2 … 10 to 0 … 3.
    QTest::newRow("clipped") << PixelRegion{-3, -2, 1, 10} << true << PixelRegion{0, 0, 1, 3};
    QTest::newRow("one cell") << PixelRegion{5, 3, 5, 3} << true << PixelRegion{5, 3, 5, 3};
    QTest::newRow("beside the map") << PixelRegion{10, 10, 12, 12} << false << PixelRegion{};
}

void TestPanelRegion::regionOfCells()
{
    QFETCH(PixelRegion, given);
    QFETCH(bool, kept);
    QFETCH(PixelRegion, cells);
    // A new Window for each row, so the message count at the end starts from zero.
    Window w;
    w.part->setRegion(given);
    QCOMPARE(w.part->hasRegion(), kept);
    // A region with no cell on the map leaves an empty spectrum and is passed over without a
    // message.
    if (!kept) {
        QCOMPARE(w.part->spectrum().pixels, std::int64_t(0));
        QVERIFY(w.messages.isEmpty());
        return;
    }
    const PixelRegion& r = w.part->region();
    QCOMPARE(QList<int>({r.x0, r.y0, r.x1, r.y1}),
             QList<int>({cells.x0, cells.y0, cells.x1, cells.y1}));
    const RegionSpectrum& s = w.part->spectrum();
    QCOMPARE(s.pixels, std::int64_t(cells.x1 - cells.x0 + 1) * (cells.y1 - cells.y0 + 1));
    QCOMPARE(s.energies, std::vector<double>(Energies.begin(), Energies.end()));
    QCOMPARE(s.mean.size(), Energies.size());
    // The expected mean is worked out afresh from the formula. For cells {2, 1, 4, 3} the mean x
    // is 3 and the mean y is 2, so map 0 gives 1 + 0.3 + 0.02 = 1.32. The tolerance leaves room
    // for sums rounded differently.
    for (std::size_t k = 0; k < Energies.size(); ++k)
        QVERIFY(std::abs(s.mean[k] - meanOver(cells, [k](int x, int y) {
                             return muOf(int(k), x, y);
                         })) < 1e-12);
    QVERIFY(std::abs(s.valenceMean - meanOver(cells, valenceOf)) < 1e-12);
    // Its line once.
    QCOMPARE(w.messages.size(), 1);
}

void TestPanelRegion::followsTheResult()
{
    Window w;
    w.part->setRegion({1, 1, 5, 3});
    // A smaller map: the region is what of it is left, said no more.
    w.fillResult(3, 2);
    // fillResult changes the result in place, so the part has to be told. Columns 0 … 2 and rows 0
    // … 1 remain, which cuts {1, 1, 5, 3} to the two cells (1, 1) and (2, 1).
    w.part->update(false);
    QVERIFY(w.part->hasRegion());
    const PixelRegion& r = w.part->region();
    QCOMPARE(QList<int>({r.x0, r.y0, r.x1, r.y1}), QList<int>({1, 1, 2, 1}));
    QCOMPARE(w.part->spectrum().pixels, std::int64_t(2));
    QCOMPARE(w.messages.size(), 1);
    // No map: no region.
    w.result = ResultMap();
    w.part->update(false);
    QVERIFY(!w.part->hasRegion());
    QCOMPARE(w.part->spectrum().pixels, std::int64_t(0));
}

void TestPanelRegion::refusedMapClears()
{
    Window w;
    w.part->setRegion({0, 0, 1, 1});
    QVERIFY(w.part->hasRegion());
    w.mapOk = false;
    // These cells lie well inside the map, so only the refusal can be the reason that no region is
    // left. The earlier region must not survive it either.
    w.part->setRegion({2, 2, 3, 3});
    QVERIFY(!w.part->hasRegion());
    QCOMPARE(w.part->spectrum().pixels, std::int64_t(0));
}

void TestPanelRegion::escapeClears()
{
    Window w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.part->setRegion({0, 0, 1, 1});
    // The key goes to the drawing area of the result map and not to the part, so this also covers
    // the way from that widget to the part.
    QTest::keyClick(w.resultPanel->area(), Qt::Key_Escape);
    QVERIFY(!w.part->hasRegion());
}

void TestPanelRegion::save()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Window w;
    const QString path = dir.filePath(QStringLiteral("region.csv"));
    w.part->save(path);
    QCOMPARE(w.messages.last(), QStringLiteral("There is no region spectrum to save."));
    QVERIFY(!QFile::exists(path));

    // Over a single cell the mean is the cell's own value, so the file should hold 1, 2 and 3 for
    // the three maps.
    w.part->setRegion({0, 0, 0, 0});
    w.part->save(path);
    QCOMPARE(w.messages.last(), QStringLiteral("The spectrum is saved as region.csv."));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.at(0), QByteArray("energy,mean absorbance,fitted"));
    for (std::size_t k = 0; k < Energies.size(); ++k) {
        const QList<QByteArray> fields = lines.at(int(k) + 1).split(',');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(0).toDouble(), Energies[k]);
        QVERIFY(std::abs(fields.at(1).toDouble() - muOf(int(k), 0, 0)) < 1e-9);
    }

    // Where no file can be written, nothing is said to be saved.
    const int said = int(w.messages.size());
    // The path of an existing directory: the refusal comes through the error signal, which Window
    // collects in errors.
    w.part->save(dir.path());
    QCOMPARE(w.errors, QStringList(dir.path() + QStringLiteral(" exists and is not a regular "
                                                               "file; nothing was written.")));
    // This is the part's signal messages, not the list w.messages. The spy is set up after the
    // first failure, so its count covers only the save into a missing directory. The count taken
    // in said covers both failures.
    QSignalSpy failed(w.part.get(), &PanelRegion::messages);
    w.part->save(dir.filePath(QStringLiteral("missing/region.csv")));
    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.at(0).at(0).toStringList().isEmpty());
    QCOMPARE(w.messages.size(), said);
}

// The widgets in Window need an application object, which the main function made here creates
// before the tests run.
QTEST_MAIN(TestPanelRegion)
#include "tst_panelregion.moc"
