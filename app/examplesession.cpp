/*
 * Drives the panel of a shown main window with synthetic mouse, key and drop events, then reads
 * the widgets back to see whether each action took effect. The static helpers click(), type() and
 * drop() send the events; pick() builds on click() to work a file dialog. Each step uses these,
 * compares what the panel now shows with the constants below, and returns through fail(), which
 * stores the message that error() hands out. The steps build on each other through the panel's
 * state: spectra and maps have to be loaded before calculate(), and a result file chosen before
 * write(). analyse() runs them in that order and stops at the first failure.
 */
#include "app/examplesession.h"

#include "app/body.h"
#include "data/aepoint.h"
#include "panel/fourps.h"
#include "plot/displays.h"
#include "plot/dispmbase.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include <array>

namespace {

// Row by row: the file and the valence of each reference row; rows 1 and 2 are the used ones.
struct Reference
{
    const char* file;
    // Kept as text because typeValences() types it and then compares the field's text with it, so
    // it has to be spelled as the field shows it.
    const char* valence;
};
const std::array<Reference, FourPs::RefCount> References{{
    {"ref-valence2-9809.dat", "2"},
    {"ref-valence3.dat", "3"},
    {"ref-valence0.dat", "0"},
    {"ref-valence1-fluo.dat", "1"},
}};

// Stems without a suffix, since mapFile() adds the one for the wanted format. Index i belongs to
// energy point i + 1, and MapEnergies has to stay in the same order because loadMaps() checks both
// by the same index.
const std::array<const char*, ExampleSession::MapCount> MapNames{
    "map1-8313eV", "map2-8381eV", "map3-8390eV", "map4-8404.5eV", "map5-8460eV", "map6-8475eV"};
// As the text maps' "# ENERGY" lines give them, and as the table has them from the start.
const std::array<const char*, ExampleSession::MapCount> MapEnergies{"8313",   "8381", "8390",
                                                                    "8404.5", "8460", "8475"};

// Text for typing; typeEdge() converts the same text to a number for its check, so the two cannot
// drift apart.
const char* const Edge = "8350";

// Long enough for a window to come up on a loaded machine, short enough for a test to report.
constexpr int WindowTimeout = 5000;

} // namespace

// The body is dereferenced here to get its panel, so it must not be null. Neither pointer is
// owned: the window has to outlive the session.
ExampleSession::ExampleSession(Body* body, const QString& dataDir)
    : m_body(body)
    , m_panel(body->analysisPanel())
    , m_data(dataDir)
{
}

QString ExampleSession::referenceFile(int row)
{
    // The row counts from 0, and at() throws std::out_of_range for a row outside the table.
    return QString::fromLatin1(References.at(row).file);
}

QString ExampleSession::mapFile(int point, Maps maps)
{
    // The same stem serves both formats: point 3 gives "map4-8404.5eV.dat" for the dropped text
    // maps and "map4-8404.5eV.2dp" for the dialog.
    const char* suffix = maps == Maps::TextMapsDropped ? ".dat" : ".2dp";
    return QString::fromLatin1(MapNames.at(point)) + QLatin1String(suffix);
}

// Returns false in every case, so that a step can record its message and leave in one statement.
bool ExampleSession::fail(const QString& why)
{
    m_error = why;
    return false;
}

// ---- Single user actions ----

void ExampleSession::click(QAbstractButton* button)
{
    // The press and release are delivered before this returns, which is why the steps can look at
    // the result right after a click.
    QTest::mouseClick(button, Qt::LeftButton);
}

void ExampleSession::type(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    // Without the selection the keys would be inserted into the text already there instead of
    // replacing it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    // Enter makes the line edit report its editing as finished, which plain typing does not.
    QTest::keyClick(edit, Qt::Key_Return);
}

