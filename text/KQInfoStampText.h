#pragma once

#include "naming/KQTokenPiece.h"

#include <QString>
#include <QStringList>

struct KQTokenContext;

// The text of a text watermark written with its info stamp fields in braces,
// as the editor shows their names: {NAME}, {COUNTER}, {MODEL}, {EXPOSURE},
// {FNUMBER}, {ISO}, {FOCAL}, the metadata fields ({LENS}, {FOCAL_35},
// {GPS_LAT}, {GPS_LAT_DEC}, {ARTIST}, {TITLE}, …), and the dates and times {DATE}, {TIME}, {C_DATE},
// {M_DATE} with an optional format ":0" … ":3" ({DATE:2}), the dates also
// ":yyyy-MM-dd". Everything else is literal text, an unknown name in braces
// too.
class KQInfoStampText
{
public:
    // The pieces of text, in order (adjacent literal text in one piece);
    // empty for empty text. The tokens are the editor's field tokens.
    static KQTokenPieces parse(const QString &text, const KQTokenContext &context);

    // The names in braces of text that are no field's (KQUnknownBracedNames).
    static QStringList unknownNames(const QString &text);
    // Every field's name as written without a format ("NAME", "COUNTER", …).
    static QStringList fieldNames();
};
