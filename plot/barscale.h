#pragma once

#include <QList>
#include <QWidget>

class cBar;

// The value scale beside a colour bar: ticks and their labels at round numbers between the
// bar's zmin (its bottom edge) and zmax (its top edge). It sits in the bar's layout row, so
// it has the bar's height and top.
class BarScale : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TickLength = 4;

    explicit BarScale(const cBar* bar, QWidget* parent = nullptr);

    // The round numbers within lo … hi, at most maxCount of them: multiples of a step of 1, 2
    // or 5 times a power of ten, the smallest such step that gives no more than maxCount.
    static QList<double> ticks(double lo, double hi, int maxCount);
    // The pixel row of value z on a bar of height rows mapping zmin to its bottom, zmax to its
    // top.
    static int rowOf(double z, double zmin, double zmax, int height);

    // The ticks painted now.
    QList<double> shownTicks() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const cBar* bar;

    QString label(double v) const;
};
