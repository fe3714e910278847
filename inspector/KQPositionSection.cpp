/*
 * Turns grid clicks, unit choices and typed offsets into undoable edits of the selection, and
 * writes the selection's present place back into the same controls. Placement edits go out through
 * KQPlacementEdit::perform, the unit change straight through the controller; values come in
 * through showSelection and the observed notifications. m_isApplying marks an edit of the
 * section's own, so that the refresh it causes does not rewrite a field being typed in. The spin
 * boxes are filled under signal blockers, because their valueChanged is what starts an offset
 * edit.
 */
#include "inspector/KQPositionSection.h"

#include "core/KQDataManager.h"
#include "editor/KQEditController.h"
#include "editor/operations/KQChangeValue.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQPlaceOverlays.h"
#include "inspector/KQOffsetRule.h"
#include "inspector/KQPlacementEdit.h"
#include "inspector/KQWaterMarkPositionButton.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Row and column of each anchor in the grid, in KQAlignment order.
constexpr int gridPlaces[9][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {1, 1}};

// Wraps the two fields of one unit in a single widget, so that showUnit can swap the pairs by
// visibility. The widget has no parent until the section's layout takes it in.
QWidget *fieldPair(QWidget *x, QWidget *y)
{
    auto *pair = new QWidget;
    auto *form = new QFormLayout(pair);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(KQLocalized::text("OffsetX"), x);
    form->addRow(KQLocalized::text("OffsetY"), y);
    return pair;
}

} // namespace

KQPositionSection::KQPositionSection(KQEditController *controller, QWidget *parent)
    : KQInspectorSection(controller, parent)
    , m_unit(new QComboBox)
    , m_xPercentage(new KQRangeDoubleSpinBox)
    , m_yPercentage(new KQRangeDoubleSpinBox)
    , m_xPixel(new KQRangeSpinBox)
    , m_yPixel(new KQRangeSpinBox)
{
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    // The alignment's number indexes both m_buttons and gridPlaces, which have nine entries each.
    // Alignment 3, for one, reads {1, 2} and lands at the right end of the middle row.
    for (KQAlignment alignment = 0; alignment <= KQAlignmentCenter; ++alignment) {
        auto *button = new KQWaterMarkPositionButton(alignment);
        m_buttons[alignment] = button;
        grid->addWidget(button, gridPlaces[alignment][0], gridPlaces[alignment][1]);
        // clicked comes from the user and not from setChecked, so marking the buttons to match the
        // selection moves nothing.
        connect(button, &QAbstractButton::clicked, this,
            [this, alignment] { selectWatermarkPosition(alignment); });
    }

    m_unit->addItem(KQLocalized::text("Percentage"));
    m_unit->addItem(KQLocalized::text("Pixel"));
    // activated fires on a choice by the user, even of the row already shown; changeUnit drops
    // that case.
    connect(m_unit, &QComboBox::activated, this, &KQPositionSection::changeUnit);

    for (KQRangeDoubleSpinBox *field : {m_xPercentage, m_yPercentage}) {
        field->setRange(-KQOffsetRule::MaxPercentage, KQOffsetRule::MaxPercentage);
        field->setDecimals(2);
        field->setSingleStep(KQOffsetRule::PercentageStep);
        field->setSuffix(QString());
        // Applied when editing ends, or at once by the arrows.
        field->setKeyboardTracking(false);
    }
    // Keyboard tracking stays on here: typing 120 over a selected value sends 1, 12 and 120 to
    // changeOffset, and the gesture id they share ties them together.
    for (KQRangeSpinBox *field : {m_xPixel, m_yPixel}) {
        field->setRange(-KQOffsetRule::MaxPixelOffset, KQOffsetRule::MaxPixelOffset);
        field->setSingleStep(1);
    }
    connect(m_xPercentage, &QDoubleSpinBox::valueChanged, this,
        [this](double value) { changeOffset(Qt::Horizontal, value); });
    connect(m_yPercentage, &QDoubleSpinBox::valueChanged, this,
        [this](double value) { changeOffset(Qt::Vertical, value); });
    connect(
        m_xPixel, &QSpinBox::valueChanged, this, [this](int value) { changeOffset(Qt::Horizontal, value); });
    connect(
        m_yPixel, &QSpinBox::valueChanged, this, [this](int value) { changeOffset(Qt::Vertical, value); });

    m_percentageFields = fieldPair(m_xPercentage, m_yPercentage);
    m_pixelFields = fieldPair(m_xPixel, m_yPixel);
    auto *fields = new QVBoxLayout;
    fields->addWidget(m_unit);
    fields->addWidget(m_percentageFields);
    fields->addWidget(m_pixelFields);
    fields->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addLayout(fields, 1);
    showUnit();

    // The observers ignore what is posted and ask the controller for the selection at that moment.
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.addObserver(KQNotification::UpdateWaterAlignment, this,
        [this](const QVariant &) { updateWatermarkAlignment(this->controller()->selection()); });
    for (const char *name : {KQNotification::UpdateOffset, KQNotification::ChangeWatermarkPostion})
        center.addObserver(
            name, this, [this](const QVariant &) { updateXAndYOffset(this->controller()->selection()); });
}

