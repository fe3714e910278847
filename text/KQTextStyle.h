#pragma once

#include <QColor>
#include <QFont>

// The attributes of a stretch of text (a text's "fontDic"): what the text
// layout draws with. Colours left invalid mean "not set": the foreground is
// then black, and the outline, underline and strikethrough take the
// foreground colour.
struct KQTextStyle
{
    // Family, face and point size. One point is one canvas unit of the
    // natural layout.
    QFont font;
    QColor foregroundColor;
    // The "Outline" style, as a percentage of the point size: positive draws
    // the glyph outline only (hollow letters), negative the fill and the
    // outline, 0 the fill only.
    double strokeWidth = 0;
    QColor strokeColor;
    // 0 none; 1 single; 2 thick; 9 double (the platform's style values).
    int underlineStyle = 0;
    QColor underlineColor;
    int strikethroughStyle = 0;
    QColor strikethroughColor;

    bool operator==(const KQTextStyle &) const = default;
};