bool ExampleSession::drop(QWidget* target, const QString& path)
{
    QMimeData mime;
    // A file URL needs a full path, so a relative one is resolved against the current directory
    // first.
    mime.setUrls({QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A drop may only follow an accepted drag, so a refusal at the entry ends the gesture before
    // any drop is sent.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// Works the dialog as a sequence of waits and key presses: open it, get the focus, choose the
// type, wait for the listing, type the names, accept. Each stage needs the one before it, and true
// means that the dialog closed, not that the file was loaded; the callers check that themselves.
bool ExampleSession::pick(AFileSelect* selector, const QStringList& names, const QString& filter)
{
    m_error.clear();
    QFileDialog* dialog = selector->fileDialog();
    // A desktop's own dialog cannot be driven from inside the program.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    click(selector->ui().SelectB);
    // Relies on the click coming back while the dialog is open. A dialog run in its own blocking
    // loop would return control here only after it had closed.
    if (!dialog->isVisible())
        return fail(QStringLiteral("the file dialog does not come up"));
    // Typed into while it has no focus, the dialog keeps every directory it completed on the
    // way (such as "/" of an absolute path) selected, and opens that instead. On a bare X
    // server no window manager gives the new window the focus, so it asks for it itself.
    dialog->activateWindow();
    // The event loop keeps running during the wait, so the activation can arrive; after
    // WindowTimeout milliseconds the step gives up.
    if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; },
                         WindowTimeout))
        return fail(QStringLiteral("the file dialog does not get the focus"));
    // An empty filter leaves the file type as the dialog has it, as chooseResultFile() wants.
    if (!filter.isEmpty()) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (types == nullptr)
            return fail(QStringLiteral("the file dialog has no file types"));
        // Arrow keys choose the file type as a click in the list would.
        QTest::keyClick(types, Qt::Key_Home);
        // Starts at the first entry and moves down until the text matches. The count bounds the
        // presses, so a filter that is not offered ends the loop and is reported below.
        for (int i = 0; i < types->count() && types->currentText() != filter; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        if (types->currentText() != filter)
            return fail(QStringLiteral("the file dialog offers no \"%1\"").arg(filter));
    }
    // The user waits until the list shows the files: the dialog reads its folder in the
    // background and does not take a name it has not listed yet.
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (model == nullptr)
        return fail(QStringLiteral("the file dialog has no file list"));
    for (const QString& n : names) {
        // A name that is already absolute comes back unchanged, so bare names and full paths both
        // work.
        const QString path = dialog->directory().absoluteFilePath(n);
        // A file that does not exist yet, such as a new result file, will never be listed, so it
        // is not waited for.
        if (QFileInfo::exists(path) &&
            !QTest::qWaitFor([model, path] { return model->index(path).isValid(); }, WindowTimeout))
            return fail(QStringLiteral("the file dialog does not list %1").arg(n));
    }
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (name == nullptr || buttons == nullptr)
        return fail(QStringLiteral("the file dialog has no name field"));
    QString text;
    // One name is typed as it is. Several are quoted so that the dialog can tell them apart: a.2dp
    // and b.2dp become "a.2dp" "b.2dp", each followed by a space.
    if (names.size() == 1) {
        text = names.first();
    } else {
        for (const QString& n : names)
            text += QLatin1Char('"') + n + QStringLiteral("\" ");
    }
    // A widget gets the keyboard focus only in the active window, so this depends on the wait for
    // activation above.
    name->setFocus();
    if (!name->hasFocus())
        return fail(QStringLiteral("the file dialog's name field takes no focus"));
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, text);
    // The accept button is Open or Save depending on the dialog's mode. Its enabled state tells
    // whether the dialog takes the typed text, before Enter is pressed.
    const bool open = dialog->acceptMode() == QFileDialog::AcceptOpen;
    QPushButton* accept = buttons->button(open ? QDialogButtonBox::Open : QDialogButtonBox::Save);
    if (accept == nullptr || !accept->isEnabled())
        return fail(QStringLiteral("the file dialog does not accept \"%1\"").arg(name->text()));
    // The keyboard goes to the completion list when it is open; Enter there closes it and
    // reaches the name field, whose dialog then accepts.
    QWidget* list = QApplication::activePopupWidget();
    QTest::keyClick(list != nullptr ? list : name, Qt::Key_Return);
    // Enter closes a dialog that accepts the names, so one still visible has not taken them.
    if (dialog->isVisible())
        return fail(QStringLiteral("the file dialog stays open after \"%1\"").arg(text));
    return true;
}

