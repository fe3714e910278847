/*
 * Puts the non-zero counts into one readable phrase; how large a count is does not show.
 */
#include "svg/KQSVGSkippedFeatures.h"

#include <QStringList>

QString KQSVGSkippedFeatures::description() const
{
    QStringList parts;
    if (texts)
        parts << QStringLiteral("text");
    if (images)
        parts << QStringLiteral("embedded images");
    if (filters)
        parts << QStringLiteral("filters");
    if (masks)
        parts << QStringLiteral("masks");
    if (markers)
        parts << QStringLiteral("markers");
    if (patterns)
        parts << QStringLiteral("patterns");
    if (dashes)
        parts << QStringLiteral("finest dashes");
    if (blendModes)
        parts << QStringLiteral("hue and colour blend modes");
    if (parts.isEmpty())
        return {};
    // Taken off first so that "and" precedes it: texts, images and filters give "text, embedded
    // images and filters", while a single part stands alone.
    const QString last = parts.takeLast();
    return QStringLiteral("drawn without its %1")
        .arg(parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
}
