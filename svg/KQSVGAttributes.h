#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTransform>

#include <initializer_list>
#include <optional>
#include <utility>

// The attributes of one SVG element (qualified name → value). Presentation
// properties are read by KQSVGStyle, lengths by KQSVGLength.
class KQSVGAttributes
{
public:
    KQSVGAttributes() = default;
    KQSVGAttributes(std::initializer_list<std::pair<QString, QString>> values);

    void insert(const QString &key, const QString &value) { m_values.insert(key, value); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    // The raw value; a null string when the key is absent.
    QString value(const QString &key) const { return m_values.value(key); }

    // A transform list read by KQSVGTransform; none when the key is absent or
    // the list cannot be read.
    std::optional<QTransform> transformForKey(const QString &key) const;

private:
    QHash<QString, QString> m_values;
};
