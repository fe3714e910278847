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
// "1 / 250" below a second and whole seconds from one second up, "FNUMBER",
// "ISO" and "FOCAL" whole numbers, "©" and "®" the character; for a date
// token the file's creation or modification date or the shooting date, and
// for a time token the shooting time, in the token's format index.
// A value the photo lacks is empty, except a missing f-number or focal length,
// which is "0"; so is a value too large for a whole number. Empty for a null
// photo, a number token, another name and a format index outside 0 … 3.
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

