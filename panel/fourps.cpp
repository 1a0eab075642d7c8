/*
 * Builds the analysis panel and keeps its fields, spectra, maps and graphs in step. Signals from
 * the widgets end in a few funnels: setEdge() refits the spectra and refreshes the absorbance
 * columns, and calcBoth() updates the histogram ranges, takes the fields into the analysis and
 * runs the map, target and linear-combination calculations in that order. calcHeld suppresses
 * calcBoth() while several changes are made, and whoever sets it must start the one calculation
 * afterwards. Several lists are tied together by position (spectra and displays, mapButtons and
 * recordBoxes, SelectedFs and dispSpectra), so their orders must change together.
 */
#include "panel/fourps.h"

#include "calc/maphistogram.h"
#include "calc/maprange.h"
#include "calc/neqfit.h"
#include "data/aepoint.h"
#include "data/amute.h"
#include "data/takeitem.h"
#include "panel/panelalignment.h"
#include "panel/panelregion.h"
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "plot/histgram.h"
#include "plot/markline.h"
#include "plot/marklines.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"
#include "widgets/busycursor.h"
#include "widgets/fieldwidth.h"
#include "widgets/numberfield.h"
#include "widgets/screenfit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStylePainter>

#include <initializer_list>
#include <iterator>
#include <limits>