// ---- The steps ----

bool ExampleSession::typeValences()
{
    for (int i = 0; i < FourPs::RefCount; ++i) {
        QLineEdit* valence = m_panel->refRow(i)->ui().Valence;
        const QString text = QString::fromLatin1(References.at(i).valence);
        type(valence, text);
        // Reading the field back catches characters that it refused or changed while they were
        // typed.
        if (valence->text() != text)
            return fail(QStringLiteral("Ref %1: the valence reads \"%2\" after typing %3")
                            .arg(i + 1)
                            .arg(valence->text(), text));
    }
    return true;
}

bool ExampleSession::loadReferences()
{
    for (int i = 0; i < FourPs::RefCount; ++i) {
        AXafsFileSelect* s = m_panel->spectrum(i);
        const QString path = dataFile(referenceFile(i));
        if (!drop(s, path))
            return fail(QStringLiteral("Ref %1: the selector refused the drop").arg(i + 1));
        // The name is compared as text with a path built from the data folder as the constructor
        // got it, while drop() sends the absolute form. An absolute data folder keeps the two
        // alike.
        if (!s->valid || s->ui().FileName->text() != path)
            return fail(QStringLiteral("Ref %1: %2 was not loaded").arg(i + 1).arg(path));
        // The reference's column of the energy-point table is filled in.
        if (m_panel->energyPoint(0)->muEdits.at(i)->text().isEmpty())
            return fail(QStringLiteral("Ref %1: no mut at point 1").arg(i + 1));
    }
    return true;
}

bool ExampleSession::loadTarget()
{
    AXafsFileSelect* s = m_panel->spectrum(FourPs::TargetIndex);
    const QString path = dataFile(targetFile());
    if (!drop(s, path))
        return fail(QStringLiteral("Target: the selector refused the drop"));
    if (!s->valid)
        return fail(QStringLiteral("Target: %1 was not loaded").arg(path));
    // A valid file is not enough: its value must also have reached the target's field in the first
    // row of the energy-point table.
    if (m_panel->energyPoint(0)->MutT->text().isEmpty())
        return fail(QStringLiteral("Target: no mut at point 1"));
    return true;
}

// One entry has to reach the references and the target alike, so the loop runs over all
// SpectrumCount spectra. The exact comparison of doubles holds because 8350 is a whole number,
// which a double stores without rounding.
bool ExampleSession::typeEdge()
{
    type(m_panel->EdgeE, QString::fromLatin1(Edge));
    const double e0 = QString::fromLatin1(Edge).toDouble();
    for (int i = 0; i < FourPs::SpectrumCount; ++i) {
        if (m_panel->spectrum(i)->edgeEnergy != e0)
            return fail(QStringLiteral("Edge: spectrum %1 still has its edge at %2")
                            .arg(i + 1)
                            .arg(m_panel->spectrum(i)->edgeEnergy));
    }
    return true;
}

bool ExampleSession::loadMaps(Maps maps)
{
    if (maps == Maps::TextMapsDropped) {
        for (int i = 0; i < MapCount; ++i) {
            if (!drop(m_panel->energyPoint(i)->FileSelect, dataFile(mapFile(i, maps))))
                return fail(QStringLiteral("Point %1: the selector refused the drop").arg(i + 1));
        }
    } else {
        // The names go in point order, because the checks at the end expect the file at index i on
        // point i + 1, however the maps arrived.
        QStringList names;
        for (int i = 0; i < MapCount; ++i)
            names.append(mapFile(i, maps));
        // The dialog opens where the last file came from, so the bare names are enough.
        if (QFileInfo(m_panel->multiFileSelector()->fileDialog()->directory().path()) !=
            QFileInfo(m_data.path()))
            return fail(QStringLiteral("Maps: the dialog opens in %1, not in the data folder")
                            .arg(m_panel->multiFileSelector()->fileDialog()->directory().path()));
        // pick() leaves its own reason in m_error; the prefix is joined to it before fail() stores
        // the whole message.
        if (!pick(m_panel->multiFileSelector(), names, QStringLiteral("2dProc files (*.2dp)")))
            return fail(QStringLiteral("Maps: ") + m_error);
    }
    for (int i = 0; i < MapCount; ++i) {
        const AEPoint* p = m_panel->energyPoint(i);
        if (!p->loaded || p->FileSelect->ui().FileName->text() != dataFile(mapFile(i, maps)))
            return fail(
                QStringLiteral("Point %1: %2 was not loaded").arg(i + 1).arg(mapFile(i, maps)));
        // Compared as text, so the format counts too: point 4 has to read "8404.5".
        if (p->Energy->text() != QString::fromLatin1(MapEnergies.at(i)))
            return fail(QStringLiteral("Point %1: energy %2").arg(i + 1).arg(p->Energy->text()));
    }
    return true;
}

