/*
 * Ties the pad's circle to the selection's place on the canvas, in both directions. A moved circle
 * gives a ratio, which becomes a top left corner and then a "Move" step through KQPlacementEdit. A
 * selection that changes or moves elsewhere is turned into a ratio by follow() and handed to the
 * view. Both directions use the same reference frame, so they agree.
 */
#include "inspector/KQPositionPadSection.h"

#include "editor/KQEditController.h"
#include "editor/operations/KQEditHistory.h"
#include "inspector/KQControlPositionBackgroundView.h"
#include "inspector/KQControlPositionView.h"
#include "inspector/KQOffsetRule.h"
#include "inspector/KQPlacementEdit.h"
#include "inspector/KQPositionPad.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int padSide = 96;

} // namespace

KQPositionPadSection::KQPositionPadSection(KQEditController *controller, QWidget *parent)
    : KQInspectorSection(controller, parent)
{
    auto *background = new KQControlPositionBackgroundView;
    background->setFixedSize(padSide, padSide);
    m_view = new KQControlPositionView(background);
    // Without margins the view covers the whole background, so its coordinates span the full side
    // of the pad.
    auto *fill = new QVBoxLayout(background);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_view);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(background);
    layout->addStretch();

    // A fresh id for each press; the moves that follow carry it, which keeps them apart from those
    // of an earlier drag.
    connect(m_view, &KQControlPositionView::circlePressed, this,
        [this] { m_dragGesture = this->controller()->history().newGestureId(); });
    connect(m_view, &KQControlPositionView::circleMoved, this, &KQPositionPadSection::circlePositionChanged);
    // Drag steps and nudges on the canvas.
    KQNotificationCenter::defaultCenter().addObserver(KQNotification::UpdateOffset, this,
        [this](const QVariant &) { follow(this->controller()->selection()); });
}

bool KQPositionPadSection::showSelection(const QList<KQOverlayPtr> &selection)
{
    if (!KQOffsetRule::referenceOf(selection, KQAlignmentNone, controller()->layout().context()))
        return false;
    follow(selection);
    return true;
}

void KQPositionPadSection::follow(const QList<KQOverlayPtr> &selection)
{
    // Skips what is announced while this section's own step is performed. The offset notification
    // posted after the step does get through.
    if (m_isApplying)
        return;
    const KQLayoutContext context = controller()->layout().context();
    if (const auto reference = KQOffsetRule::referenceOf(selection, KQAlignmentNone, context))
        m_view->overlayPositionChanged(KQPositionPad::ratioOf(reference->frame, context.canvasFrame));
}

void KQPositionPadSection::circlePositionChanged(const QSizeF &ratio)
{
    const QList<KQOverlayPtr> selection = controller()->selection();
    const KQEditedLayout layout = controller()->layout();
    const KQLayoutContext context = layout.context();
    const auto reference = KQOffsetRule::referenceOf(selection, KQAlignmentNone, context);
    if (!reference)
        return;
    // On a canvas 1000 wide starting at 0, a block 200 wide at ratio 0.25 gets x = 0.25 * 800 =
    // 200.
    const QPointF origin = KQPositionPad::originFor(ratio, reference->frame.size(), context.canvasFrame);
    KQPlacementEdit::perform(
        controller(), KQPlaceOverlays::Move, selection,
        [&](KQAlignment &held) { return KQOffsetRule::moveTo(selection, origin, held, context); },
        m_dragGesture, m_isApplying);
}
