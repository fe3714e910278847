/*
 * Checks the tokens that stand for a name, number, date or time, each built from a fixed locale
 * and moment so that the sample texts can be written out. Choosing a menu position through
 * editCellAction changes showName and may post a notification, which PostedNotifications records
 * for comparison. Which notification goes out depends on the kind of token and on its usingLocal
 * value at that moment. The later tests cover sharing against cloning, and the round trip through
 * encode and decode.
 */
#include "naming/KQDateCreatedToken.h"
#include "naming/KQDateModifiedToken.h"
#include "naming/KQDateShootingToken.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"
#include "naming/KQTimeShootingToken.h"
#include "platform/KQNotificationNames.h"
#include "tests/support/PostedNotifications.h"

#include <gtest/gtest.h>

namespace {

// 9 July 2014, 18:05:33 local time, formatted in en_US.
const KQTokenContext July9 {.locale = QLocale(QLocale::English, QLocale::UnitedStates),
    .sampleMoment = QDateTime(QDate(2014, 7, 9), QTime(18, 5, 33))};

const QStringList TokenNotifications = {KQNotification::ExampleTextChange, KQNotification::WildcardFormat};

// Chooses the menu items with these titles in turn; the showName after each.
QStringList showNamesAfterChoosing(KQToken &token, const QStringList &titles)
{
    QStringList shown;
    for (const QString &title : titles) {
        // A title missing from the menu gives -1, which editCellAction ignores, so a misspelt
        // title shows up as an unchanged showName in the result.
        token.editCellAction(token.tokenMenu().indexOf(title));
        shown << token.showName();
    }
    return shown;
}

} // namespace

TEST(KQToken, startsWithTheNameSampleAndMenuOfItsClass)
{
    struct Case
    {
        KQTokenPtr token;
        QString className, name, showName;
        QStringList menu;
    };
    // The four formats of the sample moment in menu order; the first is also the showName of a new
    // date token.
    const QStringList dates = {"Jul 9, 2014", "07 09", "07-09-2014", "07/09/2014"};
    const Case cases[] = {
        {KQNameToken::createNameToken(July9), "KQNameToken", "Name", "Name",
            {"No Change", "lowercase", "UPPERCASE"}},
        {KQNumberToken::createNumberToken(July9), "KQNumberToken", "Number", "1", {"0", "00", "000", "0000"}},
        {KQDateCreatedToken::createDateCreatedToken(July9), "KQDateCreatedToken", "C_DATE", dates[0], dates},
        {KQDateModifiedToken::createDateModifiedToken(July9), "KQDateModifiedToken", "M_DATE", dates[0],
            dates},
        {KQDateShootingToken::createDateShootingToken(July9), "KQDateShootingToken", "DATE", dates[0], dates},
        {KQTimeShootingToken::createTimeShootingToken(July9), "KQTimeShootingToken", "TIME", "18:05:33",
            {"18:05:33", "18 05", "18-05-33", "18/05/33"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className.toStdString());
        EXPECT_EQ(c.token->className(), c.className);
        EXPECT_EQ(c.token->name(), c.name);
        EXPECT_EQ(c.token->showName(), c.showName);
        EXPECT_EQ(c.token->tokenMenu(), c.menu);
        EXPECT_EQ(c.token->index(), 0);
        EXPECT_EQ(c.token->usingLocal(), KQTokenInRenamePattern);
        // The cast gives null for a token that is no KQDateToken, and the comparison is skipped.
        if (auto date = std::dynamic_pointer_cast<KQDateToken>(c.token)) {
            EXPECT_EQ(date->dateArray(), c.menu);
        }
    }
}

TEST(KQToken, nameAndNumberTokensKeepTheirOptionInShowName)
{
    auto name = KQNameToken::createNameToken(July9);
    // "No Change" comes right after "lowercase" on purpose: it has to bring back the capital of
    // "Name", which could not be recovered from the shown "name".
    EXPECT_EQ(showNamesAfterChoosing(*name, {"UPPERCASE", "lowercase", "No Change"}),
        QStringList({"NAME", "name", "Name"}));

    auto number = KQNumberToken::createNumberToken(July9);
    // The chosen title sets the number of digits for the sample number 1, so "000" shows "001".
    // The titles are out of order so that no result can lean on the choice before it.
    EXPECT_EQ(
        showNamesAfterChoosing(*number, {"000", "0", "0000", "00"}), QStringList({"001", "1", "0001", "01"}));
}

TEST(KQToken, dateTokenTakesTheChosenPositionAndItsSample)
{
    auto token = KQDateCreatedToken::createDateCreatedToken(July9);
    token->editCellAction(2);
    EXPECT_EQ(token->index(), 2);
    EXPECT_EQ(token->showName(), "07-09-2014");
}

TEST(KQToken, aChoiceOutsideTheMenuChangesNothingButStillPosts)
{
    PostedNotifications posted(TokenNotifications);
    const KQTokenPtr tokens[] = {KQNameToken::createNameToken(July9), KQNumberToken::createNumberToken(July9),
        KQDateCreatedToken::createDateCreatedToken(July9)};
    for (const KQTokenPtr &token : tokens) {
        SCOPED_TRACE(token->className().toStdString());
        const QString before = token->showName();
        token->editCellAction(-1);
        // 4 lies outside all three menus: the name token has positions 0 to 2, the number and date
        // tokens 0 to 3.
        token->editCellAction(4);
        EXPECT_EQ(token->showName(), before);
        EXPECT_EQ(token->index(), 0);
        // One notification for each of the two refused choices; the list must come back empty for
        // the next token.
        EXPECT_EQ(posted.takeAll(), QStringList(2, KQNotification::ExampleTextChange));
    }
}

TEST(KQToken, anOptionChangeTellsTheRenameExampleOrTheInfoStampText)
{
    struct Case
    {
        KQTokenPtr token;
        qint32 usingLocal;
        QStringList posted;
    };
    const QStringList example = {KQNotification::ExampleTextChange};
    // Name and number tokens post the example change even when used in the info stamp. The
    // shooting date and time post WildcardFormat there, and a date token with a use of 2 posts
    // nothing.
    const Case cases[] = {
        {KQNameToken::createNameToken(July9), KQTokenInRenamePattern, example},
        {KQNameToken::createNameToken(July9), KQTokenInInfoStamp, example},
        {KQNumberToken::createNumberToken(July9), KQTokenInInfoStamp, example},
        {KQDateCreatedToken::createDateCreatedToken(July9), KQTokenInRenamePattern, example},
        {KQDateShootingToken::createDateShootingToken(July9), KQTokenInInfoStamp,
            {KQNotification::WildcardFormat}},
        {KQTimeShootingToken::createTimeShootingToken(July9), KQTokenInInfoStamp,
            {KQNotification::WildcardFormat}},
        {KQDateModifiedToken::createDateModifiedToken(July9), 2, {}},
    };
    PostedNotifications posted(TokenNotifications);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token->className().toStdString() + " used " + std::to_string(c.usingLocal));
        // The use has to be set before the choice, because it decides what the choice posts. The
        // comparison below covers both calls, so setting the use must not post anything itself.
        c.token->setUsingLocal(c.usingLocal);
        c.token->editCellAction(1);
        EXPECT_EQ(posted.takeAll(), c.posted);
    }
}