bool ExampleSession::usePoints()
{
    for (int i = 0; i < FourPs::PointCount; ++i) {
        QCheckBox* use = m_panel->energyPoint(i)->UseCB;
        // A click toggles the box, so one that is already right must be left alone. Points 1 to 6
        // end up checked and those after them unchecked, whatever state they started in.
        if (use->isChecked() != (i < MapCount))
            click(use);
        if (use->isChecked() != (i < MapCount))
            return fail(QStringLiteral("Point %1: \"Use\" does not answer a click").arg(i + 1));
    }
    return true;
}

bool ExampleSession::chooseResultFile(const QString& path)
{
    // The full path is typed because the dialog may open in another folder, and the same form is
    // expected back in the selector.
    if (!pick(m_panel->SaveFSelect, {QFileInfo(path).absoluteFilePath()}, QString()))
        return fail(QStringLiteral("Result file: ") + m_error);
    if (m_panel->SaveFSelect->ui().FileName->text() != QFileInfo(path).absoluteFilePath())
        return fail(QStringLiteral("Result file: the selector shows %1")
                        .arg(m_panel->SaveFSelect->ui().FileName->text()));
    return true;
}

bool ExampleSession::calculate()
{
    // The map next to "Write", the target next to its result line.
    click(m_panel->CalcMapB);
    // Emptied first, so that a result left from an earlier calculation cannot pass for the new
    // one.
    m_panel->CalcRes->clear();
    click(m_panel->CalcTargetB);
    if (m_panel->CalcRes->text().isEmpty())
        return fail(QStringLiteral("Calc.: no target result; messages: %1")
                        .arg(m_panel->messages().join(QLatin1Char('\n'))));
    // The map comes from the first click; 64 x 64 is the size expected for the example maps.
    if (!m_panel->results().valid || m_panel->results().width != 64 ||
        m_panel->results().height != 64)
        return fail(QStringLiteral("Calc.: no 64 x 64 result map"));
    return true;
}

bool ExampleSession::write()
{
    // Taken from the selector, so the check looks for the file under the name the user sees.
    const QString path = m_panel->SaveFSelect->ui().FileName->text();
    click(m_panel->WriteB);
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("Write: %1 was not written").arg(path));
    return true;
}

bool ExampleSession::analyse(Maps maps, const QString& resultFile)
{
    // The && chain skips the remaining steps after a failure, so error() still holds the message
    // of the step that failed.
    return typeValences() && loadReferences() && loadTarget() && typeEdge() && loadMaps(maps) &&
           usePoints() && chooseResultFile(resultFile) && calculate() && write();
}

bool ExampleSession::showGraphs()
{
    click(m_panel->ShowDAB);
    // A window appears on the screen some time after it is shown, so the step waits until the
    // window system has exposed it.
    if (!QTest::qWaitForWindowExposed(m_panel->displaySet(), WindowTimeout))
        return fail(QStringLiteral("Show Graphs: no graph window"));
    return true;
}

bool ExampleSession::showResultMap()
{
    // Clicked only when it is not chosen yet, so that a choice already made stays as it is.
    if (!m_panel->MapValence->isChecked())
        click(m_panel->MapValence);
    click(m_panel->ShowMap);
    if (!QTest::qWaitForWindowExposed(m_panel->resultMapPanel(), WindowTimeout))
        return fail(QStringLiteral("Show Res. Map: no result map window"));
    return true;
}
