#pragma once

#include "naming/KQToken.h"

// What the four date and time tokens share: four formats, whose samples are
// formatted once when the menu is built and kept in dateArray, and the chosen
// format's position in index. Date and time tokens of an info stamp post
// "KQWildcardFormat" when their format is chosen, those of a rename pattern
// "KQExampleTextChange".
class KQDateToken : public KQToken
{
public:
    enum class Style { Date, Time };

    // The samples of the four formats, in menu order (the menu titles).
    const QStringList &dateArray() const { return m_dateArray; }
    Style style() const { return m_style; }

    // moment in this token's format index (KQTokenDateString or KQTokenTimeString).
    QString formatted(const QDateTime &moment, const QLocale &locale) const;

protected:
    KQDateToken(const KQTokenContext &context, Style style, const QString &name);

    QStringList buildMenu(const QDateTime &now) override;
    bool applyOption(qsizetype position) override;
    const char *optionNotification() const override;

private:
    Style m_style;
    QStringList m_dateArray;
};
