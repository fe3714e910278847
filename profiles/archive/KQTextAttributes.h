#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>

#include <memory>
#include <optional>

class KQCoding;

// The attributes of a run of text as profile archives store them. Absent
// members (nullopt, an invalid colour, style 0) are written as absent keys and
// read back absent. Plain data (the attachment is shared).
struct KQTextAttributes
{
    // "NSFont"
    std::optional<QFont> font {};
    // "NSColor"
    QColor foregroundColor {};
    // "NSStrokeWidth": percent of the point size; negative = fill and stroke.
    std::optional<double> strokeWidth {};
    // "NSStrokeColor"
    QColor strokeColor {};
    // "NSUnderline": 0 none, 1 single, 2 thick, 9 double; pattern bits
    // 0x100-0x400, 0x8000 by word.
    int underlineStyle = 0;
    // "NSUnderlineColor"
    QColor underlineColor {};
    // "NSStrikethrough", numbered like underlineStyle.
    int strikethroughStyle = 0;
    // "NSStrikethroughColor"
    QColor strikethroughColor {};
    // "NSParagraphStyle": its alignment.
    std::optional<Qt::Alignment> alignment {};
    // "KQTokenAttachment": the field that the run's one attachment character
    // (U+FFFC) stands for. Written through the object's encodeWithCoder (it
    // must live until the archive is complete); read as the registered
    // class's object, null for anything else.
    std::shared_ptr<const KQCoding> attachment {};

    friend bool operator==(const KQTextAttributes &, const KQTextAttributes &) = default;
};
Q_DECLARE_METATYPE(KQTextAttributes)
