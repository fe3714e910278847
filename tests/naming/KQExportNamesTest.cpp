/*
 * Turns patterns of tokens and literal strings into export names and into the sample text shown
 * for a pattern, and compares both with fixed results. The helpers in the unnamed namespace build
 * photos from bare paths, and tokens with one menu option already chosen. A test puts them into a
 * pattern, hands it to KQExportImageNames with a locale and checks the returned list, which
 * follows the order of the photos. Paths are plain strings and dates are passed in as attributes,
 * so no test creates a file.
 */
#include "naming/KQExportNames.h"

#include "core/KQImageBrowserItem.h"
#include "naming/KQDateCreatedToken.h"
#include "naming/KQDateModifiedToken.h"
#include "naming/KQDateShootingToken.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"
#include "naming/KQTokenDateFormat.h"
#include "platform/KQFileSystem.h"

#include <gtest/gtest.h>

namespace {

// Fixed, so that month names and the order of date parts do not depend on the machine's locale. It
// must stay above InUnitedStates, which copies it during static initialisation.
const QLocale UnitedStates(QLocale::English, QLocale::UnitedStates);
const KQTokenContext InUnitedStates {.locale = UnitedStates};

// These photos carry no dates and leave their kind at its default, so a test about dates or frames
// has to build its own list.
QList<KQNamedPhoto> photosAt(const QStringList &paths)
{
    QList<KQNamedPhoto> photos;
    for (const QString &path : paths)
        photos.append({.path = path, .fileAttributes = {}});
    return photos;
}

// The option must be spelled exactly as in the token's menu: indexOf returns -1 for an unknown
// title, and that number would go on to editCellAction.
KQTokenPtr nameToken(const QString &option)
{
    auto token = KQNameToken::createNameToken(InUnitedStates);
    token->editCellAction(token->tokenMenu().indexOf(option));
    return token;
}

// The zeros in the option set the smallest number of digits: "000" gives 001.
KQTokenPtr numberToken(const QString &option)
{
    auto token = KQNumberToken::createNumberToken(InUnitedStates);
    token->editCellAction(token->tokenMenu().indexOf(option));
    return token;
}

// Takes the position of the format, not its title. In the tests below 0 is the medium style, 1 is
// "07 09", 2 has dashes and 3 has slashes.
template<class DateToken> KQTokenPtr dateToken(qint64 format)
{
    auto token = std::make_shared<DateToken>(InUnitedStates);
    token->editCellAction(format);
    return token;
}

} // namespace

