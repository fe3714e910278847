/*
 * Fills the attribute table from a list, where a repeated key keeps its last value, and reads
 * transform text on request.
 */
#include "svg/KQSVGAttributes.h"

#include "svg/KQSVGTransform.h"

KQSVGAttributes::KQSVGAttributes(std::initializer_list<std::pair<QString, QString>> values)
{
    for (const auto &[key, value] : values)
        m_values.insert(key, value);
}

std::optional<QTransform> KQSVGAttributes::transformForKey(const QString &key) const
{
    if (!contains(key))
        return std::nullopt;
    return KQSVGTransform(m_values.value(key));
}
