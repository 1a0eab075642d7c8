#pragma once

#include "ui_popbase.h"

#include <QFrame>

class QCloseEvent;
class QGridLayout;

// The window a graph or map panel pops out into. Closing it with the window-frame button emits
// closed(), on which the panel docks its frame back.
class PopBase : public QFrame
{
    Q_OBJECT

public:
    explicit PopBase(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::Window);

    // The inner layout that receives the popped-out frame.
    QGridLayout* popLayout() const { return form.PopBaseLayout; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Ui_PopBase form;
};
