/*
 * Renders a moment as a date or a time, depending on the token's style, in one of four formats.
 * The menu shows the current moment in each format, and the row chosen becomes the index that
 * formatted uses later.
 */
#include "naming/KQDateToken.h"

#include "naming/KQTokenDateFormat.h"
#include "platform/KQNotificationNames.h"

namespace {

constexpr qint64 FormatCount = 4;

} // namespace

KQDateToken::KQDateToken(const KQTokenContext &context, Style style, const QString &name)
    : KQToken(context)
    , m_style(style)
{
    initializeMenu();
    setName(name);
    // The menu must be set up first, as its first row supplies the name shown; value(0) gives an
    // empty string if there is none.
    setShowName(m_dateArray.value(0));
    setIndex(0);
}

QString KQDateToken::formatted(const QDateTime &moment, const QLocale &locale) const
{
    return m_style == Style::Date ? KQTokenDateString(moment, index(), locale)
                                  : KQTokenTimeString(moment, index(), locale);
}

QStringList KQDateToken::buildMenu(const QDateTime &now)
{
    m_dateArray.clear();
    // Row i is made with format i, which lets applyOption use the row as the index.
    for (qint64 i = 0; i < FormatCount; ++i) {
        m_dateArray << (m_style == Style::Date ? KQTokenDateString(now, i, context().locale)
                                               : KQTokenTimeString(now, i, context().locale));
    }
    return m_dateArray;
}

bool KQDateToken::applyOption(qsizetype position)
{
    // With four rows, positions 0 to 3 pass; others leave the token unchanged.
    if (position < 0 || position >= m_dateArray.size())
        return false;
    setIndex(position);
    setShowName(m_dateArray[position]);
    return true;
}

const char *KQDateToken::optionNotification() const
{
    switch (usingLocal()) {
    case KQTokenInRenamePattern:
        return KQNotification::ExampleTextChange;
    case KQTokenInInfoStamp:
        return KQNotification::WildcardFormat;
    default:
        return nullptr;
    }
}
