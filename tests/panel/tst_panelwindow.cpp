#include "plot/cbar.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/displays.h"
#include "tests/calc/panelfixture.h"
#include "tests/useractions.h"
#include "widgets/logbox.h"
#include "widgets/numberfield.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QtTest>

using namespace fixture;

namespace {

// "HH:mm:ss  text", as the log shows a line.
const QRegularExpression TimedLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  (.*)$"));

// The texts of the log's lines, without their times; empty strings for lines without one.
QStringList shownTexts(const LogBox& log)
{
    QStringList texts;
    for (const QString& line : log.toPlainText().split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = TimedLine.match(line);
        texts.append(m.hasMatch() ? m.captured(1) : QString());
    }
    return texts;
}

// The point of the log's viewport where character pos of the text lies.
QPoint charPoint(const LogBox& log, int pos)
{
    QTextCursor c(log.document());
    c.setPosition(pos);
    return log.cursorRect(c).center();
}

QColor lineColour(const LogBox& log, int line)
{
    const QTextBlock b = log.document()->findBlockByNumber(line);
    return b.begin().fragment().charFormat().foreground().color();
}

} // namespace

class TestPanelWindow : public QObject
{
    Q_OBJECT

private slots:
    void logAppendsAtTheEnd_data();
    void logAppendsAtTheEnd();
    void logTakesNoTyping();
    void logColoursAndFolds();
    void logClearedFromItsMenu();
    void refusalIsRed();
    void noStaleResults_data();
    void noStaleResults();
    void graphFollowsNewSpectra();
    void typedPathLoads_data();
    void typedPathLoads();
    void numberFields_data();
    void numberFields();
    void showButtonsRaise_data();
    void showButtonsRaise();
};

void TestPanelWindow::logAppendsAtTheEnd_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("click inside a line") << "click";
    QTest::newRow("a word selected with the mouse") << "drag";
    QTest::newRow("all selected with Control+A") << "all";
    QTest::newRow("cursor moved with the keys") << "keys";
}

// Whatever the user clicked or selected, a new message goes at the end and the old lines stay
// whole.
void TestPanelWindow::logAppendsAtTheEnd()
{
    QFETCH(QString, gesture);
    LogBox log;
    log.resize(500, 200);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    log.add(QStringLiteral("Lマスク first line"));
    log.add(QStringLiteral("CFの結果 second line"));
    QWidget* view = log.viewport();
    if (gesture == "click") {
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, charPoint(log, 13));
    } else if (gesture == "drag") {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, charPoint(log, 11));
        QTest::mouseMove(view, charPoint(log, 15));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, charPoint(log, 15));
        QVERIFY(log.textCursor().hasSelection());
    } else if (gesture == "all") {
        QTest::keyClick(&log, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(log.textCursor().hasSelection());
    } else {
        QTest::keyClick(&log, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&log, Qt::Key_Right);
    }
    const QTextCursor before = log.textCursor();
    log.add(QStringLiteral("third line"));
    QCOMPARE(shownTexts(log), (QStringList{QStringLiteral("Lマスク first line"),
                                           QStringLiteral("CFの結果 second line"),
                                           QStringLiteral("third line")}));
    // The user's cursor and selection are left as they were.
    QCOMPARE(log.textCursor().position(), before.position());
    QCOMPARE(log.textCursor().anchor(), before.anchor());
    QCOMPARE(log.said(), (QStringList{QStringLiteral("Lマスク first line"),
                                      QStringLiteral("CFの結果 second line"),
                                      QStringLiteral("third line")}));
}

void TestPanelWindow::logTakesNoTyping()
{
    LogBox log;
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    log.add(QStringLiteral("a note"));
    const QString text = log.toPlainText();
    QTest::mouseClick(log.viewport(), Qt::LeftButton, Qt::NoModifier, charPoint(log, 12));
    QTest::keyClicks(&log, QStringLiteral("xyz"));
    QTest::keyClick(&log, Qt::Key_Backspace);
    QTest::keyClick(&log, Qt::Key_Return);
    QCOMPARE(log.toPlainText(), text);
}

// Errors in red, notes in the text colour; the same message again right after itself is
// folded into its line, as often as it was said.
void TestPanelWindow::logColoursAndFolds()
{
    LogBox log;
    log.add(QStringLiteral("note"));
    log.add(QStringLiteral("bad  file\n"), LogBox::Error);
    log.add(QStringLiteral("bad file"), LogBox::Error);
    log.add(QStringLiteral("bad file"), LogBox::Error);
    log.add(QStringLiteral("note"));
    QCOMPARE(shownTexts(log), (QStringList{QStringLiteral("note"), QStringLiteral("bad file × 3"),
                                           QStringLiteral("note")}));
    QCOMPARE(lineColour(log, 0), log.palette().text().color());
    QCOMPARE(lineColour(log, 1), QColor(200, 0, 0));
    QCOMPARE(lineColour(log, 2), log.palette().text().color());
    QCOMPARE(log.said(), (QStringList{"note", "bad file", "bad file", "bad file", "note"}));
    // No background tint: the box is painted in the platform's base colour.
    log.resize(300, 120);
    const QImage img = log.grab().toImage();
    QCOMPARE(QColor(img.pixel(img.width() - 30, img.height() - 20)), log.palette().base().color());
}

