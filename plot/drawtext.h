#pragma once

#include <QFont>
#include <QObject>
#include <QRectF>
#include <QString>

class QPainter;

// Draws a text into a rectangle, scaling the font so that the text fills it. Keeps no state
// that affects drawing: a fresh object may be made for each paint.
class DrawText : public QObject
{
    Q_OBJECT

public:
    explicit DrawText(QObject* parent = nullptr);

    // Draws text into rect with the Qt alignment flags. With fit 1 the font is scaled so that
    // the text fills rect (no larger than maxPointSize when that is positive); any other fit
    // draws with font as given. The painter's font is font afterwards.
    void drawText(QPainter* p, QRectF rect, QFont font, int flags, int fit, QString text,
                  double maxPointSize);

    // The point size drawText() uses with fit 1, or 0 when it keeps the font's own size of
    // 10 points (empty rect or text). Leaves the painter's font at a 10-point copy of font.
    double fitPointSize(QPainter* p, QRectF rect, const QFont& font, int flags, const QString& text,
                        double maxPointSize);
};