bool KQPositionSection::showSelection(const QList<KQOverlayPtr> &selection)
{
    const KQLayoutContext context = controller()->layout().context();
    // The anchor does not matter here, just whether the selection has a reference at all; without
    // one the section does not apply and its controls keep their old values.
    if (!KQOffsetRule::referenceOf(selection, KQAlignmentNone, context))
        return false;
    // A refresh from elsewhere ends the run of offset edits. One caused by this section must not:
    // clearing the gesture then would break a run of typing into separate undo steps.
    if (!m_isApplying) {
        m_offsetGesture = 0;
        showUnit();
        updateWatermarkAlignment(selection);
        updateXAndYOffset(selection);
    }
    return true;
}

// The unit is read from the layout's data, not from the list, so the pair of fields shown agrees
// with the unit changeOffset applies.
void KQPositionSection::showUnit()
{
    const KQEditedLayout layout = controller()->layout();
    const bool isPixel = layout.data->pUnit() == KQPositionUnitPixel;
    const QSignalBlocker blocker(m_unit);
    m_unit->setCurrentIndex(isPixel ? 1 : 0);
    m_percentageFields->setVisible(!isPixel);
    m_pixelFields->setVisible(isPixel);
}

void KQPositionSection::updateWatermarkAlignment(const QList<KQOverlayPtr> &selection)
{
    // A lone watermark carries its own alignment; several, placed as one block, use the one kept
    // in the layout's data.
    KQAlignment alignment = KQAlignmentNone;
    if (selection.size() == 1)
        alignment = selection.first()->wmAlignment();
    else if (selection.size() > 1)
        alignment = controller()->layout().data->unionFrameAlignment();
    // No button stands for a value past the centre, so the marks stay as they are.
    if (alignment > KQAlignmentCenter)
        return;
    for (KQWaterMarkPositionButton *button : m_buttons)
        button->setChecked(button->alignment() == alignment);
}

