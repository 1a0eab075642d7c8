#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

class AFileSelect;
class Body;
class FourPs;
class QAbstractButton;
class QLineEdit;
class QWidget;

// Takes the main window through the analysis of the example data set (examples/data) the way
// a user does: types into the fields, drops files on the selectors or picks them in a
// selector's file dialog, clicks the check boxes and buttons. Shared by the walk-through test
// and zela-shots, so that the pictures show exactly what the test checks.
//
// The window must be shown. Every step returns false, with error() saying what did not
// answer as a user would have seen it answer.
class ExampleSession
{
public:
    // How the six energy-point maps arrive.
    enum class Maps {
        TextMapsDropped,        // map<n>-…eV.dat dropped one by one on points 1 to 6
        DataFilesFromTheDialog, // map<n>-…eV.2dp picked at once in the table's last row
    };

    static constexpr int MapCount = 6;
    static constexpr int UsedRefCount = 2;

    ExampleSession(Body* body, const QString& dataDir);

    // The steps of examples/README.md, in its order.
    bool typeValences();
    bool loadReferences();
    bool loadTarget();
    bool typeEdge();
    bool loadMaps(Maps maps);
    bool usePoints();
    bool chooseResultFile(const QString& path);
    bool calculate();
    bool write();
    // All of them in order.
    bool analyse(Maps maps, const QString& resultFile);

    // Open the graph window and the result map window as their buttons do.
    bool showGraphs();
    bool showResultMap();

    QString error() const { return m_error; }
    Body* body() const { return m_body; }
    FourPs* panel() const { return m_panel; }
    QString dataFile(const QString& name) const { return m_data.filePath(name); }

    // The files of the data set.
    static QString referenceFile(int row);
    static QString mapFile(int point, Maps maps);
    static QString targetFile() { return QStringLiteral("target.dat"); }

    // Single user actions, for steps of one's own.
    static void click(QAbstractButton* button);
    // Clicks into the field, selects its text, types text over it and presses Enter.
    static void type(QLineEdit* edit, const QString& text);
    // A file URL dragged onto the widget and dropped; false when the widget refuses the drop.
    static bool drop(QWidget* target, const QString& path);
    // "Sel." of the selector, then, in its file dialog, the file type chosen by filter (when
    // not empty), the names typed (several as "a" "b") and Enter pressed; false,
    // with error() saying why, when the dialog does not take them.
    bool pick(AFileSelect* selector, const QStringList& names, const QString& filter);

private:
    bool fail(const QString& why);

    Body* m_body;
    FourPs* m_panel;
    QDir m_data;
    QString m_error;
};
