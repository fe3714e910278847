/*
 * Checks how info stamp pieces, a mix of literal text and field tokens, become the string drawn on
 * a photo. Small helpers build tokens and in-memory photos whose property dictionaries hold chosen
 * values; the tests pass them to KQInfoStampString or KQInfoStampValue and compare exact text. Two
 * tests instead write metadata into real JPEGs, read it back through KQImageSource, and take the
 * expected text from exiftool, so they need that tool to run. Others cover the wildcard table that
 * inserts tokens, the layout pass that fills a text per photo, length limits, and the removal of
 * location data.
 */
#include "text/KQInfoStamp.h"

#include "core/KQLayout.h"
#include "core/KQPhoto.h"
#include "naming/KQDateCreatedToken.h"
#include "naming/KQDateModifiedToken.h"
#include "naming/KQDateShootingToken.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"
#include "naming/KQTimeShootingToken.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageProperties.h"
#include "platform/KQImageSource.h"
#include "tests/support/ReferenceTools.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"
#include "text/KQMetadataFields.h"
#include "text/KQText.h"
#include "text/KQTextLayout.h"
#include "text/KQTextStorage.h"
#include "text/KQWildcard.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

namespace Props = KQImageProperties;

// A fixed locale keeps expected dates such as "Jul 9, 2014" independent of the machine's settings.
const KQTokenContext EnUS {.locale = QLocale(QLocale::English, QLocale::UnitedStates)};

// The name alone selects the value, and the match is exact: "NAME" gives the file name while
// "Name" gives nothing. The token is marked for info stamp use, as the tokens KQInsertWildcard
// makes are.
KQTokenPtr field(const QString &name)
{
    KQTokenPtr token = KQNameToken::createNameToken(EnUS);
    token->setName(name);
    token->setUsingLocal(KQTokenInInfoStamp);
    return token;
}

// Here the token's type selects the value and the index selects its format, so index 3 of a date
// gives "07/09/2014". The index is passed through unchecked, which lets tests try -1 and values
// past the last format.
template<typename Token> KQTokenPtr dateField(qint64 index)
{
    KQTokenPtr token = std::make_shared<Token>(EnUS);
    token->setUsingLocal(KQTokenInInfoStamp);
    token->setIndex(index);
    return token;
}

// An empty map leaves its dictionary out of the photo altogether. That differs from a dictionary
// that is present but lacks the wanted key, and both cases are tested.
KQPhotoPtr photoWithExif(const QVariantMap &exif, const QVariantMap &tiff = {})
{
    auto photo = std::make_shared<KQPhoto>();
    // Two suffixes show that the NAME field drops just the last one: the result is
    // "IMG_0001.tiff".
    photo->path = QStringLiteral("/photos/IMG_0001.tiff.jpg");
    if (!exif.isEmpty())
        photo->propertiesDic.insert(Props::ExifDictionary, exif);
    if (!tiff.isEmpty())
        photo->propertiesDic.insert(Props::TIFFDictionary, tiff);
    return photo;
}

// Passing false asks for the photo's values; true would give the field names in braces. The photo
// is handed over as a raw pointer, so the caller's shared pointer has to outlive the call.
QString valueOf(const KQTokenPtr &token, const KQPhotoPtr &photo)
{
    return KQInfoStampValue(*token, photo.get(), false);
}

} // namespace

TEST(KQInfoStamp, fillsFieldsWithValuesOrTheirNamesInBraces)
{
    // An exposure of 0.004 s prints as a fraction because 1 / 0.004 = 250.
    const KQPhotoPtr photo = photoWithExif({{Props::ExposureTime, 0.004}}, {{Props::Model, "X100"}});
    const KQTokenPieces pieces = {QStringLiteral("Shot on "), field("MODEL"), QStringLiteral(", "),
        field("EXPOSURE"), QStringLiteral("s")};
    EXPECT_EQ(KQInfoStampString(pieces, photo.get(), false), "Shot on X100, 1 / 250s");
    EXPECT_EQ(KQInfoStampString(pieces, photo.get(), true), "Shot on {MODEL}, {EXPOSURE}s");

    // The number token adds nothing even when names are asked for, so the text ends right after
    // {TIME}.
    const KQTokenPieces dates = {dateField<KQDateCreatedToken>(0), QStringLiteral(" "),
        dateField<KQTimeShootingToken>(3), dateField<KQNumberToken>(0)};
    EXPECT_EQ(KQInfoStampString(dates, photo.get(), true), "{C_DATE} {TIME}") << "a number token is no field";
    EXPECT_EQ(KQInfoStampString({}, photo.get(), false), "");
    // A null token among the pieces is skipped, and literal text needs no photo.
    EXPECT_EQ(KQInfoStampString({QStringLiteral("© 2014"), KQTokenPtr()}, nullptr, false), "© 2014");
    // Both fields come out empty, but the literals around them stay, the comma included: it is not
    // one of the separators that get dropped beside an empty field.
    EXPECT_EQ(KQInfoStampString(pieces, nullptr, false), "Shot on , s") << "no photo, no values";
}

