/*
 * Maps a row number of a fixed table to what gets inserted into a list of text pieces.
 * KQInsertWildcard() checks the row, then either appends the token built by KQWildcardToken() or
 * adds the row's label as plain text. Both functions read the same table, so a row number means
 * the same in each.
 */
#include "text/KQWildcard.h"

#include "naming/KQDateCreatedToken.h"
#include "naming/KQDateModifiedToken.h"
#include "naming/KQDateShootingToken.h"
#include "naming/KQNameToken.h"
#include "naming/KQTimeShootingToken.h"

namespace {

// Must equal the number of character rows at the head of the table. If a third one were added
// there without raising this, row 2 would yield a name token with an empty name.
constexpr qsizetype FirstFieldRow = 2;

} // namespace

const QList<KQWildcardRow> &KQWildcardArray()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    // Callers choose by position, so reordering entries changes what a row number inserts.
    static const QList<KQWildcardRow> rows = {
        {QStringLiteral("©"), {}},
        {QStringLiteral("®"), {}},
        {QStringLiteral("FILE_NAME"), QStringLiteral("NAME")},
        {QStringLiteral("CREATED_DATE"), QStringLiteral("C_DATE")},
        {QStringLiteral("MODIFIED_DATE"), QStringLiteral("M_DATE")},
        {QStringLiteral("COUNTER"), QStringLiteral("COUNTER")},
        {QStringLiteral("EXIF_MODEL"), QStringLiteral("MODEL")},
        {QStringLiteral("EXIF_EXPOSURE_TIME"), QStringLiteral("EXPOSURE")},
        {QStringLiteral("EXIF_F_NUMBER"), QStringLiteral("FNUMBER")},
        {QStringLiteral("EXIF_ISO"), QStringLiteral("ISO")},
        {QStringLiteral("EXIF_DATE_ORIGINAL"), QStringLiteral("DATE")},
        {QStringLiteral("EXIF_TIME_ORIGINAL"), QStringLiteral("TIME")},
        {QStringLiteral("EXIF_FOCAL_LENGTH"), QStringLiteral("FOCAL")},
        {QStringLiteral("EXIF_LENS_MODEL"), QStringLiteral("LENS")},
        {QStringLiteral("EXIF_FOCAL_LENGTH_35MM"), QStringLiteral("FOCAL_35")},
        {QStringLiteral("GPS_LATITUDE"), QStringLiteral("GPS_LAT")},
        {QStringLiteral("GPS_LONGITUDE"), QStringLiteral("GPS_LON")},
        {QStringLiteral("GPS_LATITUDE_DECIMAL"), QStringLiteral("GPS_LAT_DEC")},
        {QStringLiteral("GPS_LONGITUDE_DECIMAL"), QStringLiteral("GPS_LON_DEC")},
        {QStringLiteral("GPS_ALTITUDE"), QStringLiteral("GPS_ALT")},
        {QStringLiteral("GPS_ALTITUDE_DECIMAL"), QStringLiteral("GPS_ALT_DEC")},
        {QStringLiteral("ARTIST"), QStringLiteral("ARTIST")},
        {QStringLiteral("COPYRIGHT"), QStringLiteral("COPYRIGHT")},
        {QStringLiteral("TITLE"), QStringLiteral("TITLE")},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("DESCRIPTION")},
    };
    return rows;
}

KQTokenPtr KQWildcardToken(qsizetype row, const KQTokenContext &context)
{
    const QList<KQWildcardRow> &rows = KQWildcardArray();
    if (row < FirstFieldRow || row >= rows.size())
        return nullptr;
    const QString &name = rows.at(row).tokenName;
    KQTokenPtr token;
    // The four date and time names need their own token classes; every other name shares
    // KQNameToken. Row 9, for example, matches none of them and becomes a name token called "ISO".
    if (name == QLatin1String("C_DATE"))
        token = KQDateCreatedToken::createDateCreatedToken(context);
    else if (name == QLatin1String("M_DATE"))
        token = KQDateModifiedToken::createDateModifiedToken(context);
    else if (name == QLatin1String("DATE"))
        token = KQDateShootingToken::createDateShootingToken(context);
    else if (name == QLatin1String("TIME"))
        token = KQTimeShootingToken::createTimeShootingToken(context);
    else
        token = KQNameToken::createNameToken(context);
    // The name is what tells the fields sharing KQNameToken apart, as their creation call gets
    // only the context.
    token->setName(name);
    token->setIndex(0);
    token->setUsingLocal(KQTokenInInfoStamp);
    return token;
}

bool KQInsertWildcard(KQTokenPieces &pieces, qsizetype row, const KQTokenContext &context)
{
    const QList<KQWildcardRow> &rows = KQWildcardArray();
    if (row < 0 || row >= rows.size())
        return false;
    if (row >= FirstFieldRow) {
        pieces.append(KQWildcardToken(row, context));
        return true;
    }
    const QString &character = rows.at(row).label;
    // last() requires a non-empty list, hence this check first. get_if gives null when the last
    // piece is a token, so "©" after "Photo " extends that string, but after a token it starts a
    // new piece.
    if (!pieces.isEmpty()) {
        if (auto *last = std::get_if<QString>(&pieces.last())) {
            *last += character;
            return true;
        }
    }
    pieces.append(character);
    return true;
}