// The cut for a file is at the last dot, so "holiday.photo.png" keeps "holiday.photo". A frame's
// name is not cut: as a file, "v1.2_frame02" would shrink to "v1". The dot that hides a file goes
// too, as ".hidden.jpg" shows.
TEST(KQExportNames, nameTokenGivesTheNameWithoutItsLastExtension)
{
    struct Case
    {
        QString path;
        KQNamedPhoto::Kind kind;
        QString name;
    };
    const Case cases[] = {
        {"/x/IMG_0001.jpg", KQNamedPhoto::Kind::File, "IMG_0001"},
        {"/y/holiday.photo.png", KQNamedPhoto::Kind::File, "holiday.photo"},
        {"/y/2024.05.01 party.jpg", KQNamedPhoto::Kind::File, "2024.05.01 party"},
        {"/y/v1.2_final.JPG", KQNamedPhoto::Kind::File, "v1.2_final"},
        {"/y/no extension", KQNamedPhoto::Kind::File, "no extension"},
        {"/p/.hidden.jpg", KQNamedPhoto::Kind::File, "hidden"},
        // A frame's name has no extension, dots and all.
        {"/z/anim.gif/anim_frame02", KQNamedPhoto::Kind::Frame, "anim_frame02"},
        {"/z/v1.2.gif/v1.2_frame02", KQNamedPhoto::Kind::Frame, "v1.2_frame02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QList<KQNamedPhoto> photos = {{.path = c.path, .fileAttributes = {}, .kind = c.kind}};
        EXPECT_EQ(KQExportImageNames({nameToken("No Change")}, photos, UnitedStates), QStringList {c.name});
    }
}

// A bitmap entry counts as a frame when its path differs from that of its resource. A vector
// drawing is a bitmap as well, but both of its paths are the same, so it stays a file whose
// extension is cut.
TEST(KQExportNames, anEntryTellsWhetherItIsAFrame)
{
    KQImageBrowserItem frame;
    frame.repType = KQRepresentationType::Bitmap;
    frame.resourePath = "/z/v1.2.gif";
    frame.path = "/z/v1.2.gif/v1.2_frame02";
    EXPECT_EQ(KQNamedPhoto::of(frame).kind, KQNamedPhoto::Kind::Frame);
    KQImageBrowserItem vector = frame;
    vector.path = vector.resourePath = "/z/logo.v2.svg";
    EXPECT_EQ(KQNamedPhoto::of(vector).kind, KQNamedPhoto::Kind::File);
    KQImageBrowserItem file = vector;
    file.repType = KQRepresentationType::Path;
    EXPECT_EQ(KQNamedPhoto::of(file).kind, KQNamedPhoto::Kind::File);
}

// The counter starts at 1 and follows the position in the list. The sample text stands on the word
// "Name" and the number 1, put through the same letter case and padding.
TEST(KQExportNames, letterCaseNumbersAndLiteralsFollowThePattern)
{
    const KQTokenPieces pattern = {nameToken("UPPERCASE"), QString("-"), numberToken("000")};
    EXPECT_EQ(KQExportImageNames(pattern, photosAt({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}), UnitedStates),
        QStringList({"A-001", "B-002", "C-003"}));
    EXPECT_EQ(KQExampleText(pattern), "NAME-001");
    EXPECT_EQ(KQExportImageNames({nameToken("lowercase")}, photosAt({"/p/MiXeD.JPG"}), UnitedStates),
        QStringList({"mixed"}));
}

// The token was made with the United States context in both calls, so the capital İ must come from
// the locale passed to KQExportImageNames.
TEST(KQExportNames, letterCaseFollowsTheLocale)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    EXPECT_EQ(KQExportImageNames({nameToken("UPPERCASE")}, photosAt({"/p/istanbul.jpg"}), turkish),
        QStringList({"İSTANBUL"}));
    EXPECT_EQ(KQExportImageNames({nameToken("UPPERCASE")}, photosAt({"/p/istanbul.jpg"}), UnitedStates),
        QStringList({"ISTANBUL"}));
}

// The option gives a least width, not a limit. Index 9998 holds 9999, the last number that fits
// four digits, and index 9999 goes on to 10000 with five.
TEST(KQExportNames, counterIsPaddedButNeverCut)
{
    QStringList paths;
    for (int i = 0; i < 12000; ++i)
        paths << QString("/p/%1.jpg").arg(i);
    const QStringList names = KQExportImageNames({numberToken("0000")}, photosAt(paths), UnitedStates);
    ASSERT_EQ(names.size(), 12000);
    EXPECT_EQ(names[0], "0001");
    EXPECT_EQ(names[9998], "9999");
    EXPECT_EQ(names[9999], "10000");
    EXPECT_EQ(names[11999], "12000");
}

