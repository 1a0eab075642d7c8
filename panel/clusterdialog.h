#pragma once

#include "ui_clusterdialog.h"

#include <QDialog>
#include <QString>

#include <cstdint>

// What "Clusters…" asks: the principal components to cluster on (automatic: as many as hold
// 99 % of the variance), the number of clusters and the seed of k-means++.
class ClusterDialog : public QDialog, public Ui_ClusterDialog
{
    Q_OBJECT

public:
    static constexpr std::uint64_t DefaultSeed = 1;

    explicit ClusterDialog(QWidget* parent = nullptr);

    int components() const; // 0: automatic
    int clusters() const;
    // The seed as typed; empty: DefaultSeed.
    QString seedText() const;
    std::uint64_t seed() const;
    // As an analysis file keeps them; clusters 0 keeps the dialog's count.
    void setChoices(int components, int clusters, const QString& seed);
};
