// The analysis of examples/data as examples/README.md tells it, through the real main window:
// typed valences and edge, dropped spectra and maps (or the six 2dData maps picked at once in
// the file dialog), clicked use boxes, the result file chosen in its dialog, "Calc." and
// "Write". Checks what the user gets: the target line, the written valence and amount maps
// against the known truth, and the layout of the three written files.
#include "app/body.h"
#include "app/examplesession.h"
#include "app/startup.h"
#include "panel/fourps.h"
#include "plot/displays.h"
#include "plot/dispmbase.h"
#include "selectors/afileselect.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int MapSize = 64;
constexpr int Pixels = MapSize * MapSize;
// The default "Boxes" of both histograms.
constexpr int Bins = 51;

QByteArrayList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList all = file.readAll().split('\n');
    // The last line ends with a line feed.
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The values of an "x y value" truth file in row order; empty when a line is out of place.
std::vector<double> truth(const QString& path)
{
    std::vector<double> values;
    for (const QByteArray& line : lines(path)) {
        if (line.startsWith('#'))
            continue;
        const QByteArrayList items = line.split(' ');
        const int i = int(values.size());
        if (items.size() != 3 || items.at(0).toInt() != i % MapSize ||
            items.at(1).toInt() != i / MapSize)
            return {};
        values.push_back(items.at(2).toDouble());
    }
    return values;
}

struct Deviation
{
    double mean = 0.0;
    double rms = 0.0;
    double largest = 0.0;
};

Deviation deviation(const std::vector<double>& got, const std::vector<double>& want)
{
    Deviation d;
    for (size_t i = 0; i < got.size(); ++i) {
        const double e = got[i] - want[i];
        d.mean += e;
        d.rms += e * e;
        d.largest = std::max(d.largest, std::abs(e));
    }
    d.mean /= double(got.size());
    d.rms = std::sqrt(d.rms / double(got.size()));
    return d;
}

// Closes every modal box that comes up while it lives, noting title and text.
class BoxCloser
{
public:
    BoxCloser()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            seen.append(box->windowTitle() + QLatin1Char('|') + box->text());
            QAbstractButton* answer = box->button(QMessageBox::Yes);
            (answer != nullptr ? answer : box->button(QMessageBox::Ok))->click();
        });
        timer.start(10);
    }
    QStringList seen;

private:
    QTimer timer;
};

// The main window with the three windows its panel leaves alive on purpose; they go after
// the panel, whose destructor still reaches the graph window.
struct Window
{
    Window() { body->show(); }
    ~Window()
    {
        FourPs* p = body->analysisPanel();
        const std::unique_ptr<QWidget> windows[] = {std::unique_ptr<QWidget>(p->displaySet()),
                                                    std::unique_ptr<QWidget>(p->resultMapPanel()),
                                                    std::unique_ptr<QWidget>(p->dataMapPanel())};
        body.reset();
    }
    std::unique_ptr<Body> body = std::make_unique<Body>();
};

} // namespace

Q_DECLARE_METATYPE(ExampleSession::Maps)

class TestWalkthrough : public QObject
{
    Q_OBJECT

private slots:
    void analysis_data();
    void analysis();
};

void TestWalkthrough::analysis_data()
{
    QTest::addColumn<ExampleSession::Maps>("maps");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("targetLine");
    QTest::addColumn<QByteArrayList>("header");

    const QString english =
        QStringLiteral("Result of NEQ ::  0.350 :  0.650, Valence =  2.650, t =  0.799");
    // The header lines of the first map, map1-8313eV.dat, come first in the result file.
    const QByteArrayList textHeader{"# zela example map, plain variant: x y transmittance (I/I0)",
                                    "# ENERGY = 8313", "# X-NUM 64", "# Y-NUM 64"};
    QTest::newRow("text maps dropped, English")
        << ExampleSession::Maps::TextMapsDropped << false << english << textHeader;
    QTest::newRow("text maps dropped, Japanese")
        << ExampleSession::Maps::TextMapsDropped << true
        << QStringLiteral("非等吸収点法の結果 ::  0.350 :  0.650, 価数 =  2.650, t =  0.799")
        << textHeader;
    // A 2dData map brings no header lines.
    QTest::newRow("2dData maps from the dialog, English")
        << ExampleSession::Maps::DataFilesFromTheDialog << false << english << QByteArrayList{};
}

