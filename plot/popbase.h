#pragma once

#include "ui_popbase.h"

#include <QFrame>

class QCloseEvent;
class QGridLayout;
class QWidget;

// The window a graph or map panel pops out into. Closing it with the window-frame button emits
// closed(), on which the panel docks its frame back.
class PopBase : public QFrame
{
    Q_OBJECT

public:
    explicit PopBase(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::Window);

    // The inner layout that receives the popped-out frame.
    QGridLayout* popLayout() const { return form.PopBaseLayout; }

    // Moves a panel's frame into this window and shows it (no larger than the screen) when
    // docked is true, or back into row 1, column 0 of home and hides the window; returns the new
    // docked state.
    bool popOrDock(QWidget* frame, QGridLayout* home, bool docked);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Ui_PopBase form;
};
