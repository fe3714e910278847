#pragma once

#include <QColor>
#include <QStringView>

#include <optional>

// Reads a colour written as "#RRGGBB". The first character is skipped whatever
// it is; then a hexadecimal number is read (leading white space and a "0x"
// prefix allowed; 0 when no digit follows; a number too large for 32 bits reads
// as 0xFFFFFFFF). The colour is opaque sRGB from the low 24 bits: "#abc" is the
// value 0xABC, not a short form. None for the text "none".
// FIXME: this is the colour helpers' hexadecimal reader; move it next to them in
// core/Utility once they exist, so that profiles and pictures share one copy.
std::optional<QColor> KQColorFromHexString(QStringView text);
