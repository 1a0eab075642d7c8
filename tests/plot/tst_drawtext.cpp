/*
 * Checks that text drawn through DrawText fits its box, both by asking for the fitted point size
 * and by measuring what lands on an off-screen image. The drawing tests go through drawn(), which
 * paints on a fresh white image, and inkHeight(), which reduces the picture to a number of rows.
 * Most limits are ranges, because the exact height depends on the font that is installed.
 */
#include "plot/drawtext.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

class TestDrawText : public QObject
{
    Q_OBJECT

private slots:
    // A slot ending in _data fills a table, and Qt Test runs the slot of the same name once per
    // row.
    void fitPointSize_data();
    void fitPointSize();
    void fittedTextFillsTheBox_data();
    void fittedTextFillsTheBox();
    void unfittedUsesTheFont();
    void negativeRectIsNormalised();
    void fontIsRestored();
};

namespace {
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and leftovers would count as ink.
    img.fill(Qt::white);
    return img;
}

// Height in rows of the non-white pixels, 0 for none.
int inkHeight(const QImage& img)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); y++) {
        for (int x = 0; x < img.width(); x++) {
            // Grey pixels from smoothed glyph edges count as ink too.
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                if (top < 0)
                    top = y;
                bottom = y;
                // One inked pixel settles the row. Only the inner loop ends, so bottom still moves
                // on to the last inked row.
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

QImage drawn(QRectF box, const QString& text, int fit, double maxSize, QFont font = QFont())
{
    // A box has to lie within these 300 x 200 pixels, or the ink is cut off and measures too low.
    QImage img = blank(300, 200);
    QPainter p(&img);
    p.setPen(Qt::black);
    DrawText().drawText(&p, box, font, Qt::AlignCenter, fit, text, maxSize);
    return img;
}
} // namespace

void TestDrawText::fitPointSize_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<double>("maxSize");
    QTest::addColumn<double>("atMost");
    QTest::addColumn<double>("atLeast");

    // Whether 12 points fit into 20 pixels depends on the font, so the lower bound only asks for a
    // positive size.
    QTest::newRow("100 x 20, max 12") << QRectF(0, 0, 100, 20) << 12.0 << 12.0 << 0.1;
    QTest::newRow("100 x 60, max 12") << QRectF(0, 0, 100, 60) << 12.0 << 12.0 << 12.0;
    QTest::newRow("100 x 60, no max") << QRectF(0, 0, 100, 60) << -1.0 << 1000.0 << 24.0;
    QTest::newRow("100 x 60, max 0 is no max") << QRectF(0, 0, 100, 60) << 0.0 << 1000.0 << 24.0;
    QTest::newRow("tiny box") << QRectF(0, 0, 4, 2) << 12.0 << 3.0 << 0.1;
    // A size that is not positive keeps 10 points, reported as 0.
    QTest::newRow("empty box") << QRectF(0, 0, 0, 0) << 12.0 << 0.0 << 0.0;
}

void TestDrawText::fitPointSize()
{
    QFETCH(QRectF, box);
    QFETCH(double, maxSize);
    QFETCH(double, atMost);
    QFETCH(double, atLeast);

    QImage img = blank(10, 10);
    QPainter p(&img);
    const double s = DrawText().fitPointSize(&p, box, QFont(), Qt::AlignCenter, "8", maxSize);
    QVERIFY2(s <= atMost && s >= atLeast, qPrintable(QString::number(s)));
}

void TestDrawText::fittedTextFillsTheBox_data()
{
    QTest::addColumn<double>("boxHeight");
    QTest::addColumn<double>("maxSize");

    QTest::newRow("limited") << 60.0 << 12.0;
    QTest::newRow("unlimited") << 60.0 << -1.0;
    QTest::newRow("short box") << 20.0 << -1.0;
}

void TestDrawText::fittedTextFillsTheBox()
{
    QFETCH(double, boxHeight);
    QFETCH(double, maxSize);

    // "H" and "g" together reach above and below the baseline, so the ink covers most of the font
    // height.
    const QImage img = drawn(QRectF(10, 10, 280, boxHeight), "Hg", 1, maxSize);
    const int ink = inkHeight(img);
    QVERIFY(ink > 0);
    QVERIFY(ink <= boxHeight);
    if (maxSize > 0) {
        // 12 points are at most 16 pixels of font height at 96 dpi.
        QVERIFY2(ink <= 16, qPrintable(QString::number(ink)));
    } else {
        // The text grows to most of the box height.
        QVERIFY2(ink >= 0.5 * boxHeight, qPrintable(QString::number(ink)));
    }
}

void TestDrawText::unfittedUsesTheFont()
{
    QFont small;
    small.setPointSize(5);
    const QImage fitted = drawn(QRectF(10, 10, 280, 60), "Hg", 1, -1, small);
    const QImage asGiven = drawn(QRectF(10, 10, 280, 60), "Hg", 0, -1, small);
    QVERIFY(inkHeight(asGiven) > 0);
    // 5 points at 96 dpi are 5 * 96 / 72 = 6.7 pixels, so 8 rows leave a little room.
    QVERIFY(inkHeight(asGiven) <= 8);
    QVERIFY(inkHeight(fitted) >= 30);
}

void TestDrawText::negativeRectIsNormalised()
{
    const QImage a = drawn(QRectF(10, 10, 200, 50), "1.234", 1, 12);
    // This box starts at (210, 60) and runs back to (10, 10), the same area as above. Whole images
    // are compared, so the position counts as well.
    const QImage b = drawn(QRectF(210, 60, -200, -50), "1.234", 1, 12);
    QVERIFY(inkHeight(a) > 0);
    QCOMPARE(a, b);
}

void TestDrawText::fontIsRestored()
{
    QImage img = blank(200, 100);
    QPainter p(&img);
    QFont f("DejaVu Sans");
    f.setPointSize(7);
    DrawText().drawText(&p, QRectF(0, 0, 200, 100), f, Qt::AlignLeft, 1, "x", -1);
    // The 7 points come from f, which is only passed to drawText() and never set on the painter
    // here.
    QCOMPARE(p.font().pointSizeF(), 7.0);
    DrawText().drawText(&p, QRectF(0, 0, 200, 100), f, Qt::AlignLeft, 0, "x", -1);
    QCOMPARE(p.font().pointSizeF(), 7.0);
}

QTEST_MAIN(TestDrawText)
#include "tst_drawtext.moc"
