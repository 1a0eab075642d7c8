/*
 * Relays the button's toggles and the selector's news as signals of the row, so an owner need not
 * connect to the form's widgets.
 */
#include "selectors/areffile.h"

ARefFile::ARefFile(QWidget* parent)
    : QFrame(parent)
{
    form.setupUi(this);
    connect(form.UseCB, &QRadioButton::toggled, this, &ARefFile::changedUse);
    connect(form.XafsFS, &AXafsFileSelect::selectedFile, this, &ARefFile::selectedFile);
    connect(form.XafsFS, &AXafsFileSelect::foundNewEdge, this, &ARefFile::foundNewEdge);
}

void ARefFile::setUse(bool f)
{
    form.UseCB->setChecked(f);
}
