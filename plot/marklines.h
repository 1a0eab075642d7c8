#pragma once

#include <QList>
#include <QObject>

class MarkLine;
class QLineEdit;

// A set of marker lines shown on one or more graphs. The graph area picks and drags the lines
// (it reads and writes active and selected, and emits the signals).
class MarkLines : public QObject
{
    Q_OBJECT

public:
    explicit MarkLines(QObject* parent = nullptr);

    // Appends a line; the set does not take ownership (parent the line to the set for that).
    void addLine(MarkLine* line);
    // Makes a line owned by the set, appends it with index = its position and returns it.
    MarkLine* addLine(QLineEdit* edit, int orientation);

    // The number in line i's edit, plus the number in the edit of its reference line when it
    // is relative. Texts that are not numbers, and lines that do not exist, count as 0.
    double value(int i) const;
    // The line at i, or null.
    MarkLine* line(int i) const;
    int size() const { return lines.size(); }

    const QList<MarkLine*>& getLines() const { return lines; }
    bool getActive() const { return active; }
    int getSelected() const { return selected; }

    QList<MarkLine*> lines; // in the order added
    bool active = false;    // a line is being dragged
    int selected = -1;      // index of that line

signals:
    void moving(); // every drag step
    void newPos(); // a drag ended
};