void TestPanelWindow::logClearedFromItsMenu()
{
    LogBox log;
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    log.add(QStringLiteral("one"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                log.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(log.viewport(), &menuEvent);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* m = qobject_cast<QMenu*>(w); m != nullptr && m->isVisible())
            menu = m;
    }
    QVERIFY(menu != nullptr);
    QStringList texts;
    QAction* clear = nullptr;
    for (QAction* a : menu->actions()) {
        texts.append(a->text());
        if (a->text() == QStringLiteral("Clear log"))
            clear = a;
    }
    QVERIFY2(clear != nullptr, qPrintable(texts.join('|')));
    QVERIFY2(texts.filter(QStringLiteral("Copy")).size() == 1, qPrintable(texts.join('|')));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(clear).center());
    QVERIFY(log.toPlainText().isEmpty());
    QVERIFY(log.said().isEmpty());
    log.add(QStringLiteral("two"));
    QCOMPARE(shownTexts(log), QStringList{QStringLiteral("two")});
}

// A calculation refused says why in red.
void TestPanelWindow::refusalIsRed()
{
    Panel panel;
    const QStringList lines = panel.calcMap();
    QVERIFY(!lines.isEmpty());
    const LogBox& log = *panel->Message;
    const int last = log.document()->blockCount() - 1;
    QCOMPARE(lineColour(log, last), LogBox::ErrorColor);
}

void TestPanelWindow::noStaleResults_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a used reference cleared") << "clear";
    QTest::newRow("Reset to defaults") << "reset";
}

// After a refused calculation or "Reset to defaults" no number of the earlier calculation is on
// show: result line, Ratio and dMut fields, the result map.
void TestPanelWindow::noStaleResults()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    panel.loadReference(dir, 0, 1.0);
    panel.loadReference(dir, 1, 2.0);
    panel.setValences(2, 3);
    panel.nonEquivalent(true);
    panel.usePoints(FourPs::PointCount);
    panel.loadTarget(writeSpectrum(dir, "target.dat",
                                   [](double e) { return 0.5 * shape(0, e) + shape(1, e); }));
    const double energies[] = {8290, 8330, 8350, 8370, 8400, 8430, 8470, 8550};
    for (int i = 0; i < FourPs::PointCount; ++i) {
        setNumber(panel.point(i)->Energy, energies[i]);
        const double e = energies[i];
        panel.loadMap(i, writeMap(dir, QStringLiteral("m%1.dat").arg(i), 3, 2, e, [e](int x, int) {
                          return (0.2 + 0.3 * x) * shape(0, e) + shape(1, e);
                      }));
    }
    panel.calcMap();
    panel.calcTarget();
    // Read through the const view: the other one lets a test prepare a result of its own.
    const FourPs* p = panel.get();
    QCOMPARE(p->results().pixelCount(), 6);
    QVERIFY(!panel->CalcRes->text().isEmpty());
    QVERIFY(!panel.row(0)->ui().RatioDisp->text().isEmpty());
    QVERIFY(!panel.row(1)->ui().AmountDisp->text().isEmpty());
    DispMBase* map = panel->resultMapPanel();
    map->show();
    QVERIFY(QTest::qWaitForWindowExposed(map));
    auto colours = [map] {
        const QImage img = map->area()->grab().toImage();
        QSet<QRgb> seen;
        for (int y = img.height() / 4; y < 3 * img.height() / 4; y += 3) {
            for (int x = img.width() / 4; x < 3 * img.width() / 4; x += 3)
                seen.insert(img.pixel(x, y));
        }
        return seen.size();
    };
    QVERIFY(colours() > 1);

    const QStringList said = panel.newMessages([&] {
        if (how == "clear")
            UserActions::click(panel->spectrum(0)->ui().ClearB);
        else
            panel->resetToDefaults();
    });
    QVERIFY2(p->results().pixelCount() == 0, qPrintable(said.join('|')));
    QCOMPARE(panel->CalcRes->text(), QString());
    for (int r = 0; r < FourPs::RefCount; ++r) {
        QCOMPARE(panel.row(r)->ui().RatioDisp->text(), QString());
        QCOMPARE(panel.row(r)->ui().AmountDisp->text(), QString());
    }
    QCOMPARE(panel->TargetDMut->text(), QString());
    QCOMPARE(colours(), 1);
}

