/*
 * Joins a slider and a spin box into one angle editor. A change in either is turned into degrees
 * by KQFieldValues and passes through edited, which first writes the result to both and then emits
 * angleEdited, so listeners find degrees() already up to date.
 */
#include "inspector/KQAngleControl.h"

#include "inspector/KQFieldValues.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

KQAngleControl::KQAngleControl(QWidget *parent)
    : QWidget(parent)
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_field(new KQRangeSpinBox(this))
{
    m_slider->setRange(0, 360);
    m_field->setRange(0, 359);
    m_field->setWrapping(true);
    m_field->setSuffix(QStringLiteral("°"));
    m_field->setOutOfRange([](double typed) { return KQFieldValues::degreesFromField(qint64(typed)); });
    // Typing 120 reports one change, not 1, 12 and 120.
    m_field->setKeyboardTracking(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_slider, 1);
    row->addWidget(m_field);
    connect(m_slider, &QSlider::valueChanged, this,
        [this](int value) { edited(KQFieldValues::degreesFromSlider(value)); });
    connect(m_field, &QSpinBox::valueChanged, this,
        [this](int value) { edited(KQFieldValues::degreesFromStepper(value)); });
}

int KQAngleControl::degrees() const
{
    return m_field->value();
}

bool KQAngleControl::isDragging() const
{
    return m_slider->isSliderDown();
}

void KQAngleControl::showDegrees(int degrees)
{
    // Unblocked, a setValue that changes the value would come back through edited and report a
    // shown angle as the user's change.
    const QSignalBlocker sliderBlocker(m_slider), fieldBlocker(m_field);
    m_slider->setValue(degrees);
    m_field->setValue(degrees);
}

void KQAngleControl::showAngle(double radians)
{
    showDegrees(KQFieldValues::shownDegrees(radians));
}

void KQAngleControl::edited(int degrees)
{
    showDegrees(degrees);
    emit angleEdited(degrees);
}
