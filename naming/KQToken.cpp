/*
 * Holds what the token kinds share: building the option menu, applying a chosen option with its
 * notification, and turning a token into a variant map and back. Decoding picks the class by its
 * name, lets it set itself up, then lays the stored strings and use over it. Menus come from a
 * virtual method that the base constructor can't reach in a derived class, so the constructor
 * leaves the menu empty and initializeMenu() has to be called later.
 */
#include "naming/KQToken.h"

#include "naming/KQDateCreatedToken.h"
#include "naming/KQDateModifiedToken.h"
#include "naming/KQDateShootingToken.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"
#include "naming/KQTimeShootingToken.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <limits>

namespace {

// These keys are the stored format: with another spelling, archives already written would read
// back as empty strings and 0.
constexpr char CodingName[] = "codingName";
constexpr char CodingShowName[] = "CodingShowName";
constexpr char CodingMenu[] = "CodingMenu";
constexpr char CodingTokenUsingLocal[] = "CodingTokenUsingLocal";

// Takes the value only if it is stored as a string; a number under the key gives an empty string
// rather than its digits.
QString archivedString(const QVariantMap &archive, const char *key)
{
    const QVariant value = archive.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

qint32 archivedInteger(const QVariantMap &archive, const char *key)
{
    bool ok = false;
    // Read in 64 bits first so that a value too large is noticed: 3000000000 gives 0 instead of
    // wrapping to a negative number. A missing key fails the conversion and gives 0 as well.
    const qlonglong value = archive.value(QString::fromLatin1(key)).toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(value);
}

// A new token class needs an entry here under the name its className() returns, or decode() gives
// null for it.
KQTokenPtr newToken(const QString &className, const KQTokenContext &context)
{
    if (className == QLatin1String("KQNameToken"))
        return KQNameToken::createNameToken(context);
    if (className == QLatin1String("KQNumberToken"))
        return KQNumberToken::createNumberToken(context);
    if (className == QLatin1String("KQDateCreatedToken"))
        return KQDateCreatedToken::createDateCreatedToken(context);
    if (className == QLatin1String("KQDateModifiedToken"))
        return KQDateModifiedToken::createDateModifiedToken(context);
    if (className == QLatin1String("KQDateShootingToken"))
        return KQDateShootingToken::createDateShootingToken(context);
    if (className == QLatin1String("KQTimeShootingToken"))
        return KQTimeShootingToken::createTimeShootingToken(context);
    return nullptr;
}

} // namespace

KQToken::KQToken(const KQTokenContext &context)
    : m_context(context)
{ }

KQToken::~KQToken() = default;

void KQToken::initializeMenu()
{
    const QDateTime now
        = m_context.sampleMoment.isValid() ? m_context.sampleMoment : QDateTime::currentDateTime();
    m_tokenMenu = buildMenu(now);
}

void KQToken::editCellAction(qsizetype position)
{
    // Applied before posting, so that observers reading the token find the new option.
    applyOption(position);
    if (const char *name = optionNotification())
        KQNotificationCenter::defaultCenter().post(QString::fromLatin1(name));
}

const char *KQToken::optionNotification() const
{
    return KQNotification::ExampleTextChange;
}

QVariantMap KQToken::encode() const
{
    // Neither the class name nor the index is in the map. The caller has to keep the class name
    // beside it, because decode() takes it as a separate argument.
    return {
        {QString::fromLatin1(CodingName), m_name},
        {QString::fromLatin1(CodingShowName), m_showName},
        {QString::fromLatin1(CodingMenu), m_tokenMenu},
        {QString::fromLatin1(CodingTokenUsingLocal), m_usingLocal},
    };
}

KQTokenPtr KQToken::decode(
    const QString &className, const QVariantMap &archive, const KQTokenContext &context)
{
    KQTokenPtr token = newToken(className, context);
    if (!token)
        return nullptr;
    // A new token already carries a fresh menu and index 0; the stored option
    // lives on only in showName.
    token->m_name = archivedString(archive, CodingName);
    token->m_showName = archivedString(archive, CodingShowName);
    token->m_usingLocal = archivedInteger(archive, CodingTokenUsingLocal);
    return token;
}
