#pragma once

#include "ui_afileselect.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class QDragEnterEvent;
class QDropEvent;
class QFileDialog;

// One-line file chooser: a read-only name field, a non-modal dialog behind "Sel.", drops of
// file URLs, and an optional energy-shift field. Mode 0 opens files, mode 1 names a file to
// write (the name field is then editable).
class AFileSelect : public QFrame
{
    Q_OBJECT

public:
    explicit AFileSelect(QWidget* parent = nullptr, int mode = 0);

    // Takes effect on the dialog and the name field; a changed multiFile needs a new call.
    void setMode(int mode);
    int mode() const { return m_mode; }

    bool multiFile() const { return m_multiFile; }
    void setMultiFile(bool f) { m_multiFile = f; }
    QString suffix() const { return m_suffix; }
    void setSuffix(const QString& s) { m_suffix = s; }
    QString dir() const { return m_dir; }
    QString chosenName() const { return m_chosenName; }
    void setChosenName(const QString& name) { m_chosenName = name; }

    // Shows path in the name field, as the file chosen; no signal. An owner that refused the
    // chosen file shows the file it holds instead.
    void setShownPath(const QString& path);

    // The form's widgets, reached by object name: ui().FileName, ui().dE, ...
    const Ui_AFileSelect& ui() const { return form; }
    QFileDialog* fileDialog() const { return m_dialog; }

signals:
    void newDir(const QString& dir);
    void newFilePath(const QString& path);
    void newFilePaths(const QStringList& paths);
    void selectedFile();
    void newDE();

private slots:
    // Return in the file field: the path typed or pasted there is loaded (mode 0).
    void typedPath();
    void newFiles(const QStringList& paths);
    void clearFileName();

public slots:
    // Chooses path when it is a readable regular file and the dialog is open. Not connected to
    // the dialog: moving onto a file there does not choose it.
    void selectingFile(const QString& path);
    // Deliberately not virtual: a subclass adds its own loading slot of the same name and
    // connects it to newFilePath, while the dialog keeps reporting through this one.
    void newFile(const QString& path);
    void setDir(const QString& newDir);
    void showDE(bool f);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Ui_AFileSelect form;
    QString m_dir;
    QString m_chosenName;
    QFileDialog* m_dialog = nullptr;
    QString m_suffix;
    int m_mode = 0;
    bool m_multiFile = false;
};
