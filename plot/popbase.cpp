/*
 * Shows a panel's frame in a window of its own and gives it back.
 */
#include "plot/popbase.h"

#include "widgets/screenfit.h"

#include <QCloseEvent>
#include <QGridLayout>

PopBase::PopBase(QWidget* parent, Qt::WindowFlags f)
    : QFrame(parent, f)
{
    form.setupUi(this);
}

void PopBase::closeEvent(QCloseEvent* e)
{
    emit closed();
    QFrame::closeEvent(e);
}

bool PopBase::popOrDock(QWidget* frame, QGridLayout* home, bool docked)
{
    if (docked) {
        // Adding the frame to a layout takes it out of its former one and reparents it.
        form.PopBaseLayout->addWidget(frame);
        resize(ScreenFit::fitted(this, size()));
        show();
        return false;
    }
    home->addWidget(frame, 1, 0);
    hide();
    return true;
}
