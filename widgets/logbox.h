#pragma once

#include <QDateTime>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

class QContextMenuEvent;
class QSize;

// The program's message box as a log: every message goes at the end, whatever the user has
// clicked or selected, with the time it was said; errors in red; a message said again right
// after itself is folded into its line ("… × 3"). Read-only; copy and "Clear log" are in its
// context menu.
class LogBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum Kind { Note, Error };
    // The colour of an error's line.
    static const QColor ErrorColor;

    explicit LogBox(QWidget* parent = nullptr);
    // Room for a few lines: the user drags it larger.
    QSize sizeHint() const override;

    // Says text (its white space simplified) at the end of the log.
    void add(const QString& text, Kind kind = Note);
    // Every message said since the last clear, oldest first, a folded one as often as said.
    QStringList said() const;
    // The line a message is shown as.
    static QString lineText(const QTime& time, const QString& text, int count);

public slots:
    void clearLog();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    struct Entry
    {
        QString text;
        Kind kind = Note;
        QTime time;
        int count = 1;
    };
    QList<Entry> entries;
};