namespace {

// Columns of the energy-point table.
enum Column {
    // Grid columns of the table. From UseColumn on they have to follow the order of the cells that
    // buildTable() puts into a row, since it places them by counting.
    NumberColumn = 0,
    UseColumn = 1,
    VPointColumn = 2,
    LcfColumn = 3,
    EnergyColumn = 4,
    FirstMutColumn = 5, // "Ref.1" … "Ref.4", then the target
    TargetColumn = 9,
    FileColumn = 10,
    ShowColumn = 11,
    ShiftXColumn = 12, // the shift of the map, for "Aligned"
    ShiftYColumn = 13,
};
// Rows 0 and 1 hold the two-line headings.
const int FirstPointRow = 2;

void showNumber(QLineEdit* edit, double v)
{
    // The cursor goes to the front so that a field too narrow for the number shows its leading
    // digits, not its last ones.
    edit->setText(AnalysisSession::shown(v));
    edit->setCursorPosition(0);
}

// The absorbance of spectrum s at energy e into edit, or an empty edit when s has none there.
void showSubtractedMu(QLineEdit* edit, const AXafsFileSelect* s, double e)
{
    double v = 0.0;
    if (s->subtractedMuAt(e, &v))
        showNumber(edit, v);
    else
        edit->clear();
}

// Shows window w, or brings it to the front when it is open already.
void showRaised(QWidget* w)
{
    // show() alone would leave a minimized window minimized.
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

// The order of the steps matters: the reference rows come before the target, the points before the
// table, the alignment and the marker lines, and the connections to takeEdits() last, when every
// default is in place.
FourPs::FourPs(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    lcfSpectrum = nullptr;
    lcfColor = 0;
    // No target result exists before the first target calculation.
    lastResult.a = std::numeric_limits<double>::quiet_NaN();
    lastResult.valence = std::numeric_limits<double>::quiet_NaN();

    buildRefRows();
    // Follows the references that buildRefRows() has appended, which gives the target the index
    // TargetIndex and the matching display.
    spectra.append(TargetFile);

    DispFSelect->setMultiFile(true);
    DispFSelect->setMode(DispFSelect->mode());
    multiEnergyEdit = new QLineEdit();
    multiEnergyEdit->setToolTip(
        tr("Energies of all points at once, separated by spaces or commas; Return puts them in"));
    multiFileSelect = new AFileSelect();
    multiFileSelect->setMultiFile(true);
    multiFileSelect->setMode(multiFileSelect->mode());

    displays = new Displays();
    connect(ShowDAB, &QPushButton::clicked, displays, [this] { showRaised(displays); });
    connect(displays, &Displays::draw, this, &FourPs::draw);
    DispABase* scatter = displays->disp(Displays::LCFvs4PS);
    // In this scatter graph a double click drops the collected points, and a release moves on to
    // the next colour.
    connect(scatter, &DispABase::mDClicked, this, &FourPs::clearLCFvs4PS);
    connect(scatter, &DispABase::mReleased, this, &FourPs::newColorLCFvs4PS);

    // Ref1 … Ref4 and Target are the ids 0 … 4, in the order of spectra.
    for (int i = 0; i < SpectrumCount; ++i)
        spectra.at(i)->setDisplay(displays->disp(static_cast<Displays::DispId>(i)));

    // Connected only after buildRefRows() has set the default uses, so those do not start a
    // calculation.
    connect(&refFiles, &RefFiles::changedUse, this, &FourPs::calcBoth);

    resultMap = new DispMBase();
    resultMap->title()->setText(tr("Result Map"));
    resultMap->setWindowTitle(tr("zela – Result Map"));
    resultMap->resize(ScreenFit::fitted(resultMap, resultMap->size()));
    connect(ShowMap, &QPushButton::clicked, resultMap, [this] {
        resultMap->fitToCells(regionPart->mapCells(resultMap));
        showRaised(resultMap);
    });
    connect(resultMap, &DispMBase::draw, this, &FourPs::drawMap);
    connect(resultMap, &DispMBase::nowPos, this, &FourPs::receiveNowPosInMap);
    connect(resultMap, &DispMBase::mDClicked, this, &FourPs::dClickedInMap);

    dataMap = new DispMBase();
    dataMap->title()->setText(tr("Data Map"));
    dataMap->setWindowTitle(tr("zela – Data Map"));
    dataMap->resize(ScreenFit::fitted(dataMap, dataMap->size()));
    connect(ShowDMap, &QPushButton::clicked, dataMap, [this] {
        dataMap->fitToCells(regionPart->mapCells(dataMap));
        showRaised(dataMap);
    });
    connect(dataMap, &DispMBase::draw, this, &FourPs::drawDMap);
    connect(dataMap, &DispMBase::nowPos, this, &FourPs::receiveNowPosInDMap);

    connect(MapWGrid, &QCheckBox::toggled, this, &FourPs::updateMaps);

    // A map's position in this list is its number: selectedMap() returns the index, and
    // isRecorded() looks the same index up in recordBoxes. A new map therefore needs the same
    // place in both lists and in ResultMap's numbering, part of which the assertion below checks.
    mapButtons = {MapRatio1, MapRatio2,   MapRatio3,  MapRatio4,       MapDMut1, MapDMut2,
                  MapDMut3,  MapDMut4,    MapMut0,    MapC1,           MapC2,    MapValence,
                  MapAmount, MapResidual, MapRFactor, MapValenceSigma, MapE50,
                  MapEdgeJump, MapEdgePosition, MapWhiteLine, MapWhiteLineSigma};
    recordBoxes = {RecRatio1, RecRatio2,   RecRatio3,  RecRatio4,       RecDMut1, RecDMut2,
                   RecDMut3,  RecDMut4,    RecMut0,    RecC1,           RecC2,    RecValence,
                   RecAmount, RecResidual, RecRFactor, RecValenceSigma, RecE50,
                   RecEdgeJump, RecEdgePosition, RecWhiteLine, RecWhiteLineSigma};
    static_assert(ResultMap::ResidualMap == ResultMap::ValueCount &&
                      ResultMap::E50Map == ResultMap::MapCount - 1 &&
                      ResultMap::EdgeJumpMap == ResultMap::MapCount &&
                      ResultMap::WhiteLineSigmaMap == MapCount - 1,
                  "the quality maps follow the result list, the spectra's maps those");
    histRatioBoxes = {HgRatio1, HgRatio2, HgRatio3, HgRatio4};
    histDMutBoxes = {HgdMut1, HgdMut2, HgdMut3, HgdMut4};
    // Parented to the panel, so the group goes with it.
    mapGroup = new QButtonGroup(this);
    mapGroup->setExclusive(true);
    // The order within the group is free, as it only makes the buttons exclude each other across
    // their different rows.
    for (QRadioButton* b : {MapValence, MapAmount, MapRatio1, MapRatio2, MapRatio3, MapRatio4,
                            MapDMut1, MapDMut2, MapDMut3, MapDMut4, MapMut0, MapC1, MapC2,
                            MapResidual, MapRFactor, MapValenceSigma, MapE50, MapEdgeJump,
                            MapEdgePosition, MapWhiteLine, MapWhiteLineSigma})
        mapGroup->addButton(b);
    // A change of choice toggles two buttons, one off and one on; reacting to the second alone
    // handles it once.
    connect(mapGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            selectedNewMap();
    });

    SaveFSelect->setMode(1);
    connect(WriteB, &QPushButton::clicked, this, &FourPs::calcAndWrite);
    connect(TypeNonEquiv, &QRadioButton::toggled, this, &FourPs::calcBoth);
    // The LCF map's choices are inputs of the map.
    connect(TypeLcfMap, &QRadioButton::toggled, this, &FourPs::calcBoth);
    connect(LcfConstraint, qOverload<int>(&QComboBox::currentIndexChanged), this, &FourPs::calcBoth);
    connect(LcfConstant, &QCheckBox::toggled, this, &FourPs::calcBoth);
    connect(FitShiftB, &QPushButton::clicked, this, &FourPs::fitEnergyShift);
    connect(NonEquivBGLinear, &QRadioButton::toggled, this, &FourPs::calcBoth);

    buildPoints();
    buildTable();
    // Takes the list of points, so buildPoints() must have filled it.
    alignment = new PanelAlignment(this, ePoints, {AlignB, AlignedCB, AlignArea});
    alignment->threads = [this] {
        return threadCount;
    };
    // Asked each time rather than stored, because points of a stack may come and go after the
    // panel is built.
    alignment->imageRows = [this] {
        return !stackPoints.isEmpty();
    };
    connect(alignment, &PanelAlignment::message, this, &FourPs::showMessage);
    connect(alignment, &PanelAlignment::changed, this, [this] {
        calcBoth();
        updateDMap();
    });
    buildClusters();

    // Defaults go into the widgets before takeEdits() is connected, so they do not count as edits.
    const AnalysisSession first = AnalysisSession::windowDefaults();
    for (int i = 0; i < PointCount; ++i) {
        const AnalysisSession::Point& p = first.points.at(i);
        ePoints.at(i)->VPointCB->setChecked(p.vPoint);
        if (!p.energy.isEmpty())
            showNumber(ePoints.at(i)->Energy, p.energy.toDouble());
    }
    for (QLineEdit* bins : {HgABoxes, HgTBoxes})
        bins->setText(first.valenceHistogram.bins);

    connect(multiEnergyEdit, &QLineEdit::editingFinished, this, &FourPs::newMultiEnergys);

    // Called once by hand, because the fields' signals report only later edits.
    setEdge();
    connect(PreEEndDE, &QLineEdit::editingFinished, this, &FourPs::setEdge);
    connect(EdgeE, &QLineEdit::editingFinished, this, &FourPs::setEdge);
    NumberField::guard(EdgeE);
    connect(PostEStartDE, &QLineEdit::editingFinished, this, &FourPs::setEdge);

    for (AXafsFileSelect* s : std::as_const(spectra)) {
        connect(s, &AXafsFileSelect::newDir, this, &FourPs::receiveNewDir);
        connect(s, &AXafsFileSelect::newFilePath, this, &FourPs::receiveNewFile);
        connect(s, &AXafsFileSelect::newMessage, this, &FourPs::showMessage);
        // A new energy shift moves the spectrum: its curves, its column and the results follow.
        connect(s, &AXafsFileSelect::updated, this, &FourPs::refreshAndCalculate);
        connect(s, &AXafsFileSelect::updated, displays, qOverload<>(&QWidget::update));
        connect(s->fileDialog(), &QFileDialog::filterSelected, this, &FourPs::shareSpectrumFilter);
    }

    connect(DispFSelect, &AFileSelect::newDir, this, &FourPs::receiveNewDir);
    connect(DispFSelect, &AFileSelect::newFilePaths, this, &FourPs::receiveNewDispFiles);
    connect(multiFileSelect, &AFileSelect::newDir, this, &FourPs::receiveNewDir);
    connect(multiFileSelect, &AFileSelect::newFilePaths, this, &FourPs::receiveNewPaths);

    // toggled reports changes only, so the state the buttons start in is passed on here.
    changedSubBGTypeForRef(SubPostEforRef->isChecked());
    changedSubBGTypeForTarget(SubPostEforTarget->isChecked());

    connect(CalcTargetB, &QPushButton::clicked, this, [this] {
        const BusyCursor busy;
        calcTarget();
    });
    connect(CalcMapB, &QPushButton::clicked, this, [this] {
        const BusyCursor busy;
        calcMap();
    });
    connect(SubPostEforRef, &QRadioButton::toggled, this, &FourPs::changedSubBGTypeForRef);
    connect(SubPostEforTarget, &QRadioButton::toggled, this, &FourPs::changedSubBGTypeForTarget);

    normGroup = new QButtonGroup(this);
    for (QRadioButton* b : {NNone, NBySubPre, NByEJ, NBy2Vics})
        normGroup->addButton(b);
    connect(normGroup, &QButtonGroup::buttonToggled, displays, qOverload<>(&QWidget::update));
    // Another normalization changes the height of the curves, so the old scale of this graph no
    // longer fits them.
    connect(normGroup, &QButtonGroup::buttonToggled, displays->disp(Displays::Muts),
            &DispABase::clearScale);

    connect(SelectedFs, &QComboBox::currentIndexChanged, displays, qOverload<>(&QWidget::update));
    connect(RemoveAFile, &QPushButton::clicked, this, &FourPs::removeAFile);
    connect(LCFB, &QPushButton::clicked, this, [this] {
        const BusyCursor busy;
        lcf();
    });

    CConds->setVisible(DispCondsB->isChecked());
    connect(DispCondsB, &QCheckBox::toggled, this, &FourPs::dispCalcConditions);

    connect(displays->disp(Displays::Muts), &DispABase::mPressed, this, &FourPs::mPressedInAllMut);

    // "Exact 4 points" stays visible but cannot be chosen.
    CConds3->setEnabled(false);

    buildMarkLines();
    buildStackActions();
    buildStackFit();
    buildRegion();

    // One choice across both rows (the buttons of each row would only exclude each other).
    // Each button's id is the map it counts.
    otherHistGroup = new QButtonGroup(this);
    // With the map number as id, checkedId() can be passed straight to MapHistogram::of().
    otherHistGroup->addButton(HgMut0, NeqMut0);
    otherHistGroup->addButton(HgC1, NeqC1);
    otherHistGroup->addButton(HgC2, NeqC2);
    otherHistGroup->addButton(HgResidual, ResultMap::ResidualMap);
    otherHistGroup->addButton(HgRFactor, ResultMap::RFactorMap);
    otherHistGroup->addButton(HgValenceSigma, ResultMap::ValenceSigmaMap);
    otherHistGroup->addButton(HgE50, ResultMap::E50Map);
    otherHistGroup->addButton(HgEdgeJump, ResultMap::EdgeJumpMap);
    otherHistGroup->addButton(HgEdgePosition, ResultMap::EdgePositionMap);
    otherHistGroup->addButton(HgWhiteLine, ResultMap::WhiteLineMap);
    otherHistGroup->addButton(HgWhiteLineSigma, ResultMap::WhiteLineSigmaMap);
    // As with the map buttons, the button going off is ignored. The call after this connection
    // sets the title for the initial choice.
    connect(otherHistGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            chosenHistogramChanged();
    });
    chosenHistogramChanged();
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             HgValence, HgRatio1, HgRatio2, HgRatio3, HgRatio4, HgAmount, HgdMut1, HgdMut2, HgdMut3,
             HgdMut4, HgMut0, HgC1, HgC2, HgResidual, HgRFactor, HgValenceSigma, HgE50,
             HgEdgeJump, HgEdgePosition, HgWhiteLine, HgWhiteLineSigma})
        connect(b, &QAbstractButton::toggled, displays, qOverload<>(&QWidget::update));

    // The mask is an input of the map: a change calculates, an unchanged field does not.
    connect(MaskCB, &QCheckBox::toggled, this, &FourPs::calcBoth);
    for (QLineEdit* e : {MaskAmountBelow, MaskRFactorAbove}) {
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // editingFinished also comes when the field is merely left. The modified flag is set
            // by typing and cleared by setText(), so it tells a real edit from that.
            if (!e->isModified())
                return;
            e->setModified(false);
            calcBoth();
        });
    }

    receiveNewDir(QDir::currentPath());

    // Read-outs that show their numbers whole, in any language's font.
    FieldWidth::fitNumbers(TargetDMut);

    mapWorker = new MapWorker(this);
    // Queued, so takeWorkerMap() runs from the panel's event loop and not inside the worker's
    // emit.
    connect(mapWorker, &MapWorker::finished, this, &FourPs::takeWorkerMap,
            Qt::QueuedConnection);

    // The snapshot of an untouched panel has to be taken after all defaults are set, and before
    // the first edit can be recorded.
    defaults = session();
    // The edit state starts with the shown analysis on both sides, so nothing counts as changed
    // yet.
    edited.reset(shownAnalysis(), shownAnalysis());
    // Every field, box and choice writes into the analysis as it is edited.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::editingFinished, this, &FourPs::takeEdits);
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        connect(b, &QAbstractButton::toggled, this, &FourPs::takeEdits);
    for (QComboBox* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::currentIndexChanged, this, &FourPs::takeEdits);
    for (AFileSelect* f : findChildren<AFileSelect*>())
        connect(f, &AFileSelect::newFilePath, this, &FourPs::takeEdits);
}