// Dots, bullets and bars count as separators, and they are dropped only beside an empty field.
// With ISO empty in "MODEL · ISO · FOCAL", one of the two dots goes and the other still parts
// "X100" from "50". A line break bounds this: a bar left at the end of a line goes, but the break
// itself stays.
TEST(KQInfoStamp, aSeparatorNextToAnEmptyFieldStaysOnlyWhereItStillSeparates)
{
    // A model and a focal length, no ISO and no exposure.
    const KQPhotoPtr photo = photoWithExif({{Props::FocalLength, 50.0}}, {{Props::Model, "X100"}});
    const QString dot = QStringLiteral(" · ");
    const QString newline = QStringLiteral("\n");
    const struct
    {
        // Printed when a case fails, since the pieces themselves would not be readable in the
        // output.
        const char *what;
        KQTokenPieces pieces;
        const char *text;
    } cases[] = {
        {"one empty between", {field("MODEL"), dot, field("ISO"), dot, field("FOCAL")}, "X100 · 50"},
        {"two empty between",
            {field("MODEL"), dot, field("ISO"), dot, field("EXPOSURE"), dot, field("FOCAL")}, "X100 · 50"},
        {"empty at the start", {field("ISO"), dot, field("MODEL")}, "X100"},
        {"empty at the end", {field("MODEL"), dot, field("ISO"), dot, field("EXPOSURE")}, "X100"},
        {"empty at a line's end",
            {field("MODEL"), QStringLiteral(" | "), field("ISO"), newline, field("FOCAL")}, "X100\n50"},
        {"all there", {field("MODEL"), QStringLiteral(" • "), field("FOCAL")}, "X100 • 50"},
        {"a separator as written, no field empty", {QStringLiteral("· "), field("MODEL")}, "· X100"},
        {"no separator: text stays", {field("MODEL"), QStringLiteral(", ISO "), field("ISO")}, "X100, ISO "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KQInfoStampString(c.pieces, photo.get(), false), c.text) << c.what;
}

TEST(KQInfoStamp, printsCameraValuesAsPhotographersReadThem)
{
    // Finite but absurd: such a value has to print as nothing, not as a long run of digits. The
    // 1e-30 exposure reaches the same size through its reciprocal.
    const double huge = 1e30;
    // NaN fails every ordered comparison, so a check written only as "too small" or "too large"
    // would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *field;
        const char *key;
        QVariant value; // invalid: absent
        QString expected;
    };
    // Exposures up to 0.25 print as a fraction, while 1/3 and longer print as decimals, so 1/3
    // gives "0.3" and not "1 / 3". Apertures keep one decimal, 1.4142 becoming "1.4", but 0.95
    // keeps two, as one decimal would misstate it. Whole numbers lose their ".0". ISO takes the
    // first entry of its list, and an empty list counts as no value.
    const Case cases[] = {
        {"EXPOSURE", Props::ExposureTime, 0.004, "1 / 250"},
        {"EXPOSURE", Props::ExposureTime, 1.0 / 60, "1 / 60"},
        {"EXPOSURE", Props::ExposureTime, 0.25, "1 / 4"},
        {"EXPOSURE", Props::ExposureTime, 1.0 / 3, "0.3"},
        {"EXPOSURE", Props::ExposureTime, 0.4, "0.4"},
        {"EXPOSURE", Props::ExposureTime, 2.5, "2.5"},
        {"EXPOSURE", Props::ExposureTime, 1.0, "1"},
        {"EXPOSURE", Props::ExposureTime, 4.0, "4"},
        {"EXPOSURE", Props::ExposureTime, 0.0, ""},
        {"EXPOSURE", Props::ExposureTime, -2.0, ""},
        {"EXPOSURE", Props::ExposureTime, {}, ""},
        {"EXPOSURE", Props::ExposureTime, huge, ""},
        {"EXPOSURE", Props::ExposureTime, 1e-30, ""},
        {"EXPOSURE", Props::ExposureTime, nan, ""},
        {"FNUMBER", Props::FNumber, 5.6, "5.6"},
        {"FNUMBER", Props::FNumber, 8.0, "8"},
        {"FNUMBER", Props::FNumber, 1.4142, "1.4"},
        {"FNUMBER", Props::FNumber, 0.95, "0.95"},
        {"FNUMBER", Props::FNumber, -2.0, ""},
        {"FNUMBER", Props::FNumber, 0.0, ""},
        {"FNUMBER", Props::FNumber, {}, ""},
        {"FNUMBER", Props::FNumber, huge, ""},
        {"FOCAL", Props::FocalLength, 7.8, "7.8"},
        {"FOCAL", Props::FocalLength, 23.0, "23"},
        {"FOCAL", Props::FocalLength, 50.94, "50.9"},
        {"FOCAL", Props::FocalLength, {}, ""},
        {"ISO", Props::ISOSpeedRatings, QVariantList {400, 800}, "400"},
        {"ISO", Props::ISOSpeedRatings, QVariantList {}, ""},
        {"ISO", Props::ISOSpeedRatings, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(c.field, c.value.toString()).toStdString());
        // For an absent value the dictionary gets an unrelated key. An empty map would make
        // photoWithExif leave the dictionary out, and the missing-key path would go untested.
        const KQPhotoPtr photo
            = photoWithExif(c.value.isValid() ? QVariantMap {{c.key, c.value}} : QVariantMap {{"Other", 1}});
        EXPECT_EQ(valueOf(field(c.field), photo), c.expected);
    }
}

