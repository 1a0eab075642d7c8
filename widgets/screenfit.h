#pragma once

#include <QSize>

class QWidget;

// Sizes for top-level windows that keep them on their screen.
namespace ScreenFit {

// The room a window has: its screen's available geometry (without panels and docks) less the
// frame the window system puts around it; before the window is first shown that frame is not
// known and a usual title bar and border are allowed for.
QSize room(const QWidget* window);

// wanted, made no larger than room(window).
QSize fitted(const QWidget* window, const QSize& wanted);

} // namespace ScreenFit
