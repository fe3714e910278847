/*
 * Keeps a slider and a spin box on the same whole number. A change in either one reaches
 * KQValueControl::edited(), which turns a wrapping maximum into 0, copies the value to both with
 * their signals blocked and then emits valueEdited. Typed text goes through
 * KQInspectorFields::typed() for validation, reading and fixup alike, so the shown text and the
 * held number follow one rule.
 */
#include "inspector/KQValueControl.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

KQValueField::KQValueField(KQInspectorFields::Field field, bool wraps, QWidget *parent)
    : KQTypedField<QSpinBox>(parent)
    , m_field(field)
    , m_wraps(wraps)
{
    const KQInspectorFields::Range range = KQInspectorFields::rangeOf(field);
    setRange(range.minimum, range.maximum);
    setKeyboardTracking(true);
    setAccelerated(true);
}

void KQValueField::stepBy(int steps)
{
    if (!m_wraps) {
        QSpinBox::stepBy(steps);
        return;
    }
    const int turn = maximum(); // 360 is 0
    // The added turn is needed because % keeps the sign of a negative sum: with a maximum of 360,
    // one step down from 0 gives -1, then 359.
    setValue(((value() + steps) % turn + turn) % turn);
    selectAll();
}

KQTypedText KQValueField::typedBecomes(const QString &typed) const
{
    // Anything may be typed; the field's rule makes it a value of the range.
    return {KQTypedText::Becomes, KQInspectorFields::typed(m_field, typed).text};
}

int KQValueField::valueFromText(const QString &text) const
{
    return KQInspectorFields::typed(m_field, text).value;
}

void KQValueField::fixup(QString &text) const
{
    text = KQInspectorFields::typed(m_field, text).text;
}

KQValueControl::KQValueControl(KQInspectorFields::Field field, bool wraps, QWidget *parent)
    : QWidget(parent)
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_field(new KQValueField(field, wraps, this))
    , m_wraps(wraps)
{
    const KQInspectorFields::Range range = KQInspectorFields::rangeOf(field);
    m_slider->setRange(range.minimum, range.maximum);
    m_field->setFixedWidth(64);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_slider, 1);
    row->addWidget(m_field);
    connect(m_slider, &QSlider::valueChanged, this, &KQValueControl::edited);
    connect(m_field, &QSpinBox::valueChanged, this, &KQValueControl::edited);
}

int KQValueControl::value() const
{
    return m_field->value();
}

void KQValueControl::setValue(int value)
{
    // Blocking both signals keeps a change made by the program from reaching edited(), so
    // valueEdited is not emitted for it.
    const QSignalBlocker sliderBlocker(m_slider);
    const QSignalBlocker fieldBlocker(m_field);
    m_slider->setValue(value);
    m_field->setValue(value);
}

bool KQValueControl::isDragging() const
{
    return m_slider->isSliderDown();
}

void KQValueControl::edited(int value)
{
    if (m_isSyncing)
        return;
    // Done before the copy, so a slider dragged to its maximum is set back to 0 together with the
    // field.
    if (m_wraps && value == m_slider->maximum())
        value = 0;
    m_isSyncing = true;
    setValue(value);
    m_isSyncing = false;
    emit valueEdited(value);
}