// The values as exiftool prints them, from the same files: the rationals as
// cameras store them, read through the decoders.
TEST(KQInfoStamp, printsTheCameraValuesExiftoolPrints)
{
    struct Case
    {
        const char *exposure; // exiv2 rationals; empty: not in the file
        const char *fNumber;
        const char *focalLength;
    };
    // Several rationals sit where rounding or form could differ: 10/30 is a third of a second,
    // 14142/10000 has more digits than are shown, and 2345/100 lies halfway between 23.4 and 23.5.
    // The last case has none of the three values.
    const Case cases[] = {
        {"1/250", "28/10", "78/10"},
        {"1/60", "56/10", "50/1"},
        {"1/4", "8/1", "509/10"},
        {"10/30", "95/100", "2345/100"},
        {"2/5", "14142/10000", "24/1"},
        {"4/1", "11/1", "35/1"},
        {"13/10", "22/1", "105/1"},
        {"1/8000", "4/1", "18/1"},
        {"30/1", "16/1", "200/1"},
        {"", "", ""},
    };
    TemporaryFolder folder;
    QStringList files;
    for (qsizetype i = 0; i < std::size(cases); ++i) {
        const QString path = folder.filePath(QStringLiteral("photo%1.jpg").arg(i));
        // The image has to exist on disk before metadata can be set in it. A failure here ends the
        // test, because later steps match files to cases by position.
        ASSERT_TRUE(TestImages::quadrants(16, 16).save(path, "JPEG"));
        QList<std::pair<QString, QString>> values;
        for (const auto &[key, value] : {std::pair {"Exif.Photo.ExposureTime", cases[i].exposure},
                 std::pair {"Exif.Photo.FNumber", cases[i].fNumber},
                 std::pair {"Exif.Photo.FocalLength", cases[i].focalLength}}) {
            // An empty string means the tag is not written at all, rather than written with an
            // empty value.
            if (*value)
                values.append({QString::fromLatin1(key), QString::fromLatin1(value)});
        }
        // Written for every file, so the last case still has Exif data, just none of the compared
        // tags.
        values.append({QStringLiteral("Exif.Image.Model"), QStringLiteral("X100")});
        ASSERT_TRUE(TestMetadata::set(path, values));
        files << path;
    }
    QString error;
    // One call covers all files and returns a row per file, with columns in the order the tags are
    // named. That order ties printed[i][0] to 2 below to exposure, aperture and focal length.
    const QList<QStringList> printed
        = ReferenceTools::exiftoolTable(files, {"ExposureTime", "FNumber", "FocalLength"}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // exiftool's forms without its units and spacing: "1/250" is "1 / 250",
    // "8.0" is "8", "7.8 mm" is "7.8", "-" (none) is nothing.
    auto ours = [](QString value) {
        if (value == QLatin1String("-"))
            return QString();
        // The unit has to go before the ".0" check, which looks only at the end: "50.0 mm" becomes
        // "50.0" and then "50".
        value.remove(QStringLiteral(" mm"));
        if (value.endsWith(QLatin1String(".0")))
            value.chop(2);
        return value.replace(u'/', QStringLiteral(" / "));
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(cases[i].exposure, cases[i].fNumber, cases[i].focalLength)
                         .toStdString());
        // Reading goes through the image source rather than a hand-built dictionary, so the
        // decoder's conversion of the stored rationals is tested along with the formatting.
        const std::unique_ptr<KQImageSource> source = KQImageSource::open(files[i]);
        ASSERT_TRUE(source);
        auto photo = std::make_shared<KQPhoto>();
        photo->propertiesDic = source->properties(0);
        // Guards the three indexed reads below against a short row.
        ASSERT_EQ(printed[i].size(), 3);
        EXPECT_EQ(valueOf(field("EXPOSURE"), photo), ours(printed[i][0]));
        EXPECT_EQ(valueOf(field("FNUMBER"), photo), ours(printed[i][1]));
        EXPECT_EQ(valueOf(field("FOCAL"), photo), ours(printed[i][2]));
    }
}

