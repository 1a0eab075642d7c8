#include "plot/popbase.h"

#include <QCloseEvent>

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