FourPs::~FourPs()
{
    // Its job is done or dropped before anything it would report to goes.
    delete mapWorker;
    // The graph window outlives the panel; its areas must not keep the panel's marker lines.
    for (DispABase* d : displays->panels()) {
        DispArea* a = d->area();
        if (a->markLines == mutLines || a->markLines == refLines)
            a->markLines = nullptr;
    }
    qDeleteAll(dispSpectra);
    delete lcfSpectrum;
    // The points' widgets sit in the table; the points themselves have no parent.
    qDeleteAll(ePoints);
}

void FourPs::buildRefRows()
{
    for (int i = 0; i < RefCount; ++i) {
        auto* row = new ARefFile();
        RefFileLayout->addWidget(row);
        row->ui().RefName->setText(tr("Ref %1").arg(i + 1));
        refFiles.refs.append(row);
        // Signals are passed on to refFiles, so the panel listens in one place for all four rows.
        connect(row, &ARefFile::changedUse, &refFiles, &RefFiles::changedUse);
        connect(row, &ARefFile::selectedFile, &refFiles, &RefFiles::selectedFile);
        spectra.append(row->ui().XafsFS);
        const AnalysisSession::Reference given = AnalysisSession::windowDefaults().references.at(i);
        row->setUse(given.used);
        showNumber(row->ui().Valence, given.valence.toDouble());
        connect(row, &ARefFile::foundNewEdge, this, &FourPs::noticedNewEdge);
        // Only the results depend on the valence; leaving the field unchanged changes nothing.
        QLineEdit* valence = row->ui().Valence;
        // Programmatic setText() does not emit editingFinished, so filling in a valence from code
        // does not calculate by itself.
        connect(valence, &QLineEdit::editingFinished, this, [this, valence] {
            if (!valence->isModified())
                return;
            valence->setModified(false);
            calcBoth();
        });
    }
}