TEST(KQInfoStamp, takesFileNameCounterAndModelFromThePhoto)
{
    KQPhotoPtr third = photoWithExif({}, {{Props::Model, "X100"}});
    // The index counts from zero and the counter from one, so index 2 prints "3".
    third->setIndex(2);
    EXPECT_EQ(valueOf(field("NAME"), third), "IMG_0001.tiff");
    EXPECT_EQ(valueOf(field("COUNTER"), third), "3");
    EXPECT_EQ(valueOf(field("MODEL"), third), "X100");
    // A name that is itself a symbol prints as that symbol, with nothing looked up in the photo.
    EXPECT_EQ(valueOf(field("©"), third), "©");
    EXPECT_EQ(valueOf(field("Name"), third), "") << "the rename pattern's name is no field";

    // A leading dot does not start a suffix. Treating it as one would leave this file with an
    // empty name.
    third->path = QStringLiteral("/photos/.hidden");
    EXPECT_EQ(valueOf(field("NAME"), third), ".hidden");
    third->path = QStringLiteral("/photos/no extension");
    EXPECT_EQ(valueOf(field("NAME"), third), "no extension");

    const KQPhotoPtr withoutExif = photoWithExif({});
    EXPECT_EQ(valueOf(field("MODEL"), withoutExif), "");
    EXPECT_EQ(valueOf(field("NAME"), withoutExif), "IMG_0001.tiff");
}

TEST(KQInfoStamp, formatsShootingAndFileDatesByIndex)
{
    KQPhotoPtr photo = photoWithExif({{Props::DateTimeOriginal, "2014:07:09 18:05:33"}});
    // Creation and modification dates come from these file attributes, not from the Exif data, so
    // the two sources can be checked apart. The three dates differ, which shows up any mix-up
    // between them.
    photo->fileAttributesDic = {
        {KQFileAttributes::CreationDate, QDateTime(QDate(2013, 1, 2), QTime(3, 4, 5))},
        {KQFileAttributes::ModificationDate, QDateTime(QDate(2015, 11, 12), QTime(13, 14, 15))},
    };
    // Index 4 is the ISO date, written out only; times have none.
    const QStringList shootingDates = {"Jul 9, 2014", "07 09", "07-09-2014", "07/09/2014", "2014-07-09", ""};
    // Same order as the date formats, so one index gives matching separators: 2 uses hyphens and 3
    // uses slashes.
    const QStringList shootingTimes = {"18:05:33", "18 05", "18-05-33", "18/05/33", "", ""};
    // Runs one past the last date format, to show that an index out of range gives empty text. The
    // -1 check below does the same for the other end.
    for (qint64 i = 0; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(valueOf(dateField<KQDateShootingToken>(i), photo), shootingDates[i]);
        EXPECT_EQ(valueOf(dateField<KQTimeShootingToken>(i), photo), shootingTimes[i]);
    }
    EXPECT_EQ(valueOf(dateField<KQDateCreatedToken>(0), photo), "Jan 2, 2013");
    EXPECT_EQ(valueOf(dateField<KQDateCreatedToken>(3), photo), "01/02/2013");
    EXPECT_EQ(valueOf(dateField<KQDateModifiedToken>(1), photo), "11 12");
    EXPECT_EQ(valueOf(dateField<KQDateShootingToken>(-1), photo), "");

    // Exif writes dates with colons and a space. Text in another form gives nothing, rather than
    // being shown as it stands or read in part.
    const KQPhotoPtr unparsable = photoWithExif({{Props::DateTimeOriginal, "2014-07-09T18:05:33"}});
    EXPECT_EQ(valueOf(dateField<KQDateShootingToken>(2), unparsable), "");
    EXPECT_EQ(valueOf(dateField<KQTimeShootingToken>(0), unparsable), "");
    EXPECT_EQ(valueOf(dateField<KQDateCreatedToken>(2), unparsable), "") << "no file attributes";
}