void TestWalkthrough::analysis()
{
    QFETCH(ExampleSession::Maps, maps);
    QFETCH(bool, japanese);
    QFETCH(QString, targetLine);
    QFETCH(QByteArrayList, header);

    QTranslator translator;
    Startup::setUpTranslation(*qApp, translator, japanese);
    const auto untranslate = qScopeGuard([&translator] { qApp->removeTranslator(&translator); });

    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString resultFile = out.filePath(QStringLiteral("example-result.dat"));

    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(window.body.get()));
    ExampleSession session(window.body.get(), QStringLiteral(ZELV_EXAMPLES_DATA));
    FourPs* panel = session.panel();

    // One step at a time, so that a failure names its step.
    QVERIFY2(session.typeValences(), qPrintable(session.error()));
    QVERIFY2(session.loadReferences(), qPrintable(session.error()));
    // Each reference announces the edge it finds; the last one loaded is Ref 4's.
    QCOMPARE(panel->EdgeE->text(), QStringLiteral("8342.25"));
    QVERIFY2(session.loadTarget(), qPrintable(session.error()));
    QVERIFY2(session.typeEdge(), qPrintable(session.error()));
    QVERIFY2(session.loadMaps(maps), qPrintable(session.error()));
    QVERIFY2(session.usePoints(), qPrintable(session.error()));
    QVERIFY2(session.chooseResultFile(resultFile), qPrintable(session.error()));
    QVERIFY2(session.calculate(), qPrintable(session.error()));
    QCOMPARE(panel->CalcRes->text(), targetLine);
    QVERIFY2(session.write(), qPrintable(session.error()));

    // The result map file: title, the first map's header lines, an empty line, the column
    // line, then 64 rows of 64 pixel lines, each row followed by an empty line.
    const QByteArrayList file = lines(resultFile);
    const int top = 1 + int(header.size()) + 2;
    QCOMPARE(file.size(), top + MapSize * (MapSize + 1));
    QCOMPARE(file.at(0), QByteArray("# zelv result map V1.0"));
    QCOMPARE(file.mid(1, header.size()), header);
    QCOMPARE(file.at(top - 2), QByteArray());
    QCOMPARE(file.at(top - 1), QByteArray("# x y Valence Total-dMut"));
    std::vector<double> valence;
    std::vector<double> amount;
    for (int y = 0; y < MapSize; ++y) {
        const int row = top + y * (MapSize + 1);
        for (int x = 0; x < MapSize; ++x) {
            const QByteArray& line = file.at(row + x);
            // Four numbers, each right-aligned in 10 characters after a blank.
            QCOMPARE(line.size(), 44);
            const QByteArrayList items = line.simplified().split(' ');
            QCOMPARE(items.size(), 4);
            QCOMPARE(items.at(0).toInt(), x);
            QCOMPARE(items.at(1).toInt(), y);
            valence.push_back(items.at(2).toDouble());
            amount.push_back(items.at(3).toDouble());
        }
        QCOMPARE(file.at(row + MapSize), QByteArray());
    }

    // The recovered maps scatter around the truth by the noise of the data, no more.
    const std::vector<double> trueValence =
        truth(session.dataFile(QStringLiteral("truth-valence.txt")));
    const std::vector<double> trueAmount =
        truth(session.dataFile(QStringLiteral("truth-amount.txt")));
    QCOMPARE(int(trueValence.size()), Pixels);
    QCOMPARE(int(trueAmount.size()), Pixels);
    const Deviation v = deviation(valence, trueValence);
    const Deviation a = deviation(amount, trueAmount);
    qInfo("valence: mean %.4f rms %.4f largest %.4f; amount: mean %.5f rms %.5f largest %.4f",
          v.mean, v.rms, v.largest, a.mean, a.rms, a.largest);
    QVERIFY2(std::abs(v.mean) < 0.005, qPrintable(QString::number(v.mean)));
    QVERIFY2(v.rms < 0.03, qPrintable(QString::number(v.rms)));
    QVERIFY2(v.largest < 0.15, qPrintable(QString::number(v.largest)));
    QVERIFY2(std::abs(a.mean) < 0.003, qPrintable(QString::number(a.mean)));
    QVERIFY2(a.rms < 0.005, qPrintable(QString::number(a.rms)));

    // The histograms beside it: bins + 2 lines "start centre end  count" (below the first bin,
    // the bins, above the last one) holding every pixel once.
    for (const char* tag : {"HGAlpha", "HGThick"}) {
        const QString path = out.filePath(QStringLiteral("example-result_%1.dat").arg(tag));
        const QByteArrayList hist = lines(path);
        QCOMPARE(hist.size(), Bins + 2);
        int total = 0;
        double lastEnd = 0.0;
        double peakCentre = 0.0;
        int peak = -1;
        // The numbers have 6 significant digits.
        const double digits = 1e-4;
        for (int i = 0; i < hist.size(); ++i) {
            const QByteArrayList items = hist.at(i).simplified().split(' ');
            QCOMPARE(items.size(), 4);
            const double start = items.at(0).toDouble();
            const double centre = items.at(1).toDouble();
            const double end = items.at(2).toDouble();
            const int count = items.at(3).toInt();
            QVERIFY(end > start);
            QVERIFY(std::abs(centre - (start + end) / 2) < digits);
            if (i > 0)
                QVERIFY(std::abs(start - lastEnd) < digits);
            lastEnd = end;
            total += count;
            if (count > peak) {
                peak = count;
                peakCentre = centre;
            }
        }
        QCOMPARE(total, Pixels);
        // The disc of valence 2.0 stands out of the flat gradient.
        if (QByteArray(tag) == "HGAlpha")
            QVERIFY2(std::abs(peakCentre - 2.0) < 0.05, qPrintable(QString::number(peakCentre)));
    }

    // The graph window and the result map open from their buttons.
    QVERIFY2(session.showGraphs(), qPrintable(session.error()));
    QVERIFY2(session.showResultMap(), qPrintable(session.error()));
    // The valence map's colour range follows the used references' valences 2 and 3.
    QCOMPARE(panel->resultMapPanel()->ui().MaxV->text(), QStringLiteral("3.5"));
    QCOMPARE(panel->resultMapPanel()->ui().MinV->text(), QStringLiteral("1.5"));

    // "Write" again: the warning about the existing file comes up and is closed, the file is
    // written again with the same content.
    const QByteArray before = contents(resultFile);
    {
        BoxCloser closer;
        ExampleSession::click(panel->WriteB);
        QCOMPARE(closer.seen, QStringList{QStringLiteral(
                                  "Over Write|The file example-result.dat is already there.")});
    }
    QCOMPARE(contents(resultFile), before);
    // The log says what was written, as the README shows it.
    QCOMPARE(panel->messages().last(),
             japanese ? QStringLiteral("書き込みました: example-result.dat（64 × 64 画素、マップ 2 "
                                       "枚）とヒストグラム example-result_HGAlpha.dat, "
                                       "example-result_HGThick.dat。")
                      : QStringLiteral("Written: example-result.dat (64 × 64 pixels, 2 map(s)) "
                                       "and the histograms example-result_HGAlpha.dat, "
                                       "example-result_HGThick.dat."));
}

QTEST_MAIN(TestWalkthrough)
#include "tst_walkthrough.moc"
