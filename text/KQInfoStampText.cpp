#include "text/KQInfoStampText.h"

#include "naming/KQBracedTokens.h"
#include "text/KQWildcard.h"

#include <QRegularExpression>

namespace {

KQTokenPtr fieldNamed(const QString &field, const KQTokenContext &context)
{
    static const QRegularExpression form(QStringLiteral("^([A-Z_]+)(?::([0-3]))?$"));
    const QRegularExpressionMatch match = form.match(field);
    if (!match.hasMatch())
        return nullptr;
    const QList<KQWildcardRow> &rows = KQWildcardArray();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows[row].tokenName.isEmpty() || rows[row].tokenName != match.captured(1))
            continue;
        KQTokenPtr token = KQWildcardToken(row, context);
        const bool isDate = token->kind() != KQTokenKind::Name;
        if (!match.captured(2).isEmpty()) {
            // Only dates and times have formats.
            if (!isDate)
                return nullptr;
            token->setIndex(match.captured(2).toInt());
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
