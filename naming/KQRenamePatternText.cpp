#include "naming/KQRenamePatternText.h"

#include "naming/KQBracedTokens.h"
#include "naming/KQDateCreatedToken.h"
#include "naming/KQDateModifiedToken.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"

#include <QRegularExpression>

namespace {

KQTokenPtr tokenNamed(const QString &name, const KQTokenContext &context)
{
    if (name == QLatin1String("Name") || name == QLatin1String("name") || name == QLatin1String("NAME")) {
        auto token = KQNameToken::createNameToken(context);
        token->setShowName(name);
        return token;
    }
    if (KQNumberToken::widthOfShowName(name) > 0) {
        auto token = KQNumberToken::createNumberToken(context);
        token->setShowName(name);
        return token;
    }
    static const QRegularExpression date(QStringLiteral("^Date (Created|Modified)(?::([0-3]))?$"));
    const QRegularExpressionMatch match = date.match(name);
    if (!match.hasMatch())
        return nullptr;
    std::shared_ptr<KQDateToken> token;
    if (match.captured(1) == QLatin1String("Created"))
        token = KQDateCreatedToken::createDateCreatedToken(context);
    else
        token = KQDateModifiedToken::createDateModifiedToken(context);
    const int format = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    token->setIndex(format);
    token->setShowName(token->dateArray().value(format));
    return token;
}

} // namespace

KQTokenPieces KQRenamePatternText::parse(const QString &text, const KQTokenContext &context)
{
    return KQPiecesOfBracedText(text, [&](const QString &name) { return tokenNamed(name, context); });
}
