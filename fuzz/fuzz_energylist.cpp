// libFuzzer target: an energy list file, read and checked as a stack's energies are.
#include "fuzz/fuzzinput.h"
#include "stack/energylist.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzinput::write(data, size);
    QList<double> energies;
    QString error;
    // A refused file is a normal outcome for arbitrary bytes, so the input ends here without a
    // report.
    if (!EnergyList::readFile(path, energies, error))
        return 0;
    QString note;
    if (!EnergyList::check(energies, QStringLiteral("input"), note, error))
        return 0;
    for (double e : energies) {
        // Written as a negated conjunction so that a NaN, for which both comparisons are false, is
        // reported too. The limits themselves are allowed.
        if (!(e >= EnergyList::MinEV && e <= EnergyList::MaxEV))
            fuzzinput::fail("EnergyList::check: an energy out of range passed",
                            QString::number(e, 'g', 17));
    }
    return 0;
}
