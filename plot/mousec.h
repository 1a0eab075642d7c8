#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;

// The last mouse events of one panel: positions, buttons and modifiers of the latest move,
// press, release and double click. Panels hand a pointer to it in their mouse signals; it is
// valid during the connected slot only.
//
// Positions are the event positions in the receiving widget, each coordinate rounded to the
// nearest integer, halves away from zero. The fields are public for reading; each also has a
// getter.
class MouseC : public QObject
{
    Q_OBJECT

public:
    explicit MouseC(QObject* parent = nullptr);

    void recordMove(QMouseEvent* e);
    void recordPress(QMouseEvent* e);
    void recordRelease(QMouseEvent* e);
    // Leaves pos and prevPos alone.
    void recordDClick(QMouseEvent* e);

    // The event position rounded as described above.
    static QPoint eventPos(const QMouseEvent* e);

    QPoint getPrevPos() const { return prevPos; }
    QPoint getPos() const { return pos; }
    QPoint getPressPos() const { return pressPos; }
    QPoint getReleasePos() const { return releasePos; }
    QPoint getDClickPos() const { return dClickPos; }
    bool getPressed() const { return pressed; }
    Qt::MouseButton getMoveButton() const { return moveButton; }
    Qt::MouseButton getPressButton() const { return pressButton; }
    Qt::MouseButton getReleaseButton() const { return releaseButton; }
    Qt::MouseButton getDClickButton() const { return dClickButton; }
    Qt::KeyboardModifiers getMoveModifiers() const { return moveModifiers; }
    Qt::KeyboardModifiers getPressModifiers() const { return pressModifiers; }
    Qt::KeyboardModifiers getReleaseModifiers() const { return releaseModifiers; }
    Qt::KeyboardModifiers getDClickModifiers() const { return dClickModifiers; }

    QPoint prevPos;       // pos before the latest move, press or release
    QPoint pos;           // latest pointer position (move, press or release)
    QPoint pressPos;      // position of the last press
    QPoint releasePos;    // position of the last release
    QPoint dClickPos;     // position of the last double click
    bool pressed = false; // between a press and the next release
    Qt::MouseButton moveButton = Qt::NoButton;
    Qt::MouseButton pressButton = Qt::NoButton;
    Qt::MouseButton releaseButton = Qt::NoButton;
    Qt::MouseButton dClickButton = Qt::NoButton;
    Qt::KeyboardModifiers moveModifiers = Qt::NoModifier;
    Qt::KeyboardModifiers pressModifiers = Qt::NoModifier;
    Qt::KeyboardModifiers releaseModifiers = Qt::NoModifier;
    Qt::KeyboardModifiers dClickModifiers = Qt::NoModifier;
};
