/*
 * Ties a marker line to a line edit, creating and later deleting a substitute if none is given.
 */
#include "plot/markline.h"

#include <QLineEdit>

MarkLine::MarkLine(QLineEdit* lineEdit, int orientation, QObject* parent)
    : QObject(parent)
    , edit(lineEdit)
    , orientation(orientation)
{
    if (edit == nullptr)
        edit = ownEdit = new QLineEdit();
}

MarkLine::~MarkLine()
{
    delete ownEdit;
}
