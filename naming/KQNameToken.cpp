/*
 * Stands for a photo's name in a pattern and keeps the chosen letter case in showName, which is
 * what the export code reads.
 */
#include "naming/KQNameToken.h"

namespace {

const QString NoChange = QStringLiteral("No Change");
const QString Lowercase = QStringLiteral("lowercase");
const QString Uppercase = QStringLiteral("UPPERCASE");

} // namespace

KQNameToken::KQNameToken(const KQTokenContext &context)
    : KQToken(context)
{
    initializeMenu();
    setName(QStringLiteral("Name"));
    setShowName(QStringLiteral("Name"));
}

std::shared_ptr<KQNameToken> KQNameToken::createNameToken(const KQTokenContext &context)
{
    return std::make_shared<KQNameToken>(context);
}

KQTokenPtr KQNameToken::clone() const
{
    return std::make_shared<KQNameToken>(*this);
}

QStringList KQNameToken::buildMenu(const QDateTime &)
{
    return {NoChange, Lowercase, Uppercase};
}

bool KQNameToken::applyOption(qsizetype position)
{
    // A position outside the menu gives an empty title, which matches no option and ends in false.
    const QString title = tokenMenu().value(position);
    // Goes back to name(), since the original capitals can't be recovered from showName once it
    // has been changed: "Name" to "NAME" to "name", then "Name" again.
    if (title == NoChange)
        setShowName(name());
    else if (title == Lowercase)
        setShowName(context().locale.toLower(showName()));
    else if (title == Uppercase)
        setShowName(context().locale.toUpper(showName()));
    else
        return false;
    return true;
}