TEST(KQExportNames, fileDatesAreFormattedByTheChosenFormat)
{
    // The two dates differ in year, month and day, so a token that read the wrong attribute would
    // fail its case.
    const QDateTime created(QDate(2014, 7, 9), QTime(18, 5, 33));
    const QDateTime modified(QDate(2015, 12, 31), QTime(23, 59, 0));
    const QList<KQNamedPhoto> photos = {
        {.path = "/p/a.jpg",
            .fileAttributes
            = {{KQFileAttributes::CreationDate, created}, {KQFileAttributes::ModificationDate, modified}}},
    };
    struct Case
    {
        KQTokenPtr token;
        QString name;
    };
    const Case cases[] = {
        {dateToken<KQDateCreatedToken>(0), "Jul 9, 2014"},
        {dateToken<KQDateCreatedToken>(1), "07 09"},
        {dateToken<KQDateCreatedToken>(2), "07-09-2014"},
        {dateToken<KQDateModifiedToken>(0), "Dec 31, 2015"},
        {dateToken<KQDateModifiedToken>(2), "12-31-2015"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(KQExportImageNames({c.token}, photos, UnitedStates), QStringList {c.name});
    }
}

// KQMediumDateFormat returns a format string, not a formatted date. The expected order of the
// parts is the locale's own, and Japanese keeps its numeric month.
TEST(KQExportNames, mediumDateStyleDropsTheWeekdayAndShortensTheMonth)
{
    struct Case
    {
        QLocale locale;
        QString format;
    };
    const Case cases[] = {
        {UnitedStates, "MMM d, yyyy"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "d MMM yyyy"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "yyyy年M月d日"},
        {QLocale(QLocale::Turkish, QLocale::Turkey), "d MMM yyyy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(KQMediumDateFormat(c.locale), c.format);
    }
}

// Format 3 separates its parts with slashes. Left in, they would make "a_07/09/2014" a path
// through two subfolders, so they come out as dashes.
TEST(KQExportNames, aSlashFromADateFormatStaysInsideTheOutputFolder)
{
    const QList<KQNamedPhoto> photos = {
        {.path = "/p/a.jpg",
            .fileAttributes = {{KQFileAttributes::CreationDate, QDateTime(QDate(2014, 7, 9), QTime(12, 0))}}},
    };
    const KQTokenPieces pattern = {nameToken("No Change"), QString("_"), dateToken<KQDateCreatedToken>(3)};
    EXPECT_EQ(KQExportImageNames(pattern, photos, UnitedStates), QStringList({"a_07-09-2014"}));

    const KQTokenPieces example = {dateToken<KQDateCreatedToken>(3)};
    EXPECT_FALSE(KQExampleText(example).contains('/'));
    // The test does not set the date behind the sample, so it checks the shape alone: eight digits
    // and two separators.
    EXPECT_EQ(KQExampleText(example).size(), 10);
}

// Slashes, backslashes and control characters become dashes. A result that is empty or only dots
// gives way to the photo's own name, cleaned in the same way, and if that is no use either, to
// "untitled". So "." on x.jpg gives "x", while ".." on the path "/p/.." ends at "untitled".
TEST(KQExportNames, aNameIsAlwaysOneUsableFileName)
{
    struct Case
    {
        const char *what;
        KQTokenPieces pattern;
        QString path;
        QString name;
    };
    const Case cases[] = {
        {"typed separators", {QString("a/b\\c"), nameToken("No Change")}, "/p/x.jpg", "a-b-cx"},
        {"control character", {QString("a\tb")}, "/p/x.jpg", "a-b"},
        {"only dots", {nameToken("No Change")}, "/p/...", "untitled"},
        {"dot", {QString(".")}, "/p/x.jpg", "x"},
        {"dot dot", {QString(".."), nameToken("No Change")}, "/p/..", "untitled"},
        {"shooting date has no meaning here", {dateToken<KQDateShootingToken>(0)}, "/p/x.jpg", "x"},
        {"file without dates", {dateToken<KQDateCreatedToken>(0)}, "/p/y.jpg", "y"},
        {"separator in the fallback", {QString("..")}, "/p/a\\b.jpg", "a-b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KQExportImageNames(c.pattern, photosAt({c.path}), UnitedStates), QStringList {c.name});
    }
}

// Paths that differ only in their extension give equal names, so a caller must not use the names
// as unique keys.
TEST(KQExportNames, namesAreNotMadeUnique)
{
    EXPECT_EQ(KQExportImageNames({nameToken("No Change")}, photosAt({"/p/a.jpg", "/p/a.png"}), UnitedStates),
        QStringList({"a", "a"}));
}

// No pieces means an empty list, not one empty name for the photo.
TEST(KQExportNames, anEmptyPatternGivesNoNamesAndNoExample)
{
    EXPECT_TRUE(KQExportImageNames({}, photosAt({"/p/a.jpg"}), UnitedStates).isEmpty());
    EXPECT_EQ(KQExampleText({}), "");
    EXPECT_EQ(KQExampleText({nameToken("No Change")}), "Name");
}