TEST(KQWildcard, listsTheFieldsAndInsertsInfoStampTokens)
{
    const QStringList labels = {"©", "®", "FILE_NAME", "CREATED_DATE", "MODIFIED_DATE", "COUNTER",
        "EXIF_MODEL", "EXIF_EXPOSURE_TIME", "EXIF_F_NUMBER", "EXIF_ISO", "EXIF_DATE_ORIGINAL",
        "EXIF_TIME_ORIGINAL", "EXIF_FOCAL_LENGTH", "EXIF_LENS_MODEL", "EXIF_FOCAL_LENGTH_35MM",
        "GPS_LATITUDE", "GPS_LONGITUDE", "GPS_LATITUDE_DECIMAL", "GPS_LONGITUDE_DECIMAL", "GPS_ALTITUDE",
        "GPS_ALTITUDE_DECIMAL", "ARTIST", "COPYRIGHT", "TITLE", "DESCRIPTION"};
    const QStringList names = {"", "", "NAME", "C_DATE", "M_DATE", "COUNTER", "MODEL", "EXPOSURE", "FNUMBER",
        "ISO", "DATE", "TIME", "FOCAL", "LENS", "FOCAL_35", "GPS_LAT", "GPS_LON", "GPS_LAT_DEC",
        "GPS_LON_DEC", "GPS_ALT", "GPS_ALT_DEC", "ARTIST", "COPYRIGHT", "TITLE", "DESCRIPTION"};
    // The rows after these are name tokens.
    const KQTokenKind kinds[] = {KQTokenKind::Name, KQTokenKind::Name, KQTokenKind::Name,
        KQTokenKind::DateCreated, KQTokenKind::DateModified, KQTokenKind::Name, KQTokenKind::Name,
        KQTokenKind::Name, KQTokenKind::Name, KQTokenKind::Name, KQTokenKind::DateShooting,
        KQTokenKind::TimeShooting, KQTokenKind::Name};
    // Row order is part of the contract, because KQInsertWildcard and KQWildcardToken find a row
    // by its number. Moving a row means moving its entries in the lists above as well.
    const QList<KQWildcardRow> &rows = KQWildcardArray();
    ASSERT_EQ(rows.size(), labels.size());
    for (qsizetype row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rows[row].label, labels[row]);
        EXPECT_EQ(rows[row].tokenName, names[row]);
        // Starting with literal text shows the two behaviours apart: a symbol is appended to that
        // piece, leaving one, while a token becomes a second piece.
        KQTokenPieces pieces = {QStringLiteral("Photo ")};
        ASSERT_TRUE(KQInsertWildcard(pieces, row, EnUS));
        ASSERT_EQ(pieces.size(), row < 2 ? 1 : 2);
        if (row < 2) {
            EXPECT_EQ(std::get<QString>(pieces[0]), "Photo " + labels[row]);
            continue;
        }
        const KQTokenPtr token = std::get<KQTokenPtr>(pieces[1]);
        // The list of kinds stops after 13 rows, and later rows must be name tokens. Its first two
        // entries only keep the positions aligned, since the symbol rows have already left the
        // loop.
        EXPECT_EQ(token->kind(), row < qsizetype(std::size(kinds)) ? kinds[row] : KQTokenKind::Name);
        EXPECT_EQ(token->name(), names[row]);
        EXPECT_EQ(token->usingLocal(), KQTokenInInfoStamp);
        // Index 0 means a newly inserted date or time starts in the first format, such as "Jul 9,
        // 2014".
        EXPECT_EQ(token->index(), 0);
    }
}

TEST(KQWildcard, addsACharacterAfterATokenAsANewPiece)
{
    KQTokenPieces pieces;
    // The first symbol starts a text piece in the empty list, and the token becomes the second
    // piece. The next symbol cannot join a token, so it starts a third, and the last one joins
    // that text to make "®©".
    EXPECT_TRUE(KQInsertWildcard(pieces, 0));
    EXPECT_TRUE(KQInsertWildcard(pieces, 2));
    EXPECT_TRUE(KQInsertWildcard(pieces, 1));
    EXPECT_TRUE(KQInsertWildcard(pieces, 0));
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(std::get<QString>(pieces[0]), "©");
    EXPECT_EQ(std::get<QString>(pieces[2]), "®©");

    // One past the end and -1 are both refused, and the pieces are left untouched.
    EXPECT_FALSE(KQInsertWildcard(pieces, KQWildcardArray().size()));
    EXPECT_FALSE(KQInsertWildcard(pieces, -1));
    EXPECT_EQ(pieces.size(), 3);
    // Symbol rows have no token, so the result is null and callers have to check for it.
    EXPECT_EQ(KQWildcardToken(1), nullptr);
}

