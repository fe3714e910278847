#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

// The textual forms of points, sizes and rectangles in keyed archives:
// "{x, y}", "{w, h}", "{{x, y}, {w, h}}".
class KQArchiveGeometry
{
public:
    // A number as printf("%.17g") prints it in the C locale: 0.5 -> "0.5",
    // 100 -> "100", 1.0 / 3 -> "0.33333333333333331".
    static QString formatNumber(double value);

    static QString formatPoint(const QPointF &point);
    static QString formatSize(const QSizeF &size);
    static QString formatRect(const QRectF &rect);

    // Lenient readers: braces, commas and spaces are skipped, numbers are read
    // in the C locale, missing or unreadable numbers (and infinities) are 0.
    static QPointF parsePoint(QStringView text);
    static QSizeF parseSize(QStringView text);
    static QRectF parseRect(QStringView text);
};