// The graph of all spectra takes in a spectrum that arrives later, so its peak is not cut;
// once the user has zoomed it keeps the user's view.
void TestPanelWindow::graphFollowsNewSpectra()
{
    QTemporaryDir dir;
    Panel panel;
    Displays* graphs = panel->displaySet();
    graphs->show();
    QVERIFY(QTest::qWaitForWindowExposed(graphs));
    DispArea* area = graphs->disp(Displays::Muts)->area();
    // Absorbances as read, not normalised.
    panel->NNone->setChecked(true);
    panel.loadReference(dir, 0, 1.0);
    area->grab();
    const ChCoord* cc = area->coord();
    QVERIFY(cc->ry1 >= 1.0 && cc->ry1 < 2.0);
    panel.loadReference(dir, 1, 3.0);
    area->grab();
    QVERIFY2(cc->ry1 >= 3.0, qPrintable(QString::number(cc->ry1)));

    UserActions::wheel(area, area->rect().center(), 120);
    area->grab();
    const double top = cc->ry1;
    panel.loadReference(dir, 2, 5.0);
    area->grab();
    QCOMPARE(cc->ry1, top);
}

void TestPanelWindow::typedPathLoads_data()
{
    QTest::addColumn<QString>("form"); // how the path is typed or pasted; %1 the path
    QTest::newRow("plain") << "%1";
    QTest::newRow("quoted") << "\"%1\"";
    QTest::newRow("file URL") << "file://%1";
    QTest::newRow("with blanks around") << "  %1 ";
}

// A path typed or pasted into a spectrum's file field is loaded on Return, as if chosen.
void TestPanelWindow::typedPathLoads()
{
    QFETCH(QString, form);
    QTemporaryDir dir;
    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    const QString a = writeReference(dir, 0, 0.8);
    const QString b = writeReference(dir, 1, 1.1);
    UserActions::typeInto(panel->spectrum(0)->ui().FileName, form.arg(a));
    UserActions::typeInto(panel->spectrum(1)->ui().FileName, form.arg(b));
    QVERIFY(qAbs(panel->totalEdgeJump() - 1.9) < 1e-6);
    QVERIFY(panel->spectrum(0)->valid);
}

void TestPanelWindow::numberFields_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // what the field holds
    QTest::addColumn<bool>("invalid");    // shown in the invalid colour
    QTest::newRow("a number") << "8391.5" << "8391.5" << false;
    QTest::newRow("letters are not taken") << "83x9a1" << "8391" << false;
    QTest::newRow("with an exponent") << "8.3e3" << "8.3e3" << false;
    QTest::newRow("exponent unfinished") << "8.3e" << "8.3e" << true;
    QTest::newRow("two points") << "8.3.1" << "8.3.1" << true;
    QTest::newRow("a sign alone") << "-" << "-" << true;
}

// Energy and edge fields take the characters of numbers only, and show a text that is no
// number in the invalid colour.
void TestPanelWindow::numberFields()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, invalid);
    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    for (QLineEdit* edit : {panel.point(2)->Energy, panel->EdgeE}) {
        const QColor normal = edit->palette().color(QPalette::Base);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        // Most of the field's inside is the background: the invalid colour or the usual one.
        const QImage img = edit->grab().toImage();
        const QColor want = invalid ? QColor(QRgb(NumberField::InvalidRgb)) : normal;
        int seen = 0;
        int all = 0;
        for (int y = 3; y < img.height() - 3; ++y) {
            for (int x = 3; x < img.width() - 3; ++x, ++all)
                seen += img.pixelColor(x, y) == want ? 1 : 0;
        }
        QVERIFY2(seen > all / 2, qPrintable(QStringLiteral("%1 of %2").arg(seen).arg(all)));
    }
}

void TestPanelWindow::showButtonsRaise_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Show Graphs") << "ShowDAB";
    QTest::newRow("Show Res. Map") << "ShowMap";
    QTest::newRow("Show Data Map") << "ShowDMap";
}

// A window that is open already, but minimised or behind others, comes to the front.
void TestPanelWindow::showButtonsRaise()
{
    QFETCH(QString, button);
    Panel panel;
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    auto* b = panel->findChild<QPushButton*>(button);
    QWidget* window = button == "ShowDAB"
                          ? static_cast<QWidget*>(panel->displaySet())
                          : (button == "ShowMap" ? static_cast<QWidget*>(panel->resultMapPanel())
                                                 : panel->dataMapPanel());
    UserActions::click(b);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->showMinimized();
    QTRY_VERIFY(window->isMinimized());
    panel->activateWindow();
    UserActions::click(b);
    QTRY_VERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), window);
}

QTEST_MAIN(TestPanelWindow)
#include "tst_panelwindow.moc"
