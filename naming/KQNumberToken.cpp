/*
 * Offers four zero-padding widths for a photo's number and keeps the chosen one as a sample text,
 * so the menu, the stored text and the width all come from two parallel lists.
 */
#include "naming/KQNumberToken.h"

namespace {

// An option's title and its showName share an index: "000" at 2 sets "001", whose width is 2 + 1 =
// 3.
const QStringList Titles
    = {QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("0000")};
const QStringList ShowNames
    = {QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("0001")};

} // namespace

KQNumberToken::KQNumberToken(const KQTokenContext &context)
    : KQToken(context)
{
    initializeMenu();
    setName(QStringLiteral("Number"));
    setShowName(QStringLiteral("1"));
}

std::shared_ptr<KQNumberToken> KQNumberToken::createNumberToken(const KQTokenContext &context)
{
    return std::make_shared<KQNumberToken>(context);
}

KQTokenPtr KQNumberToken::clone() const
{
    return std::make_shared<KQNumberToken>(*this);
}

int KQNumberToken::widthOfShowName(const QString &showName)
{
    // An unknown text has index -1, which gives 0.
    return int(ShowNames.indexOf(showName)) + 1;
}

QStringList KQNumberToken::buildMenu(const QDateTime &)
{
    return Titles;
}

bool KQNumberToken::applyOption(qsizetype position)
{
    // The title, not the position, names the option.
    const qsizetype option = Titles.indexOf(tokenMenu().value(position));
    if (option < 0)
        return false;
    setShowName(ShowNames[option]);
    return true;
}