TEST(KQInfoStamp, aTextOutsideAGroupTakesEachPhotosValuesInTheLayoutPass)
{
    const KQLayoutContext context {
        .canvasFrame = QRectF(0, 0, 1000, 800), .photoRatioOfSize = 1.0, .photoCount = 2};
    auto text = std::make_shared<KQText>(QStringLiteral("x"), context, QRectF(0, 0, 1000, 800));
    text->setTextArray({QStringLiteral("© "), field("NAME")});
    KQLayout layout({text}, context);

    const KQPhotoPtr first = photoWithExif({});
    auto second = std::make_shared<KQPhoto>();
    second->path = QStringLiteral("/photos/DSCF0421.JPG");
    second->setIndex(1);

    // Each pass refills the same text object, so its storage holds the values of the photo laid
    // out last. That is why every check directly follows its own pass.
    layout.layOutPhoto(0, first, false);
    EXPECT_EQ(text->textStorage().string(), "© IMG_0001.tiff");
    layout.layOutPhoto(1, second, false);
    EXPECT_EQ(text->textStorage().string(), "© DSCF0421");
    // The last argument switches the pass from values to field names in braces, as in
    // KQInfoStampString.
    layout.layOutPhoto(1, second, true);
    EXPECT_EQ(text->textStorage().string(), "© {NAME}");
}

// A camera model thousands of characters long (a crafted file) would make
// drawing the text take minutes: every field's value is cut to 256
// characters ending in "…", and so is any line drawn longer than the layout
// takes, whatever made it long.
TEST(KQInfoStamp, longFieldValuesAndLinesAreCutWithAnEllipsis)
{
    const QString ellipsis(QChar(0x2026));
    // This character takes two UTF-16 units. After 254 letters, a plain cut at 255 units would
    // keep only its first half, so the cut steps back and the result is 254 letters and the
    // ellipsis.
    const QString surrogatePair = QStringLiteral("\U0001F600");
    struct Case
    {
        const char *name;
        QString model;
        QString expected;
    } cases[] = {
        {"short", "X100", "X100"},
        {"just fits", QString(256, 'm'), QString(256, 'm')},
        {"one too many", QString(257, 'm'), QString(255, 'm') + ellipsis},
        {"four thousand", QString(4000, 'm'), QString(255, 'm') + ellipsis},
        {"cut inside a surrogate pair", QString(254, 'm') + surrogatePair + "tail",
            QString(254, 'm') + ellipsis},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KQPhotoPtr photo = photoWithExif({}, {{Props::Model, c.model}});
        EXPECT_EQ(valueOf(field("MODEL"), photo), c.expected);
        // The limit applies to the field's value alone: the literal "On " is added outside the 256
        // characters.
        EXPECT_EQ(KQInfoStampString({QStringLiteral("On "), field("MODEL")}, photo.get(), false),
            "On " + c.expected);
    }

    // A line of many fields or a long literal is laid out as its first
    // characters and "…"; the next line is laid out whole.
    const auto widthOf = [](const QString &string) {
        KQTextStorage storage;
        storage.appendString(string, {});
        return KQTextLayout(storage).usedSize();
    };
    const qsizetype most = KQTextLayout::maximumLineLength;
    // The ellipsis counts towards the limit, so a cut line keeps one character fewer than the
    // maximum. The 20000 letters below must measure exactly the same as this.
    const QSizeF capped = widthOf(QString(most - 1, 'w') + ellipsis);
    EXPECT_EQ(widthOf(QString(20000, 'w')), capped);
    EXPECT_GT(widthOf(QString(most, 'w')).width(), widthOf(QString(most - 1, 'w')).width());
    const QSizeF twoLines = widthOf(QString(20000, 'w') + "\nshort");
    // The widest line sets the width, so a short second line leaves it unchanged, and only the
    // height grows.
    EXPECT_EQ(twoLines.width(), capped.width());
    EXPECT_GT(twoLines.height(), capped.height());
}

