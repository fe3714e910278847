#include "naming/KQTokenDateFormat.h"

#include <QRegularExpression>

#include <iterator>

QString KQMediumDateFormat(const QLocale &locale)
{
    // Qt has a short and a long style only; the short one is numeric and in
    // many locales full of "/", so the medium style is derived from the long one.
    static const QRegularExpression leadingWeekday(QStringLiteral("^\\s*d{3,4}(?!d)[\\s,،]*"));
    static const QRegularExpression trailingWeekday(QStringLiteral("[\\s,،]*(?<!d)d{3,4}\\s*$"));
    static const QRegularExpression innerWeekday(QStringLiteral("(?<!d)d{3,4}(?!d)[\\s,،]*"));
    static const QRegularExpression fullMonth(QStringLiteral("(?<!M)MMMM(?!M)"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(leadingWeekday);
    format.remove(trailingWeekday);
    format.remove(innerWeekday);
    format.replace(fullMonth, QStringLiteral("MMM"));
    return format.trimmed();
}

namespace {

// Index 0 of the date formats is the locale's medium style.
const char *const DateFormats[] = {nullptr, "MM dd", "MM-dd-yyyy", "MM/dd/yyyy", KQTokenIsoDateFormat};
const char *const TimeFormats[] = {"HH:mm:ss", "HH mm", "HH-mm-ss", "HH/mm/ss"};

} // namespace

QString KQTokenDateString(const QDateTime &moment, qint64 index, const QLocale &locale)
{
    if (!moment.isValid() || index < 0 || index >= qint64(std::size(DateFormats)))
        return {};
    const QString format = index == 0 ? KQMediumDateFormat(locale) : QString::fromLatin1(DateFormats[index]);
    return locale.toString(moment.toLocalTime(), format);
}

QString KQTokenTimeString(const QDateTime &moment, qint64 index, const QLocale &locale)
{
    if (!moment.isValid() || index < 0 || index >= qint64(std::size(TimeFormats)))
        return {};
    return locale.toString(moment.toLocalTime(), QString::fromLatin1(TimeFormats[index]));
}
