// Every control of the main window, its panel and its dialogs says what it does when the
// pointer rests on it, in the language of the program; the main actions have keys.
#include "app/body.h"
#include "app/helpdialog.h"
#include "app/startup.h"
#include "panel/aligndialog.h"
#include "panel/fourps.h"
#include "panel/stackimportdialog.h"
#include "plot/displays.h"
#include "plot/dispmbase.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// What a user operates: buttons, boxes, fields and lists. The parts of a combo or spin box and
// a dialog's standard buttons (OK, Cancel) are Qt's own.
bool isControl(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QDialogButtonBox*>(p))
            return false;
    }
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

bool hasJapanese(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x3000)
            return true;
    }
    return false;
}

// The controls of the window (not of the windows it opens) whose tooltip is missing, or in
// English when the program speaks Japanese.
QStringList withoutTip(const QWidget* window, bool japanese)
{
    QStringList missing;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // Qt's own parts (the menu bar's overflow button) are not the program's.
        if (w->window() != window || !isControl(w) ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString tip = w->toolTip();
        if (tip.isEmpty() || (japanese && !hasJapanese(tip)))
            missing << QStringLiteral("%1 %2 (%3): '%4'")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                w->parentWidget()->objectName(), tip);
    }
    // The rows of the tables once each.
    missing.removeDuplicates();
    return missing;
}

// The main window in one language, shown; the catalogue goes after it.
struct ShownWindow
{
    explicit ShownWindow(bool japanese)
    {
        Startup::setUpTranslation(*qApp, translator, japanese);
        body = std::make_unique<Body>();
        body->show();
    }
    ~ShownWindow()
    {
        body.reset();
        qApp->removeTranslator(&translator);
    }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    QTranslator translator;
    std::unique_ptr<Body> body;
};

// The entries of each menu of the menu bar, without separators.
QList<QList<const QAction*>> menuEntries(const Body& body)
{
    QList<QList<const QAction*>> menus;
    for (const QAction* menu : body.menuBar()->actions()) {
        QList<const QAction*> entries;
        for (const QAction* a : menu->menu()->actions()) {
            if (!a->isSeparator())
                entries << a;
        }
        menus << entries;
    }
    return menus;
}

} // namespace

class TestTooltips : public QObject
{
    Q_OBJECT

private slots:
    void everyControl_data();
    void everyControl();
    void keys_data();
    void keys();
};

void TestTooltips::everyControl_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::newRow("Japanese") << true;
    QTest::newRow("English") << false;
}

void TestTooltips::everyControl()
{
    QFETCH(bool, japanese);
    const ShownWindow shown(japanese);
    QVERIFY(QTest::qWaitForWindowExposed(shown.body.get()));
    FourPs* panel = shown.body->analysisPanel();
    StackImportDialog* import = panel->stackImportDialog();
    import->setStack(QStringLiteral("stack.tif"), {8300, 8340, 8400}, {8340});
    AlignDialog align;
    align.setPoints({0, 1}, {8300, 8400});
    HelpDialog help;
    QStringList missing;
    // The graph window and both map windows, as they open from the panel.
    const std::initializer_list<QWidget*> windows = {
        shown.body.get(),     import, &align, &help, panel->displaySet(), panel->resultMapPanel(),
        panel->dataMapPanel()};
    for (QWidget* window : windows)
        missing += withoutTip(window, japanese);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    // The menus' entries too (a submenu says what it holds by its entries).
    for (const QList<const QAction*>& entries : menuEntries(*shown.body)) {
        for (const QAction* a : entries) {
            if (a->menu() != nullptr)
                continue;
            const QString tip = a->toolTip();
            // Without one of its own an action's tooltip is its text without the "&" and "…".
            QString text = QString(a->text()).remove(QLatin1Char('&'));
            if (text.endsWith(QChar(0x2026)))
                text.chop(1);
            QVERIFY2(tip != text && (!japanese || hasJapanese(tip)),
                     qPrintable(a->objectName() + QLatin1String(": ") + tip));
        }
    }
}

void TestTooltips::keys_data()
{
    everyControl_data();
}

void TestTooltips::keys()
{
    QFETCH(bool, japanese);
    const ShownWindow shown(japanese);
    Body* body = shown.body.get();
    QVERIFY(QTest::qWaitForWindowExposed(body));
    body->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(body));
    FourPs* panel = body->analysisPanel();

    // The main actions by Control and a letter, wherever the focus is in the window.
    const struct
    {
        Qt::Key key;
        QPushButton* button;
    } keys[] = {
        {Qt::Key_T, panel->CalcTargetB}, {Qt::Key_M, panel->CalcMapB}, {Qt::Key_E, panel->WriteB}};
    panel->EdgeE->setFocus();
    for (const auto& k : keys) {
        QSignalSpy clicked(k.button, &QAbstractButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), k.key, Qt::ControlModifier);
        // As a click shown on the button: pressed, released a moment later.
        QTRY_COMPARE(clicked.size(), 1);
        QVERIFY2(k.button->toolTip().contains(k.button->shortcut().toString()),
                 qPrintable(k.button->toolTip()));
    }

    // Every menu and every entry of a menu with a letter of its own under Alt.
    QList<QKeySequence> menus;
    for (const QAction* menu : body->menuBar()->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(menu->text());
        QVERIFY2(!key.isEmpty() && !menus.contains(key), qPrintable(menu->text()));
        menus << key;
    }
    // The panel's push buttons of one text (a row's buttons repeat) and no key of their own:
    // a letter each, none another's nor a menu's.
    QList<QKeySequence> taken = menus;
    const QList<QPushButton*> buttons = panel->findChildren<QPushButton*>();
    for (const QPushButton* b : buttons) {
        const QString text = b->text();
        const auto same = [&text](const QPushButton* o) {
            return o->text() == text;
        };
        // The graph and map windows are the panel's children but windows of their own.
        if (b->window() != panel->window() ||
            std::count_if(buttons.begin(), buttons.end(), same) > 1 ||
            b->shortcut() != QKeySequence::mnemonic(text))
            continue;
        const QKeySequence letter = QKeySequence::mnemonic(text);
        QVERIFY2(!letter.isEmpty() && !taken.contains(letter),
                 qPrintable(b->objectName() + QLatin1String(": ") + text));
        taken << letter;
    }
    // As a user presses it: Alt and the letter of "Show Graphs" opens the graph window.
    QVERIFY(!panel->displaySet()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    QTRY_VERIFY(panel->displaySet()->isVisible());
    body->activateWindow();

    for (const QList<const QAction*>& entries : menuEntries(*body)) {
        QList<QKeySequence> letters;
        for (const QAction* a : entries) {
            const QKeySequence letter = QKeySequence::mnemonic(a->text());
            QVERIFY2(!letter.isEmpty() && !letters.contains(letter), qPrintable(a->text()));
            letters << letter;
        }
    }
}

QTEST_MAIN(TestTooltips)
#include "tst_tooltips.moc"
