#pragma once

#include <QObject>
#include <QString>

class QAction;
class QFileDialog;
class QWidget;

// "Export graph…" for a graph or map area: the action, its file dialog offering PNG, SVG and
// PDF, and the writing. PNG holds the widget's pixels at its size; SVG (Qt's SVG generator)
// and PDF (one page of the widget's size) hold what the widget paints, as lines and texts.
// Another file of the name is replaced only once the new one is complete.
class GraphExporter : public QObject
{
    Q_OBJECT

public:
    enum Format { Png, Svg, Pdf, Unknown };

    // Exports source; a child of it.
    explicit GraphExporter(QWidget* source);

    QAction* action() const { return exportAction; }
    // Made on the first export, not modal, as the program's other file dialogs.
    QFileDialog* dialog();

    // The format named by the file's ending (any case).
    static Format formatOf(const QString& path);
    // Writes what w shows to path in the format of its ending; false with the reason in
    // *error (a file of that name is then left as it was).
    static bool write(QWidget* w, const QString& path, QString* error);

signals:
    // After each export chosen in the dialog: the line for the user, whether it was written.
    void exported(const QString& message, bool written);

private slots:
    void exportTo(const QString& path);

private:
    QWidget* source;
    QAction* exportAction;
    QFileDialog* fileDialog = nullptr;
};
