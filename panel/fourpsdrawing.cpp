// The painting of the analysis panel's graphs and maps, and their mouse read-outs.
#include "panel/fourps.h"

#include "plot/chcoord.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"

#include <QStylePainter>

#include <cmath>

namespace {

// Fills the whole window of an area white.
void fillWindow(QStylePainter* p, const ChCoord* cc)
{
    const int w = ChCoord::truncPixel(std::abs(cc->sx1 - cc->sx0));
    const int h = ChCoord::truncPixel(std::abs(cc->sy1 - cc->sy0));
    p->fillRect(0, 0, w, h, Qt::white);
}

} // namespace

void FourPs::draw(Displays::DispId id, DispABase* dab, QStylePainter* p)
{
    switch (id) {
    case Displays::Muts:
    case Displays::LCFvs4PS:
    case Displays::HistA:
    case Displays::HistDMut:
    case Displays::DMutVOrA: {
        ChCoord* cc = dab->area()->coord();
        fillWindow(p, cc);
        cc->showTitles = false;
        break;
    }
    default:
        break;
    }
}

void FourPs::drawMap(QStylePainter* p)
{
    fillWindow(p, resultMap->area()->coord());
}

void FourPs::drawDMap(QStylePainter* p)
{
    fillWindow(p, dataMap->area()->coord());
}

void FourPs::receiveNowPosInMap(double, double) {}

void FourPs::receiveNowPosInDMap(double, double) {}

void FourPs::mPressedInAllMut(MouseC*) {}

void FourPs::dClickedInMap(MouseC*) {}

void FourPs::autoMapRange(bool) {}
