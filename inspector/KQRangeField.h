#pragma once

#include "inspector/KQTypedField.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <algorithm>
#include <functional>

// A spin box of the inspector whose typed value outside its range is
// replaced as it is typed, instead of being refused: by default by the
// nearest end of the range (6000 in a field of −5000 … 5000 reads 5000), or
// by what setOutOfRange says. Anything that is no number is refused; a
// lone minus sign waits for its digits.
template<typename SpinBox> class KQRangeField : public KQTypedField<SpinBox>
{
public:
    using Value = decltype(std::declval<SpinBox>().value());
    using OutOfRange = std::function<Value(double typed)>;

    explicit KQRangeField(QWidget *parent = nullptr)
        : KQTypedField<SpinBox>(parent)
    { }

    void setOutOfRange(OutOfRange rule) { m_outOfRange = std::move(rule); }

protected:
    KQTypedText typedBecomes(const QString &number) const override
    {
        const QString typed = number.trimmed();
        if (typed.isEmpty() || (typed == QLatin1String("-") && this->minimum() < 0))
            return {KQTypedText::Waits};
        bool ok = false;
        const double value = this->locale().toDouble(typed, &ok);
        if (!ok)
            return {KQTypedText::Refused};
        if (value >= this->minimum() && value <= this->maximum())
            return {KQTypedText::AsTyped};
        const Value replaced = m_outOfRange
            ? m_outOfRange(value)
            : Value(std::clamp<double>(value, this->minimum(), this->maximum()));
        return {KQTypedText::Becomes, this->textFromValue(replaced)};
    }

private:
    OutOfRange m_outOfRange;
};

using KQRangeSpinBox = KQRangeField<QSpinBox>;
using KQRangeDoubleSpinBox = KQRangeField<QDoubleSpinBox>;
