#include "inspector/KQPositionPadSection.h"

#include "core/KQDataManager.h"
#include "editor/KQEditController.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQPlaceOverlays.h"
#include "inspector/KQControlPositionBackgroundView.h"
#include "inspector/KQControlPositionView.h"
#include "inspector/KQOffsetRule.h"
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
    auto *fill = new QVBoxLayout(background);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_view);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(background);
    layout->addStretch();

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
    const QPointF origin = KQPositionPad::originFor(ratio, reference->frame.size(), context.canvasFrame);
    KQAlignment fixedAlignment = layout.data->offsetAlignment();
    bool isMoved = false;
    KQPlaceOverlays *operation = KQPlaceOverlays::record(layout, KQPlaceOverlays::Move, selection, [&] {
        isMoved = KQOffsetRule::moveTo(selection, origin, fixedAlignment, context);
    }, m_dragGesture);
    if (!isMoved) {
        delete operation;
        return;
    }
    layout.data->setOffsetAlignment(fixedAlignment);
    m_isApplying = true;
    controller()->perform(operation);
    m_isApplying = false;
    // As after a move on the canvas: the grid and the offset fields show it.
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.post(KQNotification::UpdateWaterAlignment);
    center.post(KQNotification::UpdateOffset);
}