void FourPs::buildPoints()
{
    for (int j = 0; j < PointCount; ++j) {
        auto* p = new AEPoint();
        connect(p, &AEPoint::newDir, this, &FourPs::receiveNewDir);
        connect(p, &AEPoint::newEnergy, this, &FourPs::receiveNewEnergy);
        NumberField::guard(p->Energy);
        connect(p, &AEPoint::changedCB, this, &FourPs::calcBoth);
        connect(p, &AEPoint::newMessage, this, &FourPs::showMessage);
        // After the point's own handling of the path: an empty one is its "Clear".
        connect(p->FileSelect, &AFileSelect::newFilePath, this, [this, p](const QString& path) {
            if (path.isEmpty())
                mapCleared(p);
        });
        // The first four points start in use, the rest switched off.
        p->UseCB->setChecked(j < 4);
        ePoints.append(p);
    }
}

void FourPs::buildTable()
{
    struct Header
    {
        // Headings of one line span both header rows; the others are split into a word in row 0
        // and its continuation or unit in row 1.
        int row, column, rowSpan;
        // QT_TR_NOOP only marks the text for the translation tools. The translation itself happens
        // in the tr() call when the label is made.
        const char* text;
        Qt::Alignment align;
    };
    const Qt::Alignment c = Qt::AlignCenter;
    const Header headers[] = {
        {0, NumberColumn, 2, QT_TR_NOOP("No."), c},
        {0, UseColumn, 2, QT_TR_NOOP("Use"), c},
        {0, VPointColumn, 1, QT_TR_NOOP("V"), c},
        {1, VPointColumn, 1, QT_TR_NOOP("point"), c},
        {0, LcfColumn, 1, QT_TR_NOOP("LCF"), c},
        {1, LcfColumn, 1, QT_TR_NOOP("F.P."), c},
        {0, EnergyColumn, 1, QT_TR_NOOP("Eng."), c},
        {1, EnergyColumn, 1, QT_TR_NOOP("[eV]"), c},
        {1, FirstMutColumn, 1, QT_TR_NOOP("Ref.1"), c},
        {1, FirstMutColumn + 1, 1, QT_TR_NOOP("Ref.2"), c},
        {1, FirstMutColumn + 2, 1, QT_TR_NOOP("Ref.3"), c},
        {1, FirstMutColumn + 3, 1, QT_TR_NOOP("Ref.4"), c},
        {1, TargetColumn, 1, QT_TR_NOOP("Target"), c},
        {0, FileColumn, 2, QT_TR_NOOP("Select 2D Map Data"), Qt::AlignLeft | Qt::AlignVCenter},
        {0, ShowColumn, 1, QT_TR_NOOP("Show"), c},
        {1, ShowColumn, 1, QT_TR_NOOP("Map"), c},
        {0, ShiftXColumn, 1, QT_TR_NOOP("dx"), c},
        {1, ShiftXColumn, 1, QT_TR_NOOP("[px]"), c},
        {0, ShiftYColumn, 1, QT_TR_NOOP("dy"), c},
        {1, ShiftYColumn, 1, QT_TR_NOOP("[px]"), c},
    };
    auto addLabel = [this](int row, int column, int rowSpan, const QString& text,
                           Qt::Alignment align) {
        auto* l = new QLabel(text);
        l->setAlignment(align);
        CLayout->addWidget(l, row, column, rowSpan, 1);
    };
    for (const Header& h : headers)
        addLabel(h.row, h.column, h.rowSpan, tr(h.text), h.align);
    // Columns 5 to 9 get their common upper line here; their own names stand in row 1 of the list
    // above.
    for (int column = FirstMutColumn; column <= TargetColumn; ++column)
        addLabel(0, column, 1, tr("μt"), c);

    showMapGroup = new QButtonGroup(this);
    showMapGroup->setExclusive(true);
    for (int i = 0; i < PointCount; ++i) {
        AEPoint* p = ePoints.at(i);
        const int row = FirstPointRow + i;
        // Padded to two characters, so that 1 to 9 line up with 10 and above.
        auto* number = new QLabel(QStringLiteral("%1").arg(i + 1, 2));
        CLayout->addWidget(number, row, NumberColumn, Qt::AlignCenter);
        // Listed in column order: use, V point and LCF boxes, energy, the four reference columns,
        // target, file, show button and the two shifts. Cell k goes to column UseColumn + k, so
        // the energy at k = 3 lands in column 4 and the last shift at k = 12 in column 13.
        QList<QWidget*> cells = {p->UseCB, p->VPointCB, p->LCFCB, p->Energy};
        for (QLineEdit* e : std::as_const(p->muEdits))
            cells.append(e);
        for (QLineEdit* e : std::as_const(p->muEdits))
            FieldWidth::fitNumbers(e);
        FieldWidth::fitNumbers(p->MutT);
        cells << p->MutT << p->FileSelect << p->ShowMapB << p->ShiftX << p->ShiftY;
        for (int k = 0; k < cells.size(); ++k) {
            // Out of the point's own row layout first, so the table is their only layout.
            p->layout()->removeWidget(cells.at(k));
            CLayout->addWidget(cells.at(k), row, UseColumn + k, Qt::AlignCenter);
        }
        showMapGroup->addButton(p->ShowMapB);
        connect(p, &AEPoint::newData, this, &FourPs::updateDMap);
    }
    const int lastRow = FirstPointRow + PointCount;
    CLayout->addWidget(multiEnergyEdit, lastRow, EnergyColumn);
    CLayout->addWidget(multiFileSelect, lastRow, FileColumn);
    connect(showMapGroup, &QButtonGroup::buttonToggled, this, &FourPs::updateDMap);
    // One button has to be on from the start, as the exclusive group would otherwise show no point
    // until a click. Being connected already, it also refreshes the data map.
    ePoints.first()->ShowMapB->setChecked(true);

    // The target's histogram and those of the four references are bound to the same fields, so all
    // histograms of one kind share one range and number of bins and can be compared.
    auto bind = [this](Histgram* h, QLineEdit* from, QLineEdit* to, QLineEdit* bins,
                       QAbstractButton* autoButton) {
        h->fromEdit = from;
        h->toEdit = to;
        h->binsEdit = bins;
        h->autoButton = autoButton;
        return h;
    };
    histA = bind(new Histgram(this), HgAFrom, HgATo, HgABoxes, HgAAuto);
    histT = bind(new Histgram(this), HgTFrom, HgTTo, HgTBoxes, HgTAuto);
    for (int i = 0; i < RefCount; ++i) {
        refHistA.append(bind(new Histgram(this), HgAFrom, HgATo, HgABoxes, HgAAuto));
        refHistT.append(bind(new Histgram(this), HgTFrom, HgTTo, HgTBoxes, HgTAuto));
    }
}

