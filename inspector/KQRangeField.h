#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <algorithm>
#include <functional>

// A spin box of the inspector whose typed value outside its range is
// replaced as it is typed, instead of being refused: by default by the
// nearest end of the range (6000 in a field of −5000 … 5000 reads 5000), or
// by what setOutOfRange says. Anything that is no number is refused; a
// lone minus sign waits for its digits.
template<typename SpinBox> class KQRangeField : public SpinBox
{
public:
    using Value = decltype(std::declval<SpinBox>().value());
    using OutOfRange = std::function<Value(double typed)>;

    explicit KQRangeField(QWidget *parent = nullptr)
        : SpinBox(parent)
    { }

    void setOutOfRange(OutOfRange rule) { m_outOfRange = std::move(rule); }

protected:
    QValidator::State validate(QString &input, int &pos) const override
    {
        QString typed = input;
        if (!this->prefix().isEmpty() && typed.startsWith(this->prefix()))
            typed.remove(0, this->prefix().size());
        if (!this->suffix().isEmpty() && typed.endsWith(this->suffix()))
            typed.chop(this->suffix().size());
        typed = typed.trimmed();
        if (typed.isEmpty() || (typed == QLatin1String("-") && this->minimum() < 0))
            return QValidator::Intermediate;
        bool ok = false;
        const double value = this->locale().toDouble(typed, &ok);
        if (!ok)
            return QValidator::Invalid;
        if (value >= this->minimum() && value <= this->maximum())
            return SpinBox::validate(input, pos);
        const Value replaced = m_outOfRange
            ? m_outOfRange(value)
            : Value(std::clamp<double>(value, this->minimum(), this->maximum()));
        input = this->prefix() + this->textFromValue(replaced) + this->suffix();
        pos = int(input.size() - this->suffix().size());
        return QValidator::Acceptable;
    }

private:
    OutOfRange m_outOfRange;
};

using KQRangeSpinBox = KQRangeField<QSpinBox>;
using KQRangeDoubleSpinBox = KQRangeField<QDoubleSpinBox>;
