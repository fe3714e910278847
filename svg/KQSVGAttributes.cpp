#include "svg/KQSVGAttributes.h"

#include "svg/KQSVGColor.h"
#include "svg/KQSVGScanner.h"
#include "svg/KQSVGTransform.h"

KQSVGAttributes::KQSVGAttributes(std::initializer_list<std::pair<QString, QString>> values)
{
    for (const auto &[key, value] : values)
        m_values.insert(key, value);
}

double KQSVGAttributes::floatForKey(const QString &key) const
{
    return KQSVGScanner::leadingFloat(m_values.value(key)).value_or(0.0f);
}

std::optional<double> KQSVGAttributes::opacityForKey(const QString &key) const
{
    if (!contains(key))
        return std::nullopt;
    return floatForKey(key);
}

std::optional<QColor> KQSVGAttributes::fillColorForKey(const QString &key) const
{
    return KQSVGColor(contains(key) ? m_values.value(key) : QStringLiteral("#000000"));
}

std::optional<QColor> KQSVGAttributes::strokeColorForKey(const QString &key) const
{
    if (!contains(key))
        return std::nullopt;
    return KQSVGColor(m_values.value(key));
}

double KQSVGAttributes::strokeWeightForKey(const QString &key) const
{
    return contains(key) ? floatForKey(key) : 1.0;
}

double KQSVGAttributes::miterLimitForKey(const QString &key) const
{
    return contains(key) ? floatForKey(key) : 10.0;
}

std::optional<QList<double>> KQSVGAttributes::dashArrayForKey(const QString &key) const
{
    if (!contains(key))
        return std::nullopt;
    QList<double> lengths;
    for (QStringView piece : QStringView(m_values.value(key)).split(u','))
        lengths.append(KQSVGScanner::leadingFloat(piece).value_or(0.0f));
    return lengths;
}

Qt::PenCapStyle KQSVGAttributes::lineCapForKey(const QString &key) const
{
    const QString v = m_values.value(key);
    if (v == u"round")
        return Qt::RoundCap;
    if (v == u"square")
        return Qt::SquareCap;
    return Qt::FlatCap;
}

Qt::PenJoinStyle KQSVGAttributes::lineJoinForKey(const QString &key) const
{
    const QString v = m_values.value(key);
    if (v == u"round")
        return Qt::RoundJoin;
    if (v == u"bevel")
        return Qt::BevelJoin;
    // Qt's plain MiterJoin clips a long miter at the limit; SVG and the stroke
    // model here fall back to a bevel instead, with the limit as the ratio of
    // miter length to line width.
    return Qt::SvgMiterJoin;
}

std::optional<QTransform> KQSVGAttributes::transformForKey(const QString &key) const
{
    if (!contains(key))
        return std::nullopt;
    return KQSVGTransform(m_values.value(key));
}
