/*
 * Keeps a slider and a field in step for opacity, passes angle edits on from the angle control,
 * and turns both into operations performed by the edit controller. Values flow in through
 * showSelection, and for the angle also through a notification; they flow out through
 * opacityChanged and overlayAngleChanged. The m_isApplying flag separates the two directions, so
 * that an edit's own announcements do not rewrite the controls it came from.
 */
#include "inspector/KQOpacityAngleSection.h"

#include "editor/KQEditController.h"
#include "editor/operations/KQChangeOpacity.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQPlaceOverlays.h"
#include "inspector/KQFieldValues.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// The row and its children start without a parent; the layouts they are added to give them one.
// The stretch of 1 hands spare width to the slider.
QWidget *sliderAndField(QSlider *slider, QWidget *field)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider, 1);
    layout->addWidget(field);
    return row;
}

} // namespace

KQOpacityAngleSection::KQOpacityAngleSection(KQEditController *controller, QWidget *parent)
    : KQInspectorSection(controller, parent)
    , m_opacitySlider(new QSlider(Qt::Horizontal))
    , m_opacityField(new KQRangeSpinBox)
    , m_angle(new KQAngleControl)
{
    m_opacitySlider->setRange(0, 100);
    m_opacityField->setRange(0, 100);
    m_opacityField->setSuffix(QStringLiteral(" %"));
    // Typed values apply when editing ends; the arrows at once.
    m_opacityField->setKeyboardTracking(false);

    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(KQLocalized::text("Opacity"), sliderAndField(m_opacitySlider, m_opacityField));
    form->addRow(KQLocalized::text("Angle"), m_angle);

    // Each press draws a new id from the history, and all changes until release carry it. The two
    // sliders can share one member because it is reset to 0 on release.
    for (QSlider *slider : {m_opacitySlider, m_angle->slider()}) {
        connect(slider, &QSlider::sliderPressed, this,
            [this] { m_sliderGesture = this->controller()->history().newGestureId(); });
        connect(slider, &QSlider::sliderReleased, this, [this] { m_sliderGesture = 0; });
    }
    connect(m_opacitySlider, &QSlider::valueChanged, this, &KQOpacityAngleSection::opacityChanged);
    connect(m_opacityField, &QSpinBox::valueChanged, this, &KQOpacityAngleSection::opacityChanged);
    connect(m_angle, &KQAngleControl::angleEdited, this, &KQOpacityAngleSection::overlayAngleChanged);

    // The canvas turning the selection.
    KQNotificationCenter::defaultCenter().addObserver(KQNotification::UpdateRotateAngle, this,
        [this](const QVariant &) { updateRotateAngle(this->controller()->selection()); });
}

bool KQOpacityAngleSection::showSelection(const QList<KQOverlayPtr> &selection)
{
    if (selection.isEmpty())
        return false;
    if (!m_isApplying) {
        updateOpacity(selection);
        updateRotateAngle(selection);
    }
    return true;
}

void KQOpacityAngleSection::updateOpacity(const QList<KQOverlayPtr> &selection)
{
    const int percent
        = selection.size() == 1 ? KQFieldValues::shownOpacity(selection.first()->opacity()) : 100;
    // Without the blockers, showing a value would emit valueChanged and record an edit nobody
    // made.
    const QSignalBlocker sliderBlocker(m_opacitySlider), fieldBlocker(m_opacityField);
    m_opacitySlider->setValue(percent);
    m_opacityField->setValue(percent);
}

void KQOpacityAngleSection::updateRotateAngle(const QList<KQOverlayPtr> &selection)
{
    // Tested here too, because the notification reaches this method without passing through
    // showSelection.
    if (selection.isEmpty() || m_isApplying)
        return;
    if (selection.size() == 1)
        m_angle->showAngle(selection.first()->angle());
    else
        m_angle->showDegrees(0);
}

// A change from the field, the keyboard or the arrows gets 0, as it belongs to no drag.
int KQOpacityAngleSection::gestureOf(const QSlider *slider) const
{
    return slider->isSliderDown() ? m_sliderGesture : 0;
}

void KQOpacityAngleSection::opacityChanged(int percent)
{
    const QList<KQOverlayPtr> selection = controller()->selection();
    if (selection.isEmpty() || m_isApplying)
        return;
    percent = KQFieldValues::opacityFromField(percent);
    {
        // Only one of the two controls sent the change; the other is brought level silently, or it
        // would call this method again.
        const QSignalBlocker sliderBlocker(m_opacitySlider), fieldBlocker(m_opacityField);
        m_opacitySlider->setValue(percent);
        m_opacityField->setValue(percent);
    }
    // With several selected, a refresh during perform would otherwise set the controls back to
    // 100.
    m_isApplying = true;
    // Dividing by 100.0 keeps the fraction: 45 becomes 0.45, where integer division would give 0.
    controller()->perform(
        new KQChangeOpacity(controller()->layout(), selection, percent / 100.0, gestureOf(m_opacitySlider)));
    m_isApplying = false;
}

void KQOpacityAngleSection::overlayAngleChanged(int degrees)
{
    const QList<KQOverlayPtr> selection = controller()->selection();
    if (selection.isEmpty() || m_isApplying)
        return;
    // Guards like the opacity's flag: a refresh during perform would show 0 degrees for several
    // selected.
    m_isApplying = true;
    controller()->perform(KQPlaceOverlays::turn(
        controller()->layout(), selection, KQFieldValues::radiansOf(degrees), gestureOf(m_angle->slider())));
    m_isApplying = false;
}
