/*
 * Fits text to a rectangle by measuring it once at a fixed point size and scaling that size by the
 * smaller of the width and height ratios.
 */
#include "plot/drawtext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const double MeasureSize = 10; // point size at which the text is measured
const double MeasureBox = 5000;
} // namespace

DrawText::DrawText(QObject* parent)
    : QObject(parent)
{
}

double DrawText::fitPointSize(QPainter* p, QRectF rect, const QFont& font, int flags,
                              const QString& text, double maxPointSize)
{
    rect = rect.normalized();
    QFont f(font);
    f.setPointSizeF(MeasureSize);
    p->setFont(f);
    const QRectF box = p->boundingRect(QRectF(0, 0, MeasureBox, MeasureBox), flags, text);
    const double rw = box.width() != 0 ? rect.width() / box.width() : 1;
    const double rh = box.height() != 0 ? rect.height() / box.height() : 1;
    // A 200 by 30 rect and a text measured as 50 by 15 give ratios 4 and 2, hence 20 points; a
    // maxPointSize of 12 lowers that to 12.
    double s = MeasureSize * std::min(rw, rh);
    if (maxPointSize > 0)
        s = std::min(s, maxPointSize);
    // Qt ignores sizes that are not positive (and warns); NaN or infinity would break the font.
    return s > 0 && std::isfinite(s) ? s : 0;
}

void DrawText::drawText(QPainter* p, QRectF rect, QFont font, int flags, int fit, QString text,
                        double maxPointSize)
{
    rect = rect.normalized();
    if (fit != 1) {
        p->setFont(font);
        p->drawText(rect, flags, text);
        return;
    }
    QFont f(font);
    // This size stays in force when fitPointSize() returns 0.
    f.setPointSizeF(MeasureSize);
    const double s = fitPointSize(p, rect, font, flags, text, maxPointSize);
    if (s > 0)
        f.setPointSizeF(s);
    // Needed even at an unchanged size, because measuring replaced the painter's font.
    p->setFont(f);
    p->drawText(rect, flags, text);
    p->setFont(font);
}
