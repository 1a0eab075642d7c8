#pragma once

#include <QObject>

class QLineEdit;

// One draggable marker line. Its value lives in a line edit of the owner, so typing a number
// and dragging the line are two views of the same value. A relative line's edit holds the
// offset from its reference line (refIndex in the same set).
class MarkLine : public QObject
{
    Q_OBJECT

public:
    // With a null edit the line makes (and owns) a parentless edit of its own.
    MarkLine(QLineEdit* lineEdit, int orientation, QObject* parent = nullptr);
    ~MarkLine() override;

    // A vertical line marks an x value.
    bool isVertical() const { return orientation == 0; }

    int getIndex() const { return index; }
    QLineEdit* getEdit() const { return edit; }
    int getOrientation() const { return orientation; }
    bool getRelative() const { return relative; }
    int getRefIndex() const { return refIndex; }
    void setIndex(int i) { index = i; }
    void setRelative(bool r) { relative = r; }
    void setRefIndex(int i) { refIndex = i; }

    int index = 0;             // position in its set, set by the owner
    QLineEdit* edit = nullptr; // the number of the line (never null)
    int orientation = 0;       // 0: vertical (marks x), anything else: horizontal (marks y)
    bool relative = false;     // edit holds an offset from line refIndex
    int refIndex = -1;

private:
    QLineEdit* ownEdit = nullptr; // the edit made when none was given
};
