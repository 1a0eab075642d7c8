#include "panel/fourps.h"

FourPs::FourPs(QWidget* parent)
    : QFrame(parent)
{
}