void FourPs::buildMarkLines()
{
    auto addEdgeLines = [this](MarkLines* set) {
        // The edge must go in first: index 0 is the reference of the two lines that follow, whose
        // fields hold offsets from it. With the edge at 7120 and an offset of −20, that line
        // belongs at 7100.
        set->addLine(EdgeE, 0);
        for (QLineEdit* e : {PreEEndDE, PostEStartDE}) {
            MarkLine* l = set->addLine(e, 0);
            l->setRelative(true);
            l->setRefIndex(0);
        }
    };

    mutLines = new MarkLines(this);
    addEdgeLines(mutLines);
    // The points' energies get lines in this set alone; refLines carries just the edge and its two
    // limits.
    for (AEPoint* p : std::as_const(ePoints))
        mutLines->addLine(p->Energy, 0);
    displays->disp(Displays::Muts)->area()->markLines = mutLines;
    connect(mutLines, &MarkLines::moving, this, &FourPs::markerMoved);
    connect(mutLines, &MarkLines::newPos, this, &FourPs::markerReleased);

    refLines = new MarkLines(this);
    addEdgeLines(refLines);
    // One set serves three graphs, so a line dragged in one of them has moved in the others too.
    // That is why moving repaints the displays as a whole.
    for (Displays::DispId id : {Displays::Ref1, Displays::Ref2, Displays::Target})
        displays->disp(id)->area()->markLines = refLines;
    connect(refLines, &MarkLines::moving, displays, qOverload<>(&QWidget::update));
    connect(refLines, &MarkLines::moving, this, &FourPs::markerMoved);
    connect(refLines, &MarkLines::newPos, this, &FourPs::markerReleased);
}

void FourPs::markerMoved()
{
    // Many steps a second: the calculation over whole maps waits for the release.
    const QScopedValueRollback<bool> hold(calcHeld, true);
    // The background fits and the columns still follow each step of the drag; only the
    // calculations are held.
    setEdge();
}

