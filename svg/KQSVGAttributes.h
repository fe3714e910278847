#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTransform>

#include <initializer_list>
#include <optional>
#include <utility>

// The attributes of one SVG element (qualified name → value) with the readers
// that turn them into drawing values. No reader fails: an absent or unreadable
// value gives the default stated at the reader.
class KQSVGAttributes
{
public:
    KQSVGAttributes() = default;
    KQSVGAttributes(std::initializer_list<std::pair<QString, QString>> values);

    void insert(const QString &key, const QString &value) { m_values.insert(key, value); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    // The raw value; a null string when the key is absent.
    QString value(const QString &key) const { return m_values.value(key); }

    // The value's leading number ("50%" gives 50), in single precision; 0 when
    // the key is absent or the value does not start with a number.
    double floatForKey(const QString &key) const;
    // The value's leading number (0 when unreadable); none when the key is absent.
    std::optional<double> opacityForKey(const QString &key) const;
    // "#RRGGBB" read by KQSVGColor; "none" gives none; an absent key reads as black.
    std::optional<QColor> fillColorForKey(const QString &key) const;
    // As fillColorForKey, but an absent key gives none.
    std::optional<QColor> strokeColorForKey(const QString &key) const;
    // Leading number; 1 when absent.
    double strokeWeightForKey(const QString &key) const;
    // Leading number; 10 when absent. A ratio of miter length to line width.
    double miterLimitForKey(const QString &key) const;
    // The value split at every ",", each piece's leading number; none when absent.
    std::optional<QList<double>> dashArrayForKey(const QString &key) const;
    // "round" and "square"; anything else is a flat (butt) cap.
    Qt::PenCapStyle lineCapForKey(const QString &key) const;
    // "round" and "bevel"; anything else is a miter join that turns into a bevel
    // past the miter limit (Qt::SvgMiterJoin).
    Qt::PenJoinStyle lineJoinForKey(const QString &key) const;
    // A transform list read by KQSVGTransform; none when the key is absent or
    // the list cannot be read.
    std::optional<QTransform> transformForKey(const QString &key) const;

private:
    QHash<QString, QString> m_values;
};
