#pragma once

#include <QString>

// The number fields of the text and effects sections and what a typed value
// becomes in each: a text that does not end in a digit loses its last
// character (a text of one character becomes "0"; a lone "-" stays in the
// shadow's fields), and the whole number left is held within the field's
// range. Widget-free, so that the table is tested on its own.
namespace KQInspectorFields {

enum Field {
    StrokeWidth,
    ShadowAngle,
    ShadowBlur,
    ShadowOffset,
    ShadowOpacity,
    GlowBlur,
    GlowWidth,
    PatternSize,
    PatternSpacing,
};

struct Range
{
    int minimum;
    int maximum;
};

// What a field accepts: stroke width, pattern size and spacing 1 … 100;
// shadow angle 0 … 360; shadow blur and glow blur 0 … 50; shadow offset,
// shadow opacity and glow width 0 … 100.
Range rangeOf(Field field);

struct Typed
{
    QString text; // what the field shows now
    int value; // what it holds
};

// What typed becomes in field: "75" in the glow blur gives "50", "abc" in the
// stroke width gives "1", "-" in the shadow angle stays "-" and holds 0.
Typed typed(Field field, const QString &typed);

} // namespace KQInspectorFields
