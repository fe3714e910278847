/*
 * Finds the fields written in braces within a watermark's text. Both parse and unknownNames hand
 * each braced name to fieldNamed, which returns a token, or null for a name that is no field. The
 * names come from the rows of KQWildcardArray.
 */
#include "text/KQInfoStampText.h"

#include "naming/KQBracedTokens.h"
#include "naming/KQTokenDateFormat.h"
#include "text/KQWildcard.h"

#include <QRegularExpression>

namespace {

KQTokenPtr fieldNamed(const QString &given, const KQTokenContext &context)
{
    // A field as names spell it ("{Model}", "{Date Shot:2}") is the same field.
    QString field = given;
    if (const QString spelling = KQTextSpellingOfField(given.section(u':', 0, 0)); !spelling.isEmpty())
        field = given.contains(u':') ? spelling + u':' + given.section(u':', 1) : spelling;
    // Group 1 is the name, group 2 the optional format. Other formats, such as ":4", fail the
    // match.
    static const QRegularExpression form(QStringLiteral("^([A-Z][A-Z0-9_]*)(?::([0-3]|yyyy-MM-dd))?$"));
    const QRegularExpressionMatch match = form.match(field);
    if (!match.hasMatch())
        return nullptr;
    const QList<KQWildcardRow> &rows = KQWildcardArray();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // Rows without a token name are no fields; among equal names the first row wins.
        if (rows[row].tokenName.isEmpty() || rows[row].tokenName != match.captured(1))
            continue;
        KQTokenPtr token = KQWildcardToken(row, context);
        const bool isDate = token->kind() != KQTokenKind::Name;
        if (!match.captured(2).isEmpty()) {
            // Only dates and times have formats.
            if (!isDate)
                return nullptr;
            // A format other than the ISO one is a single digit here, so toInt can't fail.
            if (match.captured(2) != QLatin1String(KQTokenIsoDateFormat))
                token->setIndex(match.captured(2).toInt());
            else if (token->kind() != KQTokenKind::TimeShooting)
                token->setIndex(KQTokenIsoDateIndex);
            else
                return nullptr;
        }
        return token;
    }
    return nullptr;
}

} // namespace

KQTokenPieces KQInfoStampText::parse(const QString &text, const KQTokenContext &context)
{
    return KQPiecesOfBracedText(text, [&](const QString &name) { return fieldNamed(name, context); });
}

QStringList KQInfoStampText::unknownNames(const QString &text)
{
    // An empty context will do, as names are matched without it.
    return KQUnknownBracedNames(text, [](const QString &name) { return fieldNamed(name, {}); });
}

QStringList KQInfoStampText::fieldNames()
{
    QStringList names;
    for (const KQWildcardRow &row : KQWildcardArray()) {
        if (!row.tokenName.isEmpty())
            names << row.tokenName;
    }
    return names;
}
