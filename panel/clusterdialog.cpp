/*
 * Presets the dialog's choices and reads them back, turning the seed text into a number even when
 * the field is empty.
 */
#include "panel/clusterdialog.h"

#include <QRegularExpressionValidator>

namespace {

// At most 19 digits: every such number fits in 64 bits.
const char* const SeedPattern = "[0-9]{0,19}";

} // namespace

ClusterDialog::ClusterDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi(this);
    Seed->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QString::fromLatin1(SeedPattern)), Seed));
    Seed->setPlaceholderText(QString::number(DefaultSeed));
}

int ClusterDialog::components() const
{
    return Components->value();
}

int ClusterDialog::clusters() const
{
    return Clusters->value();
}

QString ClusterDialog::seedText() const
{
    return Seed->text().trimmed();
}

// Empty text does not parse and gives DefaultSeed. Nineteen nines are still below 2^64, so no seed
// the validator lets through overflows.
std::uint64_t ClusterDialog::seed() const
{
    bool ok = false;
    const qulonglong s = seedText().toULongLong(&ok);
    return ok ? s : DefaultSeed;
}

void ClusterDialog::setChoices(int components, int clusters, const QString& seed)
{
    Components->setValue(components);
    if (clusters > 0)
        Clusters->setValue(clusters);
    Seed->setText(seed);
}