void FourPs::markerReleased()
{
    refreshAndCalculate();
}

void FourPs::refreshAndCalculate()
{
    {
        // setEdge() asks for a calculation once per loaded reference; one is enough.
        const QScopedValueRollback<bool> hold(calcHeld, true);
        setEdge();
    }
    // The hold has put calcHeld back to its earlier value. If a caller further out holds
    // calculations as well, this call does nothing and the outer one has to calculate.
    calcBoth();
}

void FourPs::clearRefColumn(int n)
{
    for (AEPoint* p : std::as_const(ePoints)) {
        // Clears the rows that refreshRefColumn() fills, those with a positive energy.
        if (p->Energy->text().toDouble() > 0)
            p->muEdits.at(n)->clear();
    }
}

void FourPs::mapCleared(AEPoint* p)
{
    p->A2DData::clear();
    p->loaded = false;
    // The shift belonged to the map that is gone, so it goes before the data map and the results
    // are made anew.
    alignment->forgetShift(p);
    updateDMap();
    calcBoth();
}

void FourPs::shareSpectrumFilter(const QString& filter)
{
    for (AXafsFileSelect* s : std::as_const(spectra)) {
        // Dialogs already on this filter are left alone, among them the one that sent the signal.
        if (s->fileDialog()->selectedNameFilter() != filter)
            s->fileDialog()->selectNameFilter(filter);
    }
}

QList<QWidget*> FourPs::windows() const
{
    QList<QWidget*> all = {displays, resultMap, dataMap};
    // The panel is searched for windows below it but is not in the result itself, so
    // closeWindows() does not close the panel.
    const QList<const QWidget*> tops = {displays, resultMap, dataMap, this};
    // Popped-out panels and the dialogs live in windows of their own below these.
    for (const QWidget* top : tops) {
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (w->isWindow())
                all.append(w);
        }
    }
    return all;
}

void FourPs::closeWindows()
{
    for (QWidget* w : windows())
        w->close();
}

QStringList FourPs::messages() const
{
    return Message->said();
}

// ---- Slots ----

void FourPs::noticedNewEdge(double e)
{
    showNumber(EdgeE, e);
    // setText() does not emit editingFinished, so the new edge has to be applied by hand.
    setEdge();
}

// Gives each spectrum, including those that are only displayed, the current limits and refits its
// background, then refreshes the columns that depend on the fits. Refreshing a loaded reference
// also calls calcBoth(): with three loaded, one call asks for three calculations. Callers that
// want one or none set calcHeld around it.
void FourPs::setEdge()
{
    // The two other fields are offsets: an edge of 7120 with −20 and 30 gives limits of 7100 and
    // 7150. Text that is no number counts as 0, which puts a limit on the edge itself.
    const double e0 = EdgeE->text().toDouble();
    const double preEnd = e0 + PreEEndDE->text().toDouble();
    const double postStart = e0 + PostEStartDE->text().toDouble();
    auto apply = [&](AMutE* s) {
        s->preEdgeEnd = preEnd;
        s->edgeEnergy = e0;
        s->postEdgeStart = postStart;
        s->fitBackground();
    };
    for (AXafsFileSelect* s : std::as_const(spectra))
        apply(s);
    for (AMutE* s : std::as_const(dispSpectra))
        apply(s);
    // The target column depends on the refitted curves too; refreshed first, so that the
    // calculations the reference columns start read current target values.
    receiveNewTarget(QString());
    for (int n = 0; n < RefCount; ++n)
        receiveNewRef(n);
    displays->update();
}

void FourPs::updateMaps(bool)
{
    resultMap->update();
    dataMap->update();
}

void FourPs::dispCalcConditions(bool f)
{
    CConds->setVisible(f);
}

void FourPs::changedSubBGTypeForRef(bool f)
{
    // All references are switched before any column is refreshed, because each refresh may
    // calculate and would otherwise mix the two kinds of background.
    for (int n = 0; n < RefCount; ++n)
        spectra.at(n)->setSubtractPost(f);
    for (int n = 0; n < RefCount; ++n)
        receiveNewRef(n);
    calcBoth();
}

void FourPs::changedSubBGTypeForTarget(bool f)
{
    spectra.at(TargetIndex)->setSubtractPost(f);
    receiveNewTarget(QString());
    calcBoth();
}

void FourPs::removeAFile()
{
    if (dispSpectra.isEmpty())
        return;
    const int i = SelectedFs->currentIndex();
    // The index is −1 when nothing is selected.
    if (i < 0 || i >= dispSpectra.size())
        return;
    // The combo box and the list share their order, so both lose entry i. The spectrum is deleted
    // last, when neither of them holds it any more.
    AMutE* s = dispSpectra.takeAt(i);
    SelectedFs->removeItem(i);
    delete s;
}

// A folder chosen in one selector becomes the starting folder of the others.
void FourPs::receiveNewDir(const QString& dir)
{
    for (AEPoint* p : std::as_const(ePoints))
        p->FileSelect->setDir(dir);
    for (AXafsFileSelect* s : std::as_const(spectra))
        s->setDir(dir);
    DispFSelect->setDir(dir);
    multiFileSelect->setDir(dir);
}

void FourPs::receiveNewEnergy(double e)
{
    // Relies on sender(), so it fills the columns only when called by a point's signal; a direct
    // call just repaints. An energy of 0 or less leaves the point's old numbers standing.
    auto* p = qobject_cast<AEPoint*>(sender());
    if (p != nullptr && ePoints.contains(p) && e > 0) {
        for (int j = 0; j < RefCount; ++j)
            showSubtractedMu(p->muEdits.at(j), spectra.at(j), e);
        showSubtractedMu(p->MutT, spectra.at(TargetIndex), e);
    }
    displays->update();
}

