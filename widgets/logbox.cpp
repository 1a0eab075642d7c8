/*
 * Keeps a log in two forms that must agree: the entries list and the document, with one text block
 * for each entry. Adding a message updates both, either rewriting the last block for a repeat or
 * starting a new one. The list alone answers what was said and whether there is anything to clear.
 */
#include "widgets/logbox.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

const QColor LogBox::ErrorColor{200, 0, 0};

LogBox::LogBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Selectable and copyable with the keyboard too, never editable.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QSize LogBox::sizeHint() const
{
    const int lines = 4;
    const int frame = 2 * frameWidth() + contentsMargins().top() + contentsMargins().bottom();
    const QSize few(QPlainTextEdit::sizeHint().width(),
                    lines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) +
                        frame);
    return few.expandedTo(minimumSizeHint());
}

QString LogBox::lineText(const QTime& time, const QString& text, int count)
{
    QString line = time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + text;
    if (count > 1)
        line += QStringLiteral(" × %1").arg(count);
    return line;
}

void LogBox::add(const QString& message, Kind kind)
{
    // Line breaks become spaces here, so an entry stays one block; the fold below replaces just
    // the last block and relies on that.
    const QString text = message.simplified();
    QScrollBar* bar = verticalScrollBar();
    // Read before the insertion, which can raise the maximum; a user who has scrolled up is not
    // pulled down.
    const bool atEnd = bar->value() == bar->maximum();
    // A cursor of its own: the user's cursor and selection stay where they are.
    QTextCursor at(document());
    at.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(kind == Error ? QBrush(ErrorColor) : palette().text());
    const QTime now = QTime::currentTime();
    if (!entries.isEmpty() && entries.last().text == text && entries.last().kind == kind) {
        Entry& last = entries.last();
        ++last.count;
        last.time = now;
        // With the old line selected, insertText() replaces it: "12:00:05  Saved" said again at
        // 12:00:09 becomes "12:00:09  Saved × 2".
        at.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        at.insertText(lineText(last.time, text, last.count), format);
    } else {
        // An empty document already has one block, which the first entry fills.
        if (!entries.isEmpty())
            at.insertBlock();
        entries.append(Entry{text, kind, now, 1});
        at.insertText(lineText(now, text, 1), format);
    }
    if (atEnd)
        bar->setValue(bar->maximum());
}

QStringList LogBox::said() const
{
    QStringList lines;
    for (const Entry& e : entries) {
        for (int k = 0; k < e.count; ++k)
            lines.append(e.text);
    }
    return lines;
}

void LogBox::clearLog()
{
    entries.clear();
    clear();
}

void LogBox::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu(e->pos());
    menu->addSeparator();
    QAction* clearAction = menu->addAction(tr("Clear log"));
    clearAction->setEnabled(!entries.isEmpty());
    connect(clearAction, &QAction::triggered, this, &LogBox::clearLog);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}
