#pragma once

#include "inspector/KQInspectorFields.h"
#include "inspector/KQTypedField.h"

#include <QSpinBox>
#include <QWidget>

class QSlider;

// The field of a number control: what is typed goes through the field's
// rule (KQInspectorFields) as it is typed; the arrows step by one, wrapping
// round for an angle.
class KQValueField : public KQTypedField<QSpinBox>
{
    Q_OBJECT

public:
    KQValueField(KQInspectorFields::Field field, bool wraps, QWidget *parent = nullptr);

    void stepBy(int steps) override;

protected:
    KQTypedText typedBecomes(const QString &typed) const override;
    int valueFromText(const QString &text) const override;
    void fixup(QString &text) const override;

private:
    KQInspectorFields::Field m_field;
    bool m_wraps;
};

// A slider, a field and its arrows for one whole number, kept equal: moving
// one sets the other two. Setting the value from a watermark tells nothing.
class KQValueControl : public QWidget
{
    Q_OBJECT

public:
    // wraps: the arrows go from the maximum round to 0 and back (an angle:
    // 359 + 1 is 0, and the slider's maximum means 0).
    KQValueControl(KQInspectorFields::Field field, bool wraps = false, QWidget *parent = nullptr);

    int value() const;
    void setValue(int value);
    QSlider *slider() const { return m_slider; }
    KQValueField *field() const { return m_field; }
    // While the slider is held: its steps are one gesture.
    bool isDragging() const;

signals:
    // The user set value (slider, typing or arrows).
    void valueEdited(int value);

private:
    void edited(int value);

    QSlider *m_slider;
    KQValueField *m_field;
    bool m_wraps;
    bool m_isSyncing = false;
};