void FourPs::receiveNewFile(const QString& fname)
{
    // The position in spectra says what was loaded: below RefCount a reference, TargetIndex the
    // target. A sender that is no spectrum selector gives −1 and leads to the calculation alone.
    const int i = spectra.indexOf(qobject_cast<AXafsFileSelect*>(sender()));
    // A cleared row leaves no numbers of its old spectrum behind.
    if (i >= 0 && i < RefCount && !spectra.at(i)->valid)
        clearRefColumn(i);
    else if (i >= 0 && i < RefCount)
        receiveNewRef(i);
    else if (i == TargetIndex)
        receiveNewTarget(fname);
    calcBoth();
}

void FourPs::receiveNewRef(int n)
{
    // A reference without a valid spectrum is skipped, so its column keeps what it shows; emptying
    // it is clearRefColumn()'s part.
    if (n >= 0 && n < RefCount && spectra.at(n)->valid)
        refreshRefColumn(n);
}

void FourPs::receiveNewRef1(const QString&)
{
    receiveNewRef(0);
}

void FourPs::receiveNewRef2(const QString&)
{
    receiveNewRef(1);
}

void FourPs::receiveNewRef3(const QString&)
{
    receiveNewRef(2);
}

void FourPs::receiveNewRef4(const QString&)
{
    receiveNewRef(3);
}

// Refreshes the target column from the loaded spectrum; the path is not used. Unlike
// refreshRefColumn() it does not calculate, so callers that need new results call calcBoth()
// themselves.
void FourPs::receiveNewTarget(const QString&)
{
    const AXafsFileSelect* target = spectra.at(TargetIndex);
    for (AEPoint* p : std::as_const(ePoints)) {
        const double e = p->Energy->text().toDouble();
        if (e > 0)
            showSubtractedMu(p->MutT, target, e);
    }
    displays->update();
}

void FourPs::receiveNewDispFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        auto* s = new AMutE();
        const bool read = s->readFile(path);
        // The notes are shown before success is tested, so they appear for a file that failed as
        // well.
        for (const QString& note : std::as_const(s->readNotes))
            showMessage(note);
        if (!read) {
            showError(s->readError);
            // A file that cannot be read is dropped and the loop goes on with the others.
            delete s;
            continue;
        }
        SelectedFs->addItem(path);
        dispSpectra.append(s);
        // A new spectrum has no limits yet; this gives it the current ones and fits its
        // background.
        setEdge();
        displays->update();
    }
}

void FourPs::receiveNewPaths(const QStringList& paths)
{
    // A single stack file among the paths sends the whole selection to the stack import.
    if (!stackFiles(paths).isEmpty()) {
        importStack(paths);
        return;
    }
    // Several maps may take a while to read.
    const BusyCursor busy;
    // File i goes to point i. Files beyond the last point are ignored, and points beyond the last
    // file keep their maps.
    for (int i = 0; i < paths.size() && i < ePoints.size(); ++i)
        ePoints.at(i)->FileSelect->newFile(paths.at(i));
}

// The one entry for recalculating after a change of input. While calcHeld is set it returns at
// once and remembers nothing. The ranges come first because takeEdits() carries them into the
// analysis, which the calculations then use.
void FourPs::calcBoth()
{
    if (calcHeld)
        return;
    const BusyCursor busy;
    updateHistRanges();
    // The ranges just shown and any field still being typed in, once for all the steps.
    takeEdits();
    calcMap();
    calcTarget();
    lcf();
    emit calculated();
}

void FourPs::calcAndWrite()
{
    {
        // Not over the writer's question whether to replace a file.
        const BusyCursor busy;
        // Set for this calculation alone. Flag and busy cursor are both back to normal before
        // write() starts.
        const QScopedValueRollback<bool> awaited(mapAwaited, true);
        calcMap();
    }
    write();
}

void FourPs::clearLCFvs4PS(MouseC*)
{
    // The next point collected starts with the first colour again.
    lcfColor = 0;
    lcfPoints.clear();
    displays->update();
}

void FourPs::newColorLCFvs4PS(MouseC*)
{
    lcfColor++;
    // Wraps around, so lcfColor stays a valid index: with six colours, 5 is followed by 0.
    if (lcfColor >= colors.size())
        lcfColor = 0;
}

void FourPs::updateDMap()
{
    // Another point's map may have quite different values, so a scale fixed for the previous one
    // is released.
    dataMap->area()->scaleFixed = false;
    dataMap->update();
}

void FourPs::selectedNewMap()
{
    // Each map in its own range: the fixed one of its kind, else that of its values.
    double lo = 0.0;
    double hi = 0.0;
    // applyMapRange() sets the range itself when it returns true, and the values are looked at
    // only when it returns false. A map without a range of its own values keeps the previous one.
    if (!applyMapRange() && MapRange::ofValues(resultData, selectedMap(), lo, hi))
        resultMap->setZRange(lo, hi);
    resultMap->update();
}

void FourPs::newMultiEnergys()
{
    QString text = multiEnergyEdit->text();
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    // Commas have become spaces and runs of spaces shrink to one, so "7100, 7110,,7120" becomes
    // "7100 7110 7120".
    text = text.simplified();
    qDebug().noquote() << text;
    int k = 0;
    bool changed = false;
    while (!text.isEmpty() && k < ePoints.size()) {
        QString item;
        text = takeItem(text, item);
        // Items that are no positive number are skipped without using up a point: "7100 x 7120"
        // fills the first two. Points beyond the last item keep their energies.
        if (item.isEmpty() || !(item.toDouble() > 0))
            continue;
        QLineEdit* energy = ePoints.at(k)->Energy;
        // Compares text, not values, so "7100.0" over "7100" counts as a change.
        changed = changed || energy->text() != item;
        energy->setText(item);
        energy->setCursorPosition(0);
        ++k;
    }
    // The columns at the new energies, and the results from them.
    if (changed)
        refreshAndCalculate();
}

