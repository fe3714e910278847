#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The four date and the four time formats of date and time tokens, shared by
// rename patterns and info stamps. Dates are shown in local time.

// The medium date style of locale: its long date format without the weekday
// and with abbreviated month names ("MMM d, yyyy" in en_US, "d MMM yyyy" in en_GB).
QString KQMediumDateFormat(const QLocale &locale);

// moment's date by index: 0 medium style, 1 "MM dd", 2 "MM-dd-yyyy",
// 3 "MM/dd/yyyy", KQTokenIsoDateIndex "yyyy-MM-dd" (written out, not in the
// tokens' menus). Empty for an invalid moment or another index.
// The date format that is no menu's but can be written: "yyyy-MM-dd".
inline constexpr qint64 KQTokenIsoDateIndex = 4;
inline constexpr char KQTokenIsoDateFormat[] = "yyyy-MM-dd";

QString KQTokenDateString(const QDateTime &moment, qint64 index, const QLocale &locale);

// moment's time by index: 0 "HH:mm:ss", 1 "HH mm", 2 "HH-mm-ss", 3 "HH/mm/ss".
// Empty for an invalid moment or another index.
QString KQTokenTimeString(const QDateTime &moment, qint64 index, const QLocale &locale);
