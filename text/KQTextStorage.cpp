/*
 * Keeps a text as an ordered list of runs and answers questions about it by walking that list. The
 * append methods drop empty strings and null tokens. length(), string() and attributesAt() count a
 * token as one unit, so their indexes agree.
 */
#include "text/KQTextStorage.h"

KQTextStorage::KQTextStorage(const QString &string, const KQTextStyle &attributes, KQTextAlignment alignment)
    : m_alignment(alignment)
{
    appendString(string, attributes);
}

void KQTextStorage::appendString(const QString &string, const KQTextStyle &attributes)
{
    if (string.isEmpty())
        return;
    m_runs.append({.text = string, .token = {}, .attributes = attributes});
}

void KQTextStorage::appendToken(const KQTokenPtr &token, const KQTextStyle &attributes)
{
    if (!token)
        return;
    m_runs.append({.text = {}, .token = token, .attributes = attributes});
}

qsizetype KQTextStorage::length() const
{
    qsizetype length = 0;
    for (const KQTextStorageRun &run : m_runs)
        length += run.length();
    return length;
}

QString KQTextStorage::string() const
{
    QString string;
    for (const KQTextStorageRun &run : m_runs)
        string += run.isToken() ? QString(QChar(0xFFFC)) : run.text;
    return string;
}

std::optional<KQTextStyle> KQTextStorage::attributesAt(qsizetype index) const
{
    if (index < 0)
        return std::nullopt;
    for (const KQTextStorageRun &run : m_runs) {
        // index becomes relative to the next run after each miss. With runs "ab", token, "cd",
        // index 3 becomes 1, then 0, and matches "cd"; index 5 ends as 0 with no run left.
        if (index < run.length())
            return run.attributes;
        index -= run.length();
    }
    return std::nullopt;
}

void KQTextStorage::setAttributes(const KQTextStyle &attributes)
{
    for (KQTextStorageRun &run : m_runs)
        run.attributes = attributes;
}

void KQTextStorage::changeAttributes(const std::function<void(KQTextStyle &)> &change)
{
    for (KQTextStorageRun &run : m_runs)
        change(run.attributes);
}

KQTextStorage KQTextStorage::deepCopy() const
{
    // The lists share storage until the non-const loop detaches copy's, so the clones never
    // replace this object's tokens.
    KQTextStorage copy = *this;
    for (KQTextStorageRun &run : copy.m_runs) {
        if (run.token)
            run.token = run.token->clone();
    }
    return copy;
}
