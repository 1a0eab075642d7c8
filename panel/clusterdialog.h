#pragma once

#include "ui_clusterdialog.h"

#include <QDialog>
#include <QString>

#include <cstdint>

// What "Clusters…" asks for: how many principal components the pixels are grouped on
// (automatic: as many as hold PhaseClusters::HeldVariance), how many groups, and the start of
// the random draw.
class ClusterDialog : public QDialog, public Ui_ClusterDialog
{
    Q_OBJECT

public:
    static constexpr std::uint64_t DefaultSeed = 1;

    explicit ClusterDialog(QWidget* parent = nullptr);

    int components() const; // 0: automatic
    int clusters() const;
    // The seed as typed; an empty field stands for the default.
    QString seedText() const;
    std::uint64_t seed() const;
    // As an analysis file keeps them; clusters 0 keeps the dialog's count.
    void setChoices(int components, int clusters, const QString& seed);
};
