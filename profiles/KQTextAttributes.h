#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>

#include <optional>

// The attributes of a run of text as profile archives store them. Absent
// members (nullopt, an invalid colour, style 0) are written as absent keys and
// read back absent. Plain data.
struct KQTextAttributes
{
    std::optional<QFont> font{};                // "NSFont"
    QColor foregroundColor{};                   // "NSColor"
    std::optional<double> strokeWidth{};        // "NSStrokeWidth": percent of the point size; negative = fill and stroke
    QColor strokeColor{};                       // "NSStrokeColor"
    int underlineStyle = 0;                   // "NSUnderline": 0 none, 1 single, 2 thick, 9 double; pattern bits 0x100-0x400, 0x8000 by word
    QColor underlineColor{};                    // "NSUnderlineColor"
    int strikethroughStyle = 0;               // "NSStrikethrough", numbered like underlineStyle
    QColor strikethroughColor{};                // "NSStrikethroughColor"
    std::optional<Qt::Alignment> alignment{};   // "NSParagraphStyle": its alignment

    friend bool operator==(const KQTextAttributes &, const KQTextAttributes &) = default;
};
Q_DECLARE_METATYPE(KQTextAttributes)
