#pragma once

#include <QString>
#include <QValidator>

// What the number typed in a KQTypedField becomes.
struct KQTypedText
{
    enum Verdict {
        Refused, // the keystroke is undone
        Waits, // kept, waiting for more (a lone minus sign)
        AsTyped, // the spin box judges it as it stands
        Becomes, // the field shows text and holds what text reads
    };
    Verdict verdict;
    QString text = {}; // for Becomes: the number, without prefix and suffix
};

// A spin box of the inspector that rewrites what is typed as it is typed,
// by its subclass's rule, instead of refusing it. The rule sees the number
// without the field's prefix and suffix; a rewritten number leaves the cursor
// after it.
template<typename SpinBox> class KQTypedField : public SpinBox
{
public:
    using SpinBox::SpinBox;

protected:
    virtual KQTypedText typedBecomes(const QString &typed) const = 0;

    QValidator::State validate(QString &input, int &pos) const override
    {
        QString typed = input;
        if (!this->prefix().isEmpty() && typed.startsWith(this->prefix()))
            typed.remove(0, this->prefix().size());
        if (!this->suffix().isEmpty() && typed.endsWith(this->suffix()))
            typed.chop(this->suffix().size());
        const KQTypedText result = typedBecomes(typed);
        switch (result.verdict) {
        case KQTypedText::Refused:
            return QValidator::Invalid;
        case KQTypedText::Waits:
            return QValidator::Intermediate;
        case KQTypedText::AsTyped:
            return SpinBox::validate(input, pos);
        case KQTypedText::Becomes:
            break;
        }
        const QString shown = this->prefix() + result.text + this->suffix();
        if (shown != input) {
            input = shown;
            pos = int(input.size() - this->suffix().size());
        }
        return QValidator::Acceptable;
    }
};
