/*
 * Keeps text as an ordered list of runs, each a literal string or a token with its own attributes.
 * Positions count across the runs in order, and appending skips empty strings and null tokens.
 */
#include "text/KQAttributedText.h"

KQAttributedText::KQAttributedText(const QString &string, const KQTextAttributes &attributes,
                                   KQTextAlignment alignment)
    : m_alignment(alignment)
{
    appendString(string, attributes);
}

void KQAttributedText::appendString(const QString &string, const KQTextAttributes &attributes)
{
    if (string.isEmpty())
        return;
    m_runs.append({.text = string, .token = {}, .attributes = attributes});
}

void KQAttributedText::appendToken(const KQTokenPtr &token, const KQTextAttributes &attributes)
{
    if (!token)
        return;
    m_runs.append({.text = {}, .token = token, .attributes = attributes});
}

qsizetype KQAttributedText::length() const
{
    qsizetype length = 0;
    for (const KQTextRun &run : m_runs)
        length += run.length();
    return length;
}

QString KQAttributedText::string() const
{
    // A token contributes one object replacement character, U+FFFC, in place of its value.
    QString string;
    for (const KQTextRun &run : m_runs)
        string += run.isToken() ? QString(QChar(0xFFFC)) : run.text;
    return string;
}

std::optional<KQTextAttributes> KQAttributedText::attributesAt(qsizetype index) const
{
    if (index < 0)
        return std::nullopt;
    // The index is made relative to each run in turn: with runs "ab" and "cde", index 3 becomes 1
    // in the second. An index equal to the length matches no run.
    for (const KQTextRun &run : m_runs) {
        if (index < run.length())
            return run.attributes;
        index -= run.length();
    }
    return std::nullopt;
}

void KQAttributedText::setAttributes(const KQTextAttributes &attributes)
{
    for (KQTextRun &run : m_runs)
        run.attributes = attributes;
}

void KQAttributedText::changeAttributes(const std::function<void(KQTextAttributes &)> &change)
{
    for (KQTextRun &run : m_runs)
        change(run.attributes);
}

KQAttributedText KQAttributedText::deepCopy() const
{
    // The plain copy still shares its token pointers, so each is replaced by a clone; otherwise
    // changing a token would alter both texts.
    KQAttributedText copy = *this;
    for (KQTextRun &run : copy.m_runs) {
        if (run.token)
            run.token = run.token->clone();
    }
    return copy;
}
