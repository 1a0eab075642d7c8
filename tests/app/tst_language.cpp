// The main window as the program starts it, in Japanese (the default) and in English (-e): a
// few texts of each kind the user sees, from the forms, from the panel's code, from the graph
// and map windows and from the calculations, read off the shown widgets.
#include "app/body.h"
#include "app/startup.h"
#include "panel/fourps.h"
#include "plot/dispabase.h"
#include "plot/displays.h"
#include "plot/dispmbase.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// The label of the energy-point table at row and column ("Target" heads column 9, row 1).
QLabel* tableHeaderLabel(const FourPs* panel, int row, int column)
{
    QLayoutItem* item = panel->CLayout->itemAtPosition(row, column);
    return item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

QString tableHeader(const FourPs* panel, int row, int column)
{
    const QLabel* label = tableHeaderLabel(panel, row, column);
    return label != nullptr ? label->text() : QString();
}

// Whether the widget's text is drawn: its picture changes when the text is taken away.
template <typename Widget> bool drawsText(Widget* w)
{
    const QString text = w->text();
    const QImage with = w->grab().toImage();
    w->setText(QString());
    const QImage without = w->grab().toImage();
    w->setText(text);
    return with != without;
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void japaneseFontPresent();
    void visibleTexts_data();
    void visibleTexts();
};

void TestLanguage::japaneseFontPresent()
{
    // Without one, every Japanese label would be drawn as empty boxes.
    QVERIFY2(!QFontDatabase::families(QFontDatabase::Japanese).isEmpty(),
             "no font for Japanese (scripts/setup.sh installs fonts-ipafont-gothic)");
}

void TestLanguage::visibleTexts_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QStringList>("texts");

    // Show Graphs, Calc., Write, the table's Target header, Ref 1, Use, Valence, the graph
    // titles Ref1 and Target, the result map's title, the first message of the calculations.
    QTest::newRow("Japanese") << true
                              << QStringList{"グラフ表示(&G)",
                                             "計算",
                                             "書き出し",
                                             "未知試料",
                                             "標準1",
                                             "使用",
                                             "価数",
                                             "標準1",
                                             "未知試料",
                                             "解析結果マップ",
                                             "有効な標準ファイルの数が 0 で、2 未満です。"};
    QTest::newRow("English") << false
                             << QStringList{
                                    "Show &Graphs",
                                    "Calc.",
                                    "Write",
                                    "Target",
                                    "Ref 1",
                                    "Use",
                                    "Valence",
                                    "Ref1",
                                    "Target",
                                    "Result Map",
                                    "Number of valid Ref Files is 0, which is less than 2."};
}

void TestLanguage::visibleTexts()
{
    QFETCH(bool, japanese);
    QFETCH(QStringList, texts);

    QTranslator translator;
    Startup::setUpTranslation(*qApp, translator, japanese);
    {
        auto body = std::make_unique<Body>();
        body->show();
        QVERIFY(QTest::qWaitForWindowExposed(body.get()));
        FourPs* panel = body->analysisPanel();
        const ARefFile* ref1 = panel->refRow(0);
        Displays* graphs = panel->displaySet();
        DispMBase* resultMap = panel->resultMapPanel();

        QTest::mouseClick(panel->ShowDAB, Qt::LeftButton);
        QTest::mouseClick(panel->ShowMap, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(graphs));
        QVERIFY(QTest::qWaitForWindowExposed(resultMap));

        const QStringList shown{
            panel->ShowDAB->text(),
            panel->CalcTargetB->text(),
            panel->WriteB->text(),
            tableHeader(panel, 1, 9),
            ref1->ui().RefName->text(),
            ref1->ui().UseCB->text(),
            panel->MapValence->text(),
            graphs->disp(Displays::Ref1)->title()->text(),
            graphs->disp(Displays::Target)->title()->text(),
            resultMap->title()->text(),
            panel->messages().value(0),
        };
        QCOMPARE(shown, texts);
        // The window title reads the same in both languages.
        QCOMPARE(body->windowTitle(), QStringLiteral("zela"));
        // The other windows are named after what they show, in the language.
        QCOMPARE(resultMap->windowTitle(), QStringLiteral("zela – ") + texts.at(9));
        QCOMPARE(graphs->windowTitle(),
                 japanese ? QStringLiteral("zela – グラフ") : QStringLiteral("zela – Graphs"));
        QCOMPARE(panel->dataMapPanel()->windowTitle(),
                 japanese ? QStringLiteral("zela – 入力データマップ")
                          : QStringLiteral("zela – Data Map"));

        // The texts are drawn, not only set.
        QVERIFY(drawsText(panel->ShowDAB));
        QVERIFY(drawsText(panel->MapValence));
        for (QLabel* l : {ref1->ui().RefName, tableHeaderLabel(panel, 1, 9),
                          graphs->disp(Displays::Target)->title(), resultMap->title()})
            QVERIFY2(drawsText(l), qPrintable(l->text()));

        // The panel leaves its windows alive on purpose; they go after it.
        QWidget* dataMap = panel->dataMapPanel();
        body.reset();
        delete graphs;
        delete resultMap;
        delete dataMap;
    }
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
