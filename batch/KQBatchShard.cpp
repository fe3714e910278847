/*
 * Turns the text of a share into a KQBatchShard, letting through only a count of 1 or more, by
 * which begin and end can divide.
 */
#include "batch/KQBatchShard.h"

#include <QRegularExpression>

std::optional<KQBatchShard> KQBatchShard::parse(const QString &text)
{
    // Seven digits at most, so toInt cannot overflow.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,7})\\s*/\\s*(\\d{1,7})\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int number = match.captured(1).toInt();
    const int count = match.captured(2).toInt();
    if (number < 1 || number > count)
        return std::nullopt;
    return KQBatchShard {.number = number, .count = count};
}
