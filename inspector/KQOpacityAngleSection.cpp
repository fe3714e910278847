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
    , m_angleSlider(new QSlider(Qt::Horizontal))
    , m_angleField(new KQRangeSpinBox)
{
    m_opacitySlider->setRange(0, 100);
    m_opacityField->setRange(0, 100);
    m_opacityField->setSuffix(QStringLiteral(" %"));
    m_angleSlider->setRange(0, 360);
    m_angleField->setRange(0, 359);
    m_angleField->setWrapping(true);
    m_angleField->setSuffix(QStringLiteral("°"));
    m_angleField->setOutOfRange([](double typed) { return KQFieldValues::degreesFromField(qint64(typed)); });
    // Typed values apply when editing ends; the arrows at once.
    m_opacityField->setKeyboardTracking(false);
    m_angleField->setKeyboardTracking(false);

    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(KQLocalized::text("Opacity"), sliderAndField(m_opacitySlider, m_opacityField));
    form->addRow(KQLocalized::text("Angle"), sliderAndField(m_angleSlider, m_angleField));

    for (QSlider *slider : {m_opacitySlider, m_angleSlider}) {
        connect(slider, &QSlider::sliderPressed, this,
            [this] { m_sliderGesture = this->controller()->history().newGestureId(); });
        connect(slider, &QSlider::sliderReleased, this, [this] { m_sliderGesture = 0; });
    }
    connect(m_opacitySlider, &QSlider::valueChanged, this, &KQOpacityAngleSection::opacityChanged);
    connect(m_opacityField, &QSpinBox::valueChanged, this, &KQOpacityAngleSection::opacityChanged);
    connect(m_angleSlider, &QSlider::valueChanged, this,
        [this](int value) { overlayAngleChanged(KQFieldValues::degreesFromSlider(value)); });
    connect(m_angleField, &QSpinBox::valueChanged, this,
        [this](int value) { overlayAngleChanged(KQFieldValues::degreesFromStepper(value)); });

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
    const QSignalBlocker sliderBlocker(m_opacitySlider), fieldBlocker(m_opacityField);
    m_opacitySlider->setValue(percent);
    m_opacityField->setValue(percent);
}

void KQOpacityAngleSection::updateRotateAngle(const QList<KQOverlayPtr> &selection)
{
    if (selection.isEmpty() || m_isApplying)
        return;
    const int degrees = selection.size() == 1 ? KQFieldValues::shownDegrees(selection.first()->angle()) : 0;
    const QSignalBlocker sliderBlocker(m_angleSlider), fieldBlocker(m_angleField);
    m_angleSlider->setValue(degrees);
    m_angleField->setValue(degrees);
}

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
        const QSignalBlocker sliderBlocker(m_opacitySlider), fieldBlocker(m_opacityField);
        m_opacitySlider->setValue(percent);
        m_opacityField->setValue(percent);
    }
    m_isApplying = true;
    controller()->perform(
        new KQChangeOpacity(controller()->layout(), selection, percent / 100.0, gestureOf(m_opacitySlider)));
    m_isApplying = false;
}

void KQOpacityAngleSection::overlayAngleChanged(int degrees)
{
    const QList<KQOverlayPtr> selection = controller()->selection();
    if (selection.isEmpty() || m_isApplying)
        return;
    {
        const QSignalBlocker sliderBlocker(m_angleSlider), fieldBlocker(m_angleField);
        m_angleSlider->setValue(degrees);
        m_angleField->setValue(degrees);
    }
    m_isApplying = true;
    controller()->perform(KQPlaceOverlays::turn(
        controller()->layout(), selection, KQFieldValues::radiansOf(degrees), gestureOf(m_angleSlider)));
    m_isApplying = false;
}
