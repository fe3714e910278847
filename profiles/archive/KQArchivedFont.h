#pragma once

#include <QFont>
#include <QString>

class KQKeyedArchiver;
class KQKeyedUnarchiver;

// The archived form of a font (class "NSFont"): its PostScript name and
// point size.
class KQArchivedFont
{
public:
    // Writes "NSName", "NSSize" and "NSfFlags" 16 (an ordinary named font).
    static void encode(KQKeyedArchiver &coder, const QFont &font);

    // Reads the font coder is positioned on; "NSfFlags" and "NSMatrix" are ignored.
    static QFont decode(KQKeyedUnarchiver &coder);

    // "Helvetica-Bold" from family "Helvetica", bold: the family without
    // spaces, then a style suffix from the weight and slant.
    static QString postScriptName(const QFont &font);

    // The font a PostScript name stands for: the installed family whose name
    // without spaces matches (else the name split at its capitals), with the
    // weight and slant its style suffix names. A leading "." (a system UI
    // font) gives the system font. A size of 0 or less gives 12 points.
    static QFont fontFromPostScriptName(const QString &name, double pointSize);
};