// Lens, location and descriptive fields as exiftool prints them from the same
// files, with values as cameras, phones and photo libraries store them.
TEST(KQInfoStamp, printsTheMetadataFieldsExiftoolPrints)
{
    using Tags = QList<std::pair<QString, QString>>;
    // Degrees, minutes and seconds are stored as separate rationals, with the hemisphere in its
    // own tag. This latitude is 51 + 30/60 + 26/3600 = 51.507222 in decimal form.
    const Tags london
        = {{"Exif.GPSInfo.GPSLatitudeRef", "N"}, {"Exif.GPSInfo.GPSLatitude", "51/1 30/1 2600/100"},
            {"Exif.GPSInfo.GPSLongitudeRef", "W"}, {"Exif.GPSInfo.GPSLongitude", "0/1 7/1 3900/100"},
            {"Exif.GPSInfo.GPSAltitudeRef", "0"}, {"Exif.GPSInfo.GPSAltitude", "12537/100"}};
    // The opposite hemispheres to the first set, and an altitude reference of 1, which in Exif
    // means below sea level.
    const Tags sydney
        = {{"Exif.GPSInfo.GPSLatitudeRef", "S"}, {"Exif.GPSInfo.GPSLatitude", "33/1 51/1 5442/100"},
            {"Exif.GPSInfo.GPSLongitudeRef", "E"}, {"Exif.GPSInfo.GPSLongitude", "151/1 12/1 3516/100"},
            {"Exif.GPSInfo.GPSAltitudeRef", "1"}, {"Exif.GPSInfo.GPSAltitude", "23/1"}};
    // Seconds that round up to a whole minute and degree; minutes with
    // decimals and no seconds, as some receivers write them; an altitude
    // whose tenths a float cannot hold.
    const Tags carried
        = {{"Exif.GPSInfo.GPSLatitudeRef", "N"}, {"Exif.GPSInfo.GPSLatitude", "10/1 59/1 59999/1000"},
            {"Exif.GPSInfo.GPSLongitudeRef", "E"}, {"Exif.GPSInfo.GPSLongitude", "48/1 5123/100 0/1"},
            {"Exif.GPSInfo.GPSAltitudeRef", "0"}, {"Exif.GPSInfo.GPSAltitude", "23/10"}};
    // The reference tags are left out and there is no longitude, so the fields have to match what
    // exiftool prints for incomplete location data.
    const Tags noReference
        = {{"Exif.GPSInfo.GPSLatitude", "45/1 0/1 0/1"}, {"Exif.GPSInfo.GPSAltitude", "1234/10"}};
    const Tags camera
        = {{"Exif.Photo.LensModel", "XF23mmF2 R WR"}, {"Exif.Photo.FocalLengthIn35mmFilm", "35"},
            {"Exif.Image.Artist", "Jane Doe"}, {"Exif.Image.Copyright", "(c) 2024 Jane Doe"}};
    const Tags iptc
        = {{"Iptc.Envelope.CharacterSet", "\x1b%G"}, {"Iptc.Application2.ObjectName", "Harbour at dawn"},
            {"Iptc.Application2.Caption", "Fishing boats coming home – Brixham"}};
    // The title exists in both XMP and IPTC. The XMP one has to win, so "Tower Bridge" is expected
    // and not "Older title".
    const Tags xmp = {{"Xmp.dc.title", "lang=x-default Tower Bridge"},
        {"Xmp.dc.description", "lang=x-default The bridge at night"},
        {"Iptc.Application2.ObjectName", "Older title"}};
    const QList<Tags> fixtures = {london, sydney, carried, noReference, camera, iptc, xmp, {}};

    TemporaryFolder folder;
    QStringList files;
    for (qsizetype i = 0; i < fixtures.size(); ++i) {
        const QString path = folder.filePath(QStringLiteral("photo%1.jpg").arg(i));
        ASSERT_TRUE(TestImages::quadrants(16, 16).save(path, "JPEG"));
        if (!fixtures[i].isEmpty())
            ASSERT_TRUE(TestMetadata::set(path, fixtures[i])) << i;
        files << path;
    }
    // exiftool's column, or the first that has a value, for each field;
    // "#" is exiftool's -n for one tag.
    const QList<std::pair<const char *, QStringList>> columns = {
        {"LENS", {"LensModel"}},
        {"FOCAL_35", {"FocalLengthIn35mmFormat#"}},
        {"GPS_LAT", {"GPSLatitude"}},
        {"GPS_LON", {"GPSLongitude"}},
        {"GPS_LAT_DEC", {"GPSLatitude#"}},
        {"GPS_LON_DEC", {"GPSLongitude#"}},
        {"GPS_ALT", {"GPSAltitude"}},
        {"GPS_ALT_DEC", {"GPSAltitude#"}},
        {"ARTIST", {"Artist"}},
        {"COPYRIGHT", {"Copyright"}},
        {"TITLE", {"Title", "ObjectName"}},
        {"DESCRIPTION", {"Description", "Caption-Abstract"}},
    };
    // Flattens the alternatives into one list of columns: 12 fields need 14 tags, as title and
    // description have two each.
    QStringList tags;
    for (const auto &column : columns)
        tags << column.second;
    QString error;
    const QList<QStringList> printed = ReferenceTools::exiftoolTable(files, tags, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // Decimal degrees to six places: a tenth of a metre.
    auto sixDecimals = [](const QString &value) {
        QString text = QString::number(value.toDouble(), 'f', 6);
        while (text.endsWith(u'0') || text.endsWith(u'.'))
            text.chop(1);
        return text;
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        const std::unique_ptr<KQImageSource> source = KQImageSource::open(files[i]);
        ASSERT_TRUE(source);
        auto photo = std::make_shared<KQPhoto>();
        photo->propertiesDic = source->properties(0);
        ASSERT_EQ(printed[i].size(), tags.size());
        // Walks the flattened columns, starting again for each file.
        qsizetype tag = 0;
        for (const auto &[name, alternatives] : columns) {
            SCOPED_TRACE(name);
            QString expected;
            // The column number advances for every alternative, even once a value has been found.
            // Leaving the loop early would shift each later field onto the wrong column.
            for (qsizetype a = 0; a < alternatives.size(); ++a, ++tag) {
                const QString value = printed[i][tag];
                // The first alternative with a value is kept, and "-" means the tag is absent.
                // Only decimal latitude and longitude are rounded; the decimal altitude is
                // compared just as exiftool prints it.
                if (expected.isEmpty() && value != QLatin1String("-"))
                    expected = alternatives[a].startsWith(u"GPSL") && alternatives[a].endsWith(u'#')
                        ? sixDecimals(value)
                        : value;
            }
            EXPECT_EQ(valueOf(field(name), photo), expected);
        }
    }
}

// A text does not put back the location an output's metadata drops.
TEST(KQInfoStamp, locationFieldsAreEmptyWhenTheOutputStripsTheLocation)
{
    KQPhotoPtr photo = photoWithExif({}, {{Props::Artist, "Jane Doe"}});
    photo->propertiesDic.insert(Props::GPSDictionary,
        QVariantMap {{Props::Latitude, 51.5}, {Props::LatitudeRef, "N"}, {Props::Altitude, 12.0}});
    // Index and size are set to values that are easy to recognise, so the stripped copy can be
    // checked for carrying them over.
    photo->setIndex(4);
    photo->setPhotoSize(QSizeF(4000, 3000));
    const KQTokenPieces pieces
        = {field("GPS_LAT"), QStringLiteral(" "), field("GPS_ALT_DEC"), QStringLiteral(" "), field("ARTIST")};
    // Decimal degrees are split back into parts: 51.5 is 51 degrees and 0.5 × 60 = 30 minutes.
    EXPECT_EQ(KQInfoStampString(pieces, KQPhotoForFields(photo, KQMetadataStrip::None).get(), false),
        "51 deg 30' 0.00\" N 12 Jane Doe");
    // With nothing to strip, the same photo object comes back, not a copy.
    EXPECT_EQ(KQPhotoForFields(photo, KQMetadataStrip::None), photo);
    for (const KQMetadataStrip strip : {KQMetadataStrip::Gps, KQMetadataStrip::All}) {
        // Held in a variable because KQInfoStampString takes only a raw pointer, and the stripped
        // photo is a separate object.
        const KQPhotoPtr stripped = KQPhotoForFields(photo, strip);
        // Stripping all metadata still leaves the artist printable: only location fields go empty.
        // The two leading spaces are the literals between fields, as a plain space is not dropped
        // like a separator.
        EXPECT_EQ(KQInfoStampString(pieces, stripped.get(), false), "  Jane Doe");
        EXPECT_EQ(stripped->index(), 4);
        EXPECT_EQ(stripped->photoSize(), QSizeF(4000, 3000));
    }
    EXPECT_TRUE(photo->propertiesDic.contains(Props::GPSDictionary)) << "the photo itself keeps it";
    EXPECT_EQ(KQPhotoForFields(nullptr, KQMetadataStrip::Gps), nullptr);
}
