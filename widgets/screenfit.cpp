#include "widgets/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// A title bar and borders as desktops draw them, for windows not shown yet.
const QSize FrameAllowance(16, 48);

} // namespace

namespace ScreenFit {

QSize room(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize frame = window->testAttribute(Qt::WA_WState_Created) && window->isVisible()
                            ? window->frameGeometry().size() - window->size()
                            : FrameAllowance;
    return screen->availableGeometry().size() - frame;
}

QSize fitted(const QWidget* window, const QSize& wanted)
{
    return wanted.boundedTo(room(window));
}

} // namespace ScreenFit
