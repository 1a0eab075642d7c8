#include "app/body.h"

#include "panel/fourps.h"

Body::Body(QWidget* parent)
    : QMainWindow(parent)
{
    form.setupUi(this);
    // Not translated: the title reads the same in every language.
    setWindowTitle(QStringLiteral("zela"));
    panel = new FourPs();
    form.bodyLayout->addWidget(panel);
}
