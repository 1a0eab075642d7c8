#include "selectors/axafsfileselect.h"

#include "calc/subtractedmu.h"
#include "plot/chcoord.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/drawtext.h"

#include <QDebug>
#include <QFileDialog>
#include <QLineEdit>
#include <QStylePainter>

#include <cmath>

namespace {
const QColor LimitColor(255, 200, 200);
const QColor EdgeColor(255, 0, 0);
const QColor PreEdgeColor(0, 200, 0);
const QColor PostEdgeColor(0, 0, 200);
const double RangeWiden = 0.05;   // of the data span, at both ends
const double TextGap = 0.15;      // of a text row, between the plot-area top and the text
const int EdgeJumpWidthUnits = 3; // of the left margin
// The text formats of spectra the readers take, as XAFS programs name them.
const char* const SpectrumPatterns =
    "*.dat *.xmu *.mu *.e *.xdi *.txt *.nor *.chi *.csv *.asc *.xas *.spe";

int px(double v)
{
    return ChCoord::truncPixel(v);
}
} // namespace

AXafsFileSelect::AXafsFileSelect(QWidget* parent)
    : AFileSelect(parent, 0)
{
    // Connected first, so the spectrum is loaded before anyone else hears of the file.
    connect(this, &AXafsFileSelect::newFilePath, this, &AXafsFileSelect::newFile);
    fileDialog()->setNameFilters(spectrumFilters());
}

QStringList AXafsFileSelect::spectrumFilters()
{
    return {tr("XAFS spectra") + QStringLiteral(" (%1)").arg(QLatin1String(SpectrumPatterns)),
            tr("All files") + QStringLiteral(" (*)")};
}

void AXafsFileSelect::unload()
{
    // The limits and the shift are the panel's settings, not the file's.
    const AMutE kept = *this;
    static_cast<AMutE&>(*this) = AMutE();
    preEdgeEnd = kept.preEdgeEnd;
    edgeEnergy = kept.edgeEnergy;
    postEdgeStart = kept.postEdgeStart;
    energyShift = kept.energyShift;
}

void AXafsFileSelect::setDisplay(DispABase* dab)
{
    // The QPointer is null once the old panel has been destroyed, and then there is nothing to
    // disconnect.
    if (m_display != nullptr)
        disconnect(m_display, nullptr, this, nullptr);
    m_display = dab;
    if (dab != nullptr) {
        connect(dab, &DispABase::draw, this, &AXafsFileSelect::draw);
        connect(dab, &DispABase::mPressed, this, &AXafsFileSelect::mPressed);
        connect(dab, &DispABase::mReleased, this, &AXafsFileSelect::mReleased);
        connect(dab, &DispABase::mDragging, this, &AXafsFileSelect::mDragging);
    }
    // Runs for a null dab too, so detaching a panel leaves the dE field visible.
    showDE(true);
    // Attaching again must not make one edit of dE count twice.
    connect(this, &AXafsFileSelect::newDE, this, &AXafsFileSelect::setNewDE, Qt::UniqueConnection);
}

DispABase* AXafsFileSelect::display() const
{
    return m_display;
}

bool AXafsFileSelect::subtractedMuAt(double e, double* out) const
{
    return ::subtractedMuAt(*this, e, m_subtractPost, out);
}

void AXafsFileSelect::newFile(const QString& path)
{
    // "Clear": the selector holds no spectrum any more.
    if (path.isEmpty()) {
        unload();
        return;
    }
    // A file that cannot be read leaves the previous spectrum in place, and the row shows it.
    const bool read = readReference(path);
    for (const QString& note : std::as_const(readNotes))
        emit newMessage(note);
    if (!read) {
        emit newMessage(readError);
        setShownPath(filePath);
        return;
    }
    if (m_display != nullptr)
        m_display->clearScale();
    emit foundNewEdge(findEdge());
}

void AXafsFileSelect::setNewDE()
{
    energyShift = ui().dE->text().toDouble();
    qDebug().noquote() << "set new de";
    if (valid) {
        qDebug().noquote() << "bb";
        emit updated();
    }
}

void AXafsFileSelect::draw(QStylePainter* p)
{
    if (m_display == nullptr)
        return;
    DispArea* area = m_display->area();
    ChCoord* cc = area->coord();
    cc->applyMargins();
    m_display->setXYTitle(tr("Eng.[eV]"), tr("μt"));

    const double w = std::abs(cc->sx1 - cc->sx0);
    const double h = std::abs(cc->sy1 - cc->sy0);
    p->fillRect(QRect(QPoint(0, 0), QPoint(px(w) - 1, px(h) - 1)), Qt::white);
    if (points.isEmpty()) {
        cc->showTitles = false;
        return;
    }

    const double de = (energyMax - energyMin) * RangeWiden;
    const double dmu = (muMax - muMin) * RangeWiden;
    const double muLow = muMin - dmu;
    const double muHigh = muMax + dmu;
    m_display->initScale(energyMin - de, muLow, energyMax + de, muHigh);

    const int yLow = px(cc->toScreenY(muLow));
    const int yHigh = px(cc->toScreenY(muHigh));
    auto vertical = [&](double e, const QColor& colour) {
        const int x = px(cc->toScreenX(e));
        p->setPen(colour);
        p->drawLine(x, yLow, x, yHigh);
    };
    vertical(preEdgeEnd, LimitColor);
    vertical(postEdgeStart, LimitColor);
    vertical(edgeEnergy, EdgeColor);

    // One polyline through the points' shifted energies, with y from f(i, shifted energy).
    auto curve = [&](const QColor& colour, auto f) {
        p->setPen(colour);
        for (int i = 1; i < points.size(); ++i) {
            const double e0 = points.at(i - 1).energy - energyShift;
            const double e1 = points.at(i).energy - energyShift;
            p->drawLine(px(cc->toScreenX(e0)), px(cc->toScreenY(f(i - 1, e0))),
                        px(cc->toScreenX(e1)), px(cc->toScreenY(f(i, e1))));
        }
    };
    curve(Qt::black, [this](int i, double) { return points.at(i).mu; });
    curve(PreEdgeColor, [this](int, double e) { return preEdge(e); });
    curve(PostEdgeColor, [this](int, double e) { return postEdge(e); });

    area->drawFrame(p, true);

    const int margin = px(cc->leftMargin * w);
    const int row = std::abs(cc->textRow());
    const QRectF box(px(cc->px1) - EdgeJumpWidthUnits * margin, px(cc->py1) + px(TextGap * row),
                     EdgeJumpWidthUnits * margin, px(cc->textFill * row));
    p->setPen(Qt::black);
    DrawText dt;
    dt.drawText(p, box, QFont(), Qt::AlignLeft | Qt::AlignVCenter, 1,
                tr("Edge Jump : %1").arg(edgeJump(), 0, 'g', -1), -1);
}

void AXafsFileSelect::mPressed(MouseC*) {}

void AXafsFileSelect::mDragging(MouseC*) {}

void AXafsFileSelect::mReleased(MouseC*) {}