TEST(KQToken, aTokenSharedByTwoPiecesSharesItsOption)
{
    auto token = KQNumberToken::createNumberToken(July9);
    KQTokenPtr inPattern = token;
    KQTokenPtr inPalette = token;
    inPattern->editCellAction(2);
    EXPECT_EQ(inPalette->showName(), "001");

    // The clone starts from the chosen "001" but has its own state: position 3 turns it into
    // "0001" and leaves the shared token alone.
    KQTokenPtr copy = token->clone();
    copy->editCellAction(3);
    EXPECT_EQ(token->showName(), "001");
    EXPECT_EQ(copy->showName(), "0001");
}

TEST(KQToken, archiveKeepsNameShowNameAndUseButRebuildsTheMenuAndForgetsTheIndex)
{
    auto saved = KQDateModifiedToken::createDateModifiedToken(July9);
    saved->setUsingLocal(KQTokenInInfoStamp);
    saved->editCellAction(3);
    const QVariantMap archive = saved->encode();
    EXPECT_EQ(archive.value("codingName"), "M_DATE");
    EXPECT_EQ(archive.value("CodingShowName"), "07/09/2014");
    EXPECT_EQ(archive.value("CodingTokenUsingLocal"), KQTokenInInfoStamp);
    EXPECT_TRUE(archive.contains("CodingMenu"));

    // A different day from the saved one tells archived values from rebuilt ones: showName must
    // keep 2014 while the menu moves to 2024.
    const KQTokenContext later {
        .locale = July9.locale, .sampleMoment = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))};
    auto decoded
        = std::dynamic_pointer_cast<KQDateModifiedToken>(KQToken::decode(saved->className(), archive, later));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->name(), "M_DATE");
    EXPECT_EQ(decoded->showName(), "07/09/2014");
    EXPECT_EQ(decoded->usingLocal(), KQTokenInInfoStamp);
    // Position 3 was chosen before saving, but the index is not restored, so after decoding it
    // need not match showName.
    EXPECT_EQ(decoded->index(), 0);
    EXPECT_EQ(decoded->dateArray(), QStringList({"Jan 2, 2024", "01 02", "01-02-2024", "01/02/2024"}));
    EXPECT_EQ(decoded->tokenMenu(), decoded->dateArray());
}

TEST(KQToken, decodingRefusesUnknownClassesAndIgnoresValuesOfTheWrongType)
{
    // The base class name is refused just like a foreign one; callers must expect a null token.
    EXPECT_EQ(KQToken::decode("KQToken", {}), nullptr);
    EXPECT_EQ(KQToken::decode("NSObject", {{"codingName", "Name"}}), nullptr);

    // A list and a number where texts belong, and a text where an integer belongs. The 7 would
    // convert to "7", so the empty showName expected below shows that the type is checked, not
    // converted. The digits would not fit a qint32 either.
    const QVariantMap hostile = {{"codingName", QVariantList {1, 2}}, {"CodingShowName", 7},
        {"CodingTokenUsingLocal", "9999999999999"}};
    KQTokenPtr token = KQToken::decode("KQNameToken", hostile, July9);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->name(), "");
    EXPECT_EQ(token->showName(), "");
    EXPECT_EQ(token->usingLocal(), 0);
    // The menu comes from the class, not the archive, so it is complete even when every archived
    // value is dropped.
    EXPECT_EQ(token->tokenMenu(), QStringList({"No Change", "lowercase", "UPPERCASE"}));
}
