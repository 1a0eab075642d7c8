#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

// The legend of a map of cluster numbers: for each cluster a swatch in its colour
// (ClusterColors) beside its number and size, top to bottom.
class ClusterLegend : public QWidget
{
    Q_OBJECT

public:
    explicit ClusterLegend(QWidget* parent = nullptr);

    // One entry per cluster, sizes[c − 1] the pixels of cluster c.
    void setSizes(const std::vector<std::int64_t>& sizes);
    // The pixels of entry c's swatch (from 1), as last laid out.
    QRect swatch(int c) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString entryText(int c) const;
    int rowHeight() const;

    std::vector<std::int64_t> counts;
};
