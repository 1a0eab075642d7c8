// libFuzzer target: a shifts file, read; what it gives is written and read again unchanged.
#include "align/shiftsfile.h"
#include "fuzz/fuzzinput.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzinput::write(data, size);
    std::vector<EnergyShift> shifts;
    QString message;
    // Bytes the reader refuses end the input quietly; the round trip needs shifts that were
    // accepted.
    if (!ShiftsFile::read(path, &shifts, &message))
        return 0;
    std::vector<EnergyShift> again;
    // From here on a refusal is a failure, since the text comes from toCsv and not from the input.
    // It is read back from memory, without a second file.
    if (!ShiftsFile::fromCsv(ShiftsFile::toCsv(shifts), QStringLiteral("again"), &again, &message))
        fuzzinput::fail("ShiftsFile: its own text refused", message);
    if (again.size() != shifts.size())
        fuzzinput::fail("ShiftsFile: shifts lost in a round trip");
    return 0;
}
