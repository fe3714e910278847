/*
 * Turns text with names in braces into token pieces, and helps to explain the names that match
 * nothing. The caller supplies the name lookup, so parsing and the search for unknown names agree
 * as long as both get the same function. KQClosestName ranks candidates by edit distance for a
 * suggestion, and one table translates field names between their two spellings in either
 * direction.
 */
#include "naming/KQBracedTokens.h"

#include <algorithm>
#include <vector>

KQTokenPieces KQPiecesOfBracedText(
    const QString &text, const std::function<KQTokenPtr(const QString &)> &tokenNamed)
{
    KQTokenPieces pieces;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        // Here -1 stands both for no opening brace and for a brace that is not closed; either way
        // the character becomes literal.
        const qsizetype close = text.at(i) == u'{' ? text.indexOf(u'}', i + 1) : -1;
        const KQTokenPtr token = close > i ? tokenNamed(text.mid(i + 1, close - i - 1)) : nullptr;
        // Consuming a single character gives a later brace its own try: in "{a{NAME}" the lookup
        // of "a{NAME" fails, "{a" turns literal and "{NAME}" is looked up next.
        if (!token) {
            literal += text.at(i++);
            continue;
        }
        if (!literal.isEmpty())
            pieces << std::exchange(literal, QString());
        pieces << token;
        i = close + 1;
    }
    if (!literal.isEmpty())
        pieces << literal;
    return pieces;
}

QStringList KQUnknownBracedNames(
    const QString &text, const std::function<KQTokenPtr(const QString &)> &tokenNamed)
{
    QStringList unknown;
    for (qsizetype open = text.indexOf(u'{'); open >= 0; open = text.indexOf(u'{', open + 1)) {
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        const QString name = text.mid(open + 1, close - open - 1);
        // Going on to the next opening brace, not past the closing one, lets the "b" in "{a{b}" be
        // examined by itself.
        if (name.isEmpty() || name.contains(u'{'))
            continue;
        if (!tokenNamed(name)) {
            unknown << name;
            open = close;
        }
    }
    return unknown;
}

namespace {

// Counts insertions, deletions and substitutions, keeping a single row of the table; two swapped
// letters cost 2.
qsizetype editDistance(const QString &a, const QString &b)
{
    std::vector<qsizetype> row(size_t(b.size() + 1));
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, since the next column needs it as its diagonal.
            const qsizetype above = row[size_t(j)];
            const qsizetype same = a.at(i - 1).toLower() == b.at(j - 1).toLower() ? 0 : 1;
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + same});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

} // namespace

QString KQClosestName(const QString &name, const QStringList &names)
{
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    QString closest;
    // One more than the distance allowed, because the test below is strict: a 4-letter name allows
    // 2 edits, a 12-letter one 4. On a tie the earlier candidate stays.
    qsizetype best = std::max<qsizetype>(2, name.size() / 3) + 1;
    for (const QString &candidate : names) {
        const qsizetype distance = editDistance(name, candidate);
        if (distance < best) {
            best = distance;
            closest = candidate;
        }
    }
    return closest;
}

namespace {

struct FieldSpelling
{
    const char *inNames;
    const char *inTexts;
};

constexpr FieldSpelling FieldSpellings[] = {
    {"Model", "MODEL"},
    {"Date Shot", "DATE"},
    {"Time Shot", "TIME"},
    {"Date Created", "C_DATE"},
    {"Date Modified", "M_DATE"},
};

} // namespace

namespace {

const FieldSpelling *spellingOf(const QString &field, Qt::CaseSensitivity cs)
{
    for (const FieldSpelling &spelling : FieldSpellings) {
        if (field.compare(QLatin1String(spelling.inTexts), cs) == 0
            || field.compare(QLatin1String(spelling.inNames), cs) == 0)
            return &spelling;
    }
    return nullptr;
}

} // namespace

QString KQNameSpellingOfField(const QString &field, Qt::CaseSensitivity cs)
{
    const FieldSpelling *spelling = spellingOf(field, cs);
    return spelling ? QString::fromLatin1(spelling->inNames) : QString();
}

QString KQTextSpellingOfField(const QString &field, Qt::CaseSensitivity cs)
{
    const FieldSpelling *spelling = spellingOf(field, cs);
    return spelling ? QString::fromLatin1(spelling->inTexts) : QString();
}
