#pragma once

#include "naming/KQTokenPiece.h"

#include <QString>

#include <memory>

class KQPhoto;
class KQText;
class KQToken;

// Info stamp fields: the tokens a text watermark may hold among its literal
// pieces, and the values they take on one photo. Dates are formatted in the
// token's own locale; a shooting date is read as local time.

// What token stands for on photo. With isTokenName, its name in braces
// ("{MODEL}") for a name, date or time token. Otherwise, for a name token
// by its name: "NAME" the file name without its last extension, "COUNTER" the
// photo's 1-based position in the list, "MODEL" the camera model, "EXPOSURE"
// "1 / 250" up to a quarter second and seconds with one decimal above ("0.4",
// "4"), "FNUMBER" and "FOCAL" with one decimal when they have one ("2.8",
// "50"), "ISO" a whole number, "©" and "®" the character, the lens, 35 mm
// focal length, location, artist, copyright, title and description fields of
// KQMetadataFieldValue; for a date token
// the file's creation or modification date or the shooting date, and for a
// time token the shooting time, in the token's format index. These are the
// values exiftool prints, without its units.
// A value the photo lacks, or one that is zero, negative or out of range, is
// empty. Empty for a null photo, a number token, another name and a format
// index outside 0 … 3 (and KQTokenIsoDateIndex for a date).
// Every value is cut to KQMaximumFieldLength characters (KQCappedFieldValue):
// a camera model thousands of characters long is a hostile file, not a name.
QString KQInfoStampValue(const KQToken &token, const KQPhoto *photo, bool isTokenName);

// Most characters (UTF-16 units) a field's value keeps.
inline constexpr qsizetype KQMaximumFieldLength = 256;

// value, or, when it is longer than KQMaximumFieldLength, its start with "…"
// as the last of KQMaximumFieldLength characters (one fewer when the cut would
// split a surrogate pair).
QString KQCappedFieldValue(const QString &value);

// The text pieces stand for on photo: literal strings as they are, each
// token replaced by its KQInfoStampValue, a null token by nothing.
QString KQInfoStampString(const KQTokenPieces &pieces, const KQPhoto *photo, bool isTokenName);
