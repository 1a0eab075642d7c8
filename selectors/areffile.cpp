/*
 * Builds one reference row from its form and hands the signals of its button and its spectrum
 * selector on as the row's own.
 */
#include "selectors/areffile.h"

#include "widgets/fieldwidth.h"

ARefFile::ARefFile(QWidget* parent)
    : QFrame(parent)
{
    form.setupUi(this);
    // The read-outs show their numbers whole, in any language's font.
    FieldWidth::fitNumbers(form.RatioDisp);
    FieldWidth::fitNumbers(form.AmountDisp);
    connect(form.UseCB, &QRadioButton::toggled, this, &ARefFile::changedUse);
    connect(form.XafsFS, &AXafsFileSelect::selectedFile, this, &ARefFile::selectedFile);
    connect(form.XafsFS, &AXafsFileSelect::foundNewEdge, this, &ARefFile::foundNewEdge);
}

void ARefFile::setUse(bool f)
{
    // QRadioButton emits toggled only on a change, so setting the present state again announces
    // nothing.
    form.UseCB->setChecked(f);
}
