#pragma once

#include "naming/KQTokenPiece.h"

#include <QList>
#include <QString>

// The info stamp field list offered beside a text watermark's text box
// (wildcardArray), and what choosing a row inserts into the text's pieces.

// One row: its label and the token name of the field it inserts; rows that
// insert a character ("©", "®") have no token name.
struct KQWildcardRow
{
    QString label;
    QString tokenName;
};

// The rows in order: "©", "®", "FILE_NAME", "CREATED_DATE", "MODIFIED_DATE",
// "COUNTER", "EXIF_MODEL", "EXIF_EXPOSURE_TIME", "EXIF_F_NUMBER", "EXIF_ISO",
// "EXIF_DATE_ORIGINAL", "EXIF_TIME_ORIGINAL", "EXIF_FOCAL_LENGTH", then the
// metadata fields of KQMetadataFieldValue: "EXIF_LENS_MODEL",
// "EXIF_FOCAL_LENGTH_35MM", "GPS_LATITUDE", "GPS_LONGITUDE",
// "GPS_LATITUDE_DECIMAL", "GPS_LONGITUDE_DECIMAL", "GPS_ALTITUDE",
// "GPS_ALTITUDE_DECIMAL", "ARTIST", "COPYRIGHT", "TITLE", "DESCRIPTION".
const QList<KQWildcardRow> &KQWildcardArray();

// A new info stamp token for row (usingLocal 1, format index 0): a name
// token named "NAME", "COUNTER", "MODEL", "EXPOSURE", "FNUMBER", "ISO" or
// "FOCAL" or a metadata field's name ("LENS", "GPS_LAT", …), or a creation date, modification date, shooting
// date or shooting time token. Null for the character rows and for a row outside the list.
KQTokenPtr KQWildcardToken(qsizetype row, const KQTokenContext &context = {});

// Applies the choice of row to pieces: a field row appends a new token; a
// character row appends the character to the last piece when that is a
// string, else appends it as a new string piece. False, and pieces
// unchanged, for a row outside the list.
bool KQInsertWildcard(KQTokenPieces &pieces, qsizetype row, const KQTokenContext &context = {});