// ---- Internal operations ----

void FourPs::showMessage(const QString& text)
{
    Message->add(text);
}

void FourPs::showError(const QString& text)
{
    Message->add(text, LogBox::Error);
}

// The buttons exclude each other, so the order of the tests does not matter; 5 is returned only if
// none of them is on.
int FourPs::normalization() const
{
    if (NNone->isChecked())
        return 0;
    if (NBySubPre->isChecked())
        return 1;
    if (NByEJ->isChecked())
        return 3;
    if (NBy2Vics->isChecked())
        return 4;
    return 5;
}

int FourPs::selectedMap() const
{
    for (int i = 0; i < mapButtons.size(); ++i) {
        if (mapButtons.at(i)->isChecked())
            return i;
    }
    return -1;
}

// A number outside the list, such as the −1 of selectedMap(), counts as not recorded.
bool FourPs::isRecorded(int i) const
{
    return i >= 0 && i < recordBoxes.size() && recordBoxes.at(i)->isChecked();
}

QString FourPs::mapName(int i)
{
    return ResultMap::mapName(i);
}

bool FourPs::isUsed(int ref) const
{
    return refFiles.refs.at(ref)->ui().UseCB->isChecked();
}

int FourPs::histogramMap() const
{
    // The group is made late in the constructor; before that, and when no button is on, the answer
    // is −1.
    return otherHistGroup != nullptr ? otherHistGroup->checkedId() : -1;
}

// Counts only when asked after chosenHistogramChanged() has marked the counts stale, so repaints
// do not go through the map again. Code that changes resultData must mark them too. The returned
// reference is to the cache, which the next recount overwrites.
const HistogramCounts& FourPs::chosenHistogram() const
{
    if (chosenHistStale) {
        const int m = histogramMap();
        chosenHist = m >= 0 ? MapHistogram::of(resultData, m) : HistogramCounts();
        chosenHistStale = false;
    }
    return chosenHist;
}

void FourPs::chosenHistogramChanged()
{
    // Marked before the early return, so that the first request counts even if the group did not
    // exist yet.
    chosenHistStale = true;
    if (otherHistGroup == nullptr)
        return; // still building: the group's setup calls this
    DispABase* dab = displays->disp(Displays::ChosenHist);
    dab->clearScale();
    const QAbstractButton* b = otherHistGroup->checkedButton();
    dab->title()->setText(b != nullptr ? tr("Histogram of %1").arg(b->text()) : tr("Histogram"));
    dab->update();
}

// n counts the references in use, from 0, not the rows. With Ref 1, 3 and 4 in use, n = 1 passes
// over the unused second row and asks the box of Ref 3; n = 3 finds none and gives false.
bool FourPs::usedRefHistRatio(int n) const
{
    int used = 0;
    for (int r = 0; r < RefCount; ++r) {
        if (!isUsed(r))
            continue;
        if (used == n)
            return histRatioBoxes.at(r)->isChecked();
        ++used;
    }
    return false;
}

// Translates n from used references to rows just as usedRefHistRatio() does, but asks the other
// set of boxes.
bool FourPs::usedRefHistDMut(int n) const
{
    int used = 0;
    for (int r = 0; r < RefCount; ++r) {
        if (!isUsed(r))
            continue;
        if (used == n)
            return histDMutBoxes.at(r)->isChecked();
        ++used;
    }
    return false;
}

bool FourPs::applyMapRange()
{
    const int m = selectedMap();
    // Without a chosen map there is nothing to scale; true keeps the caller from looking for a
    // range of values.
    if (m < 0)
        return true;
    const AnalysisInput input = analysisInput();
    double zmin = 0.0;
    double zmax = 0.0;
    // False leaves the range untouched and tells the caller to take it from the map's values.
    if (!MapRange::fixed(m, Analysis(input), zmin, zmax))
        return false;
    resultMap->setZRange(zmin, zmax);
    return true;
}

int FourPs::shownPoint() const
{
    for (int i = 0; i < ePoints.size(); ++i) {
        if (ePoints.at(i)->ShowMapB->isChecked())
            return i;
    }
    // The first point stands in when no button is on, so the result can be used as an index.
    return 0;
}

void FourPs::refreshRefColumn(int n)
{
    const AXafsFileSelect* s = spectra.at(n);
    for (AEPoint* p : std::as_const(ePoints)) {
        const double e = p->Energy->text().toDouble();
        if (e > 0)
            showSubtractedMu(p->muEdits.at(n), s, e);
    }
    // Calculates for this one column. Callers that refresh several columns get one calculation
    // each unless they hold them.
    calcBoth();
    displays->update();
}

// Rewrites only the ranges set to automatic; fields the user has fixed stay. calcBoth() calls it
// before takeEdits(), so the numbers written here are those the analysis receives.
void FourPs::updateHistRanges()
{
    if (HgAAuto->isChecked()) {
        double vmin = 0.0;
        double vmax = 0.0;
        valenceRange(vmin, vmax);
        // Half a unit of room on each side: valences from 2 to 3 give 1.5 to 3.5.
        showNumber(HgAFrom, vmin - 0.5);
        showNumber(HgATo, vmax + 0.5);
    }
    if (HgTAuto->isChecked()) {
        // The amount is counted from just below zero to half a unit above the total edge jump, so
        // a jump of 1.2 gives −0.5 to 1.7.
        showNumber(HgTFrom, -0.5);
        showNumber(HgTTo, totalEdgeJump() + 0.5);
    }
}
