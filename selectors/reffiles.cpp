/*
 * Finds a valence by its place among the checked rows: with rows 0 and 2 of refs checked, n = 1
 * reads row 2.
 */
#include "selectors/reffiles.h"

#include "selectors/areffile.h"

RefFiles::RefFiles(QObject* parent)
    : QObject(parent)
{
}

double RefFiles::usedValence(int n) const
{
    int used = 0;
    for (const ARefFile* r : refs) {
        if (!r->ui().UseCB->isChecked())
            continue;
        if (used == n)
            return r->ui().Valence->text().toDouble();
        ++used;
    }
    return 0.0;
}
