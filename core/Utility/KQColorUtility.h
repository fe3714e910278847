#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Conversions between drawing colours and the packed integers stored in
// profiles, and from hexadecimal colour text. Drawing colours and interface
// colours are both QColor here; "none" is std::nullopt, and an invalid QColor
// passed in counts as none too.
//
// Packing takes each component c (0…1) as trunc(255 × c), builds the integer
// by shifting and adding, takes it as a signed 32-bit value and widens it
// with its sign, which is how the profile archive stores it. Unpacking reads
// only the low 32 bits.

// 0x00BBGGRR: red in the lowest byte, no alpha (the archive keeps alpha
// apart). None gives 0.
qint64 KQPackShadowColor(const std::optional<QColor> &color);

// Opaque RGB colour from the three low bytes of KQPackShadowColor's layout.
QColor KQUnpackShadowColor(qint64 value);

// 0xAARRGGBB: blue in the lowest byte, alpha in the highest, so an opaque
// colour packs to a negative number. None gives 0.
qint64 KQPackTextColor(const std::optional<QColor> &color);

// RGB colour with the packed alpha, from KQPackTextColor's layout.
QColor KQUnpackTextColor(qint64 value);

// The interface colour of a drawing colour: its red, green and blue, alpha
// 1.0. None for none.
std::optional<QColor> KQColorToPlatformColor(const std::optional<QColor> &color);

// The drawing colour of an interface colour: converted to RGB, with its red,
// green, blue and alpha. An invalid colour gives an invalid colour.
QColor KQPlatformColorToColor(const QColor &color);

// Reads "#RRGGBB": the first character is skipped whatever it is, then a
// hexadecimal number is read (leading white space and a "0x" prefix allowed;
// 0 when no digit follows; a number too large for 32 bits reads as
// 0xFFFFFFFF). The colour is opaque sRGB from the low 24 bits; three-digit
// forms are not expanded ("#abc" is the value 0xABC). None for a null string
// and for "none".
std::optional<QColor> colorFromHexString(const QString &text);
