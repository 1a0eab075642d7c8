/*
 * Reads chosen frames of a stack into one map each. A Choice turns the stack's energies into frame
 * indices; both read() overloads wrap their reader in a ReadInto and share readMaps(), which
 * offers the reader a callback that runs the choice and supplies the buffers. Once the values are
 * in, readMaps() gives each map its size, header and energy.
 */
#include "imaging/stackmaps.h"

#include "data/a2ddata.h"
#include "data/xrayenergy.h"
#include "stack/energylist.h"

#include <utility>

namespace {

// The header lines a text map of the frame would have, so that a result taking its geometry
// from it writes them as for a map read from a file.
QStringList headerOf(double energy, int width, int height)
{
    return {QStringLiteral("# ENERGY = %1").arg(XrayEnergy::shown(energy)),
            QStringLiteral("# X-NUM %1").arg(width), QStringLiteral("# Y-NUM %1").arg(height)};
}

} // namespace

StackMaps::Choice StackMaps::all()
{
    return [](const QList<double>& energies, QList<int>& chosen, QString&) {
        chosen.clear();
        for (int k = 0; k < energies.size(); ++k)
            chosen.append(k);
        return true;
    };
}

StackMaps::Choice StackMaps::nearest(const QList<double>& wanted)
{
    return [wanted](const QList<double>& energies, QList<int>& chosen, QString& error) {
        return EnergyList::pick(energies, wanted, chosen, error);
    };
}

StackMaps::Choice StackMaps::none()
{
    return [](const QList<double>&, QList<int>& chosen, QString&) {
        chosen.clear();
        return true;
    };
}

StackMaps::Choice StackMaps::without(const Choice& choice, const QList<double>& dropped)
{
    if (dropped.isEmpty())
        return choice;
    // The dropped energies are resolved to indices against the whole stack, then removed by value,
    // so the rest keep their order: 0, 1, 2, 3 without the frame 2 leaves 0, 1, 3. Either lookup
    // failing refuses the stack.
    return [choice, dropped](const QList<double>& energies, QList<int>& chosen, QString& error) {
        QList<int> left;
        if (!choice(energies, chosen, error) || !EnergyList::pick(energies, dropped, left, error))
            return false;
        for (int k : std::as_const(left))
            chosen.removeAll(k);
        return true;
    };
}

namespace {

// The frames choose picks, each into a map of its own, read by readInto.
using ReadInto = std::function<bool(const StackReader::FrameTargets& targets, StackResult& result,
                                    QString& error)>;

bool readMaps(const ReadInto& readInto, const StackMaps::Choice& choose, StackMaps::Frames& frames,
              QString& error)
{
    // Filled apart from the caller's frames, which are replaced only after everything has
    // succeeded.
    StackMaps::Frames read;
    const StackReader::FrameTargets targets = [&](const ImageStack& shape,
                                                  std::vector<double*>& buffers, QString& why) {
        if (!choose(shape.energies, read.indices, why))
            return false;
        for (int k : std::as_const(read.indices)) {
            // A buffer already set means the index came before. It has to be refused, as one frame
            // can fill only one map. The message counts from 1, so index 4 is named as frame 5.
            if (k < 0 || k >= shape.count() || buffers[size_t(k)] != nullptr) {
                why = StackMaps::tr("Frame %1 of the stack is chosen twice or does not exist.")
                          .arg(k + 1);
                return false;
            }
            auto map = std::make_unique<A2DData>();
            // Thrown out of memory, the reader refuses the stack with its message.
            StackReader::allocate(map->mu, size_t(shape.frameSize()));
            // The pointer stays good when read.maps grows, because only the unique_ptr moves and
            // not the map. mu must not be resized until the reader has filled it.
            buffers[size_t(k)] = map->mu.data();
            read.maps.push_back(std::move(map));
        }
        return true;
    };
    if (!readInto(targets, read.stack, error))
        return false;
    const ImageStack& s = read.stack.stack;
    for (int j = 0; j < read.indices.size(); ++j) {
        A2DData& map = *read.maps[size_t(j)];
        // Maps follow the order chosen, energies the order of the stack: with indices 5, 2 the
        // first map gets the energy of frame 5.
        const double e = s.energies.at(read.indices.at(j));
        map.width = s.width;
        // A band's map holds its rows; its header names the whole image.
        map.height = read.stack.bandRows;
        map.headerLines = headerOf(e, s.width, s.height);
        map.headerEnergy = e;
    }
    frames = std::move(read);
    return true;
}

} // namespace

bool StackMaps::read(const StackRequest& request, const Choice& choose, Frames& frames,
                     QString& error)
{
    return readMaps(
        [&request](const StackReader::FrameTargets& targets, StackResult& result, QString& why) {
            return StackReader::read(request, targets, result, why);
        },
        choose, frames, error);
}

bool StackMaps::read(StackReader::Bands& stack, int firstRow, int rows, const Choice& choose,
                     Frames& frames, QString& error)
{
    return readMaps([&](const StackReader::FrameTargets& targets, StackResult& result,
                        QString& why) { return stack.read(firstRow, rows, targets, result, why); },
                    choose, frames, error);
}

// The two must be different maps, since to is cleared before anything is moved. Clearing from at
// the end also resets what was only copied, such as its size and header.
void StackMaps::moveMap(A2DData& from, A2DData& to)
{
    to.clear();
    to.mu = std::move(from.mu);
    to.x = std::move(from.x);
    to.y = std::move(from.y);
    to.width = from.width;
    to.height = from.height;
    to.headerLines = from.headerLines;
    to.headerEnergy = from.headerEnergy;
    to.columnMapped = false;
    from.clear();
}