void KQPositionSection::updateXAndYOffset(const QList<KQOverlayPtr> &selection)
{
    // The notifications call this directly, past the check in showSelection, so the check is
    // needed here as well.
    if (m_isApplying)
        return;
    const KQEditedLayout layout = controller()->layout();
    const KQLayoutContext context = layout.context();
    const auto reference = KQOffsetRule::referenceOf(selection, layout.data->offsetAlignment(), context);
    if (!reference)
        return;
    // Both units are filled, whichever pair is visible, so the hidden pair is already right when
    // it is shown.
    const QPointF percentage = KQOffsetRule::shownOffsets(*reference, KQPositionUnitPercentage, context);
    const QPointF pixels = KQOffsetRule::shownOffsets(*reference, KQPositionUnitPixel, context);
    // Without the blockers each setValue that alters a field would come back through changeOffset
    // and move the selection it was read from.
    const QSignalBlocker blockers[] = {QSignalBlocker(m_xPercentage), QSignalBlocker(m_yPercentage),
        QSignalBlocker(m_xPixel), QSignalBlocker(m_yPixel)};
    m_xPercentage->setValue(percentage.x());
    m_yPercentage->setValue(percentage.y());
    // The cast drops the fraction towards zero, 12.7 giving 12 and -12.7 giving -12, before the
    // value is fitted to the field's range.
    m_xPixel->setValue(KQOffsetRule::clampedPixels(qint64(pixels.x())));
    m_yPixel->setValue(KQOffsetRule::clampedPixels(qint64(pixels.y())));
}

void KQPositionSection::selectWatermarkPosition(KQAlignment alignment)
{
    // The marks are set by hand so that the clicked button ends up checked and the others not,
    // even when nothing is selected to move.
    for (KQWaterMarkPositionButton *button : m_buttons)
        button->setChecked(button->alignment() == alignment);
    const QList<KQOverlayPtr> selection = controller()->selection();
    if (selection.isEmpty())
        return;
    const KQEditedLayout layout = controller()->layout();
    layout.data->setWatermarkAlignmenWay(alignment);
    KQLayoutContext context = layout.context();
    context.watermarkAlignmenWay = alignment;
    // Flush to the point chosen, and anchored there.
    context.oldAlignment = alignment;
    KQPlacementEdit::perform(
        controller(), KQPlaceOverlays::Align, selection,
        [&](KQAlignment &held) {
            // alignTo takes its point from context, so no held alignment is carried along, whereas
            // changeOffset hands held on to applyOffset.
            held = KQAlignmentNone;
            return KQOffsetRule::alignTo(selection, context);
        },
        0, m_isApplying);
}

void KQPositionSection::changeUnit(int index)
{
    const KQEditedLayout layout = controller()->layout();
    const KQPositionUnit before = layout.data->pUnit();
    const KQPositionUnit after = index == 1 ? KQPositionUnitPixel : KQPositionUnitPercentage;
    // Choosing the unit already in use must not leave an undo step that changes nothing.
    if (before == after)
        return;
    KQDataManager *data = layout.data;
    m_isApplying = true;
    controller()->perform(
        new KQChangeValue<KQPositionUnit>(layout, KQLocalized::text("Offset Unit"), controller()->selection(),
            before, after, [data](const KQPositionUnit &unit) { data->setPUnit(unit); }));
    // The flag has to be down before the refresh below, since updateXAndYOffset returns at once
    // while it is set.
    m_isApplying = false;
    showUnit();
    updateXAndYOffset(controller()->selection());
}

void KQPositionSection::changeOffset(Qt::Orientation axis, double value)
{
    const QList<KQOverlayPtr> selection = controller()->selection();
    if (selection.isEmpty() || m_isApplying)
        return;
    const KQEditedLayout layout = controller()->layout();
    KQLayoutContext context = layout.context();
    // The value is in the unit of the visible field, so the context must name that same unit.
    context.pUnit = layout.data->pUnit();
    // Successive edits on one axis share an id, and a change of axis takes a new one: X, X, Y uses
    // two ids. Zero means that no run is open.
    if (m_offsetGesture == 0 || m_offsetGestureAxis != axis) {
        m_offsetGesture = controller()->history().newGestureId();
        m_offsetGestureAxis = axis;
    }
    KQPlacementEdit::perform(
        controller(), KQPlaceOverlays::Offset, selection,
        [&](KQAlignment &held) { return KQOffsetRule::applyOffset(selection, axis, value, held, context); },
        m_offsetGesture, m_isApplying);
}
