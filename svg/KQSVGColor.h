#pragma once

#include <QColor>
#include <QStringView>

#include <optional>

// Reads a colour of an SVG fill, stroke or stop-color value. The colour ends
// at the first ";" (a style may follow). Colour names ("red", "white") and
// the short form "#abc" (= "#aabbcc") read as SVG defines them; everything
// else goes through colorFromHexString: the first character is skipped and a
// hexadecimal number is read. None for the text "none".
std::optional<QColor> KQSVGColor(QStringView text);
