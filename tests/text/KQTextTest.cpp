/*
 * Pins down how a text watermark behaves: its defaults, how its frame follows its text, its
 * per-photo lists, cloning, and the character storage beneath it. The frame tests change the
 * string with updateText, then call updateTextFrame, and read the frame only after that. Expected
 * sizes come from the canvas height or from naturalSize, so they don't depend on the exact metrics
 * of the installed font. The last test works on KQTextStorage alone.
 */
#include "text/KQText.h"

#include "core/KQLayoutContext.h"
#include "naming/KQNameToken.h"

#include <QFontInfo>

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// The canvas starts at the origin and has a photo ratio of 1, so the expected numbers below need
// no offset or scale.
KQLayoutContext canvas(double w, double h)
{
    return {.canvasFrame = QRectF(0, 0, w, h), .photoRatioOfSize = 1.0};
}

// The corner that is the text's own top-left corner, as shown on the canvas.
QPointF shownTopLeft(const KQText &text)
{
    // The frame is stored unturned, so its topLeft alone doesn't say where a turned text's corner
    // appears; the conversion to the canvas does.
    return text.convertPointToPreview(text.frame().topLeft());
}

} // namespace

TEST(KQText, newTextIsHelvetica36WhiteAndHasTheDefaults)
{
    const KQText text(QStringLiteral("Sample"), canvas(1000, 800), QRectF(0, 0, 1000, 800));
    EXPECT_EQ(text.fontDic().font.family(), QStringLiteral("Helvetica"));
    EXPECT_EQ(text.fontDic().font.pointSizeF(), 36);
    EXPECT_EQ(text.fontDic().foregroundColor, QColor(Qt::white));
    EXPECT_EQ(text.fontDic().strokeColor, QColor(Qt::white));
    EXPECT_EQ(text.fontDic().strokeWidth, 0);
    EXPECT_EQ(text.textStorage().string(), QStringLiteral("Sample"));
    ASSERT_EQ(text.textArray().size(), 1);
    EXPECT_EQ(std::get<QString>(text.textArray().first()), QStringLiteral("Sample"));
    EXPECT_EQ(text.textType(), 0);
    EXPECT_FALSE(text.isStrokeEnable() || text.isGlowEnable() || text.isShadowEnable());
    // The text's own stroke is separate from the one in fontDic: width 1 and black here, against 0
    // and white above.
    EXPECT_EQ(text.strokeWidth(), 1.0);
    EXPECT_EQ(text.strokeColor(), QColor(Qt::black));
    EXPECT_EQ(text.glowBlur(), 11.0);
    EXPECT_EQ(text.glowWidth(), 30.0);
    EXPECT_EQ(text.tileHeight(), 50.0);
    EXPECT_EQ(text.tileSpace(), 50.0);
    EXPECT_EQ(text.lineCounts(), 1);
    EXPECT_EQ(text.oldLineCounts(), 1);
    EXPECT_TRUE(text.scriptOriginArray().isEmpty());
    EXPECT_EQ(text.scriptOrigin(), QPointF(0, 0));
    EXPECT_EQ(text.opacity(), 0.8);
}

TEST(KQText, helveticaResolvesToAnInstalledSansFont)
{
    // The layout's metrics depend on it; a missing font would silently fall back.
    const QFontInfo info(KQText::defaultFont());
    EXPECT_TRUE(info.family().contains(QStringLiteral("Nimbus Sans")) || info.family() == "Helvetica")
        << info.family().toStdString();
}

TEST(KQText, newTextOnA1000By800CanvasIs40HighWithTheNaturalAspectAndIsCentred)
{
    // The rectangle differs from the canvas on purpose, to show which one each value comes from:
    // the height is 0.05 * 800 = 40, while the centring uses 1200 by 900, which gives y = (900 -
    // 40) / 2 = 430.
    const KQText text(QStringLiteral("Sample"), canvas(1000, 800), QRectF(0, 0, 1200, 900));
    const QSizeF n = text.naturalSize();
    ASSERT_GT(n.width(), 0);
    // Laid out at 36 points: one line of a sans font is a little higher than 36.
    EXPECT_GT(n.height(), 36);
    EXPECT_LT(n.height(), 56);
    // 0.05 of the canvas height, the width from the natural aspect ratio.
    const QRectF f = text.frame();
    EXPECT_DOUBLE_EQ(f.height(), 40);
    EXPECT_NEAR(f.width(), 40 * n.width() / n.height(), 1e-9);
    EXPECT_NEAR(f.x(), (1200 - f.width()) / 2, 1e-9);
    EXPECT_NEAR(f.y(), (900 - 40) / 2.0, 1e-9);
    // The tracker has its own frame, which must agree with the text's from the start.
    EXPECT_EQ(text.tracker().frame(), f);
}

TEST(KQText, aLineFeedAddsOneLineHeightDownwardAlongTheTextsOwnAxes)
{
    for (const double degrees : {0.0, 90.0, 30.0}) {
        SCOPED_TRACE(degrees);
        // A one-line text 50 high.
        KQText text(QStringLiteral("Sample"), canvas(1000, 1000), QRectF(0, 0, 1000, 800));
        // setAngle takes radians: 90 degrees become 90 / 180 * pi, or half of pi.
        text.setAngle(degrees / 180 * std::numbers::pi);
        const QRectF before = text.frame();
        // 0.05 * 1000 = 50 is the height of one line, which makes the expected height 100 with two
        // lines. The test stops here if that premise fails.
        ASSERT_DOUBLE_EQ(before.height(), 50);
        const QPointF corner = shownTopLeft(text);

        // Repeating the same word keeps the widest line unchanged, so only the height may grow.
        text.updateText(QStringLiteral("Sample\nSample"));
        EXPECT_EQ(text.lineCounts(), 2);
        ASSERT_TRUE(text.updateTextFrame());
        EXPECT_NEAR(text.frame().height(), 100, 1e-9);
        EXPECT_NEAR(text.frame().width(), before.width(), 1e-6);
        EXPECT_NEAR(shownTopLeft(text).x(), corner.x(), 1e-6);
        EXPECT_NEAR(shownTopLeft(text).y(), corner.y(), 1e-6);
        // The frame's stored corner has to stay put only for the unturned text; the turned ones
        // are held to the corner shown on the canvas.
        if (degrees == 0) {
            EXPECT_EQ(text.frame().topLeft(), before.topLeft());
        }

        // Taking the line away must undo the growth exactly: 50 high again, with the same corner,
        // so that repeated edits don't make the text drift.
        text.updateText(QStringLiteral("Sample"));
        ASSERT_TRUE(text.updateTextFrame());
        EXPECT_NEAR(text.frame().height(), 50, 1e-9);
        EXPECT_NEAR(text.frame().width(), before.width(), 1e-6);
        EXPECT_NEAR(shownTopLeft(text).x(), corner.x(), 1e-6);
        EXPECT_NEAR(shownTopLeft(text).y(), corner.y(), 1e-6);
    }
}

TEST(KQText, typingOnALineWidensTheFrameTowardTheTextsRight)
{
    KQText text(QStringLiteral("Sam"), canvas(1000, 800), QRectF(0, 0, 1000, 800));
    const QRectF before = text.frame();
    text.updateText(QStringLiteral("Sample text"));
    ASSERT_TRUE(text.updateTextFrame());
    // Typing within one line leaves the line count alone, so corner and height are compared
    // exactly and only the right edge may move.
    EXPECT_EQ(text.frame().topLeft(), before.topLeft());
    EXPECT_EQ(text.frame().height(), before.height());
    EXPECT_GT(text.frame().width(), before.width() * 2);
}

TEST(KQText, patternModeKeepsTheFrameButRecordsTheLineCount)
{
    KQText text(QStringLiteral("Sample"), canvas(1000, 800), QRectF(0, 0, 1000, 800));
    text.setTextType(1);
    // Taken after setTextType, so the comparison covers only what the text change does.
    const QRectF before = text.frame();
    text.updateText(QStringLiteral("a\nb\nc"));
    ASSERT_TRUE(text.updateTextFrame());
    EXPECT_EQ(text.frame(), before);
    // The count is recorded although the frame stays: three lines here.
    EXPECT_EQ(text.oldLineCounts(), 3);
}

TEST(KQText, anEmptyTextHasOneLineNoRangeAndLeavesTheFrame)
{
    KQText text(QStringLiteral("Sample"), canvas(1000, 800), QRectF(0, 0, 1000, 800));
    const QRectF before = text.frame();
    text.updateText(QString());
    // An empty text still counts as one line, not zero.
    EXPECT_EQ(text.lineCounts(), 1);
    EXPECT_TRUE(text.textStorage().isEmpty());
    EXPECT_EQ(text.selectedRange(), (KQTextRange {KQTextRange::notFound, 0}));
    // False tells the caller that nothing was fitted; the frame keeps its last size instead of
    // collapsing.
    EXPECT_FALSE(text.updateTextFrame());
    EXPECT_EQ(text.frame(), before);
    text.updateText(QStringLiteral("abc"));
    // Once there is text again, the range covers all of it: three characters from 0.
    EXPECT_EQ(text.selectedRange(), (KQTextRange {0, 3}));
}

TEST(KQText, naturalSizeBreaksOnlyAtLineFeedsAndAlignsLinesWithinTheWidest)
{
    KQText text;
    text.updateText(QStringLiteral("A long first line"));
    const QSizeF one = text.naturalSize();
    text.updateText(QStringLiteral("A long first line\nshort"));
    const QSizeF two = text.naturalSize();
    // The shorter second line adds height but no width, since the widest line sets the width.
    EXPECT_DOUBLE_EQ(two.width(), one.width());
    EXPECT_NEAR(two.height(), 2 * one.height(), 1e-9);
    // A trailing line feed starts an empty line of the same height.
    text.updateText(QStringLiteral("A long first line\n"));
    EXPECT_NEAR(text.naturalSize().height(), 2 * one.height(), 1e-9);
    // Alignment moves lines within the widest, not the size.
    text.setTextAlignment(KQTextAlignmentCenter);
    text.updateText(QStringLiteral("A long first line\nshort"));
    // two was measured before the alignment was changed, so equality shows that the size doesn't
    // depend on it.
    EXPECT_EQ(text.naturalSize(), two);
}

TEST(KQText, groupFittingOnlyWidensFromTheHeight)
{
    KQText text;
    text.updateText(QStringLiteral("Sample"));
    // With the angle set, the test shows that group fitting keeps the stored topLeft of a turned
    // text as it is. The starting width of 5 is replaced by natural width * 30 / natural height.
    text.setAngle(1.0);
    text.setFrame(QRectF(10, 20, 5, 30));
    ASSERT_TRUE(text.updateTextFrameOfGroup());
    const QSizeF n = text.naturalSize();
    EXPECT_EQ(text.frame().topLeft(), QPointF(10, 20));
    EXPECT_EQ(text.frame().height(), 30);
    EXPECT_NEAR(text.frame().width(), n.width() * 30 / n.height(), 1e-9);
}

TEST(KQText, scriptOriginsStayInStepWithThePhotoEntries)
{
    KQText text(QStringLiteral("Sample"), canvas(1000, 800), QRectF(0, 0, 1000, 800));
    text.setScriptOrigin(QPointF(0.25, -0.5));
    // Each of the three entries starts as a copy of the current origin, and the other per-photo
    // lists must reach the same length.
    text.fillPhotoEntries(3);
    EXPECT_EQ(text.scriptOriginArray(), QList<QPointF>(3, QPointF(0.25, -0.5)));
    EXPECT_EQ(text.xPixelArray().size(), 3);

    // A pattern writes its origin where others write their ratio.
    text.setTextType(1);
    text.setScriptOrigin(QPointF(0.5, 0));
    KQLayoutContext single = canvas(1000, 800);
    // With the batch overlay off, only the selected photo's entry, number 1, is written; its
    // neighbours keep their origin.
    single.batchControlOverlay = false;
    single.selectedPhoto = 1;
    ASSERT_TRUE(text.updateAlignmentAndRatio(single));
    EXPECT_EQ(text.scriptOriginArray(),
        (QList<QPointF> {QPointF(0.25, -0.5), QPointF(0.5, 0), QPointF(0.25, -0.5)}));

    // With A = (0.25, -0.5) and B = (0.5, 0), the list A B A becomes B A B A on insertion, A B A B
    // after the move, and B A B after the removal.
    text.insertPhotoEntry(0, 1);
    text.movePhotoEntry(0, 3);
    text.removePhotoEntry(0);
    EXPECT_EQ(
        text.scriptOriginArray(), (QList<QPointF> {QPointF(0.5, 0), QPointF(0.25, -0.5), QPointF(0.5, 0)}));
    EXPECT_EQ(text.xPixelArray().size(), 3);

    // The origin was last set to (0.5, 0), so reading (0.25, -0.5) afterwards shows that entry 1
    // was loaded.
    text.loadLayoutOfPhoto(1);
    EXPECT_EQ(text.scriptOrigin(), QPointF(0.25, -0.5));
}

TEST(KQText, aDecodedTextGetsOneScriptOriginPerPhoto)
{
    // Zero photos must give an empty list, not one leftover entry.
    for (const qint64 photos : {3, 0}) {
        KQText text;
        text.updateText(QStringLiteral("Sample"));
        text.setFrame(QRectF(0, 0, 100, 20));
        // These ratios match the frame on the 1000 by 800 canvas: 0.1 * 1000 = 100 wide and 0.025
        // * 800 = 20 high.
        text.setRatioOfFrameByAlignment(QRectF(0, 0, 0.1, 0.025));
        text.setWmAlignment(0);
        text.setScriptOrigin(QPointF(0.1, 0.2));
        KQLayoutContext context = canvas(1000, 800);
        context.photoCount = photos;
        text.finishDecoding(context);
        EXPECT_EQ(text.scriptOriginArray(), QList<QPointF>(photos, QPointF(0.1, 0.2)));
    }
}

TEST(KQText, aCloneSharesNoStorageTokensOrLists)
{
    KQText text(QStringLiteral("Sample"), canvas(1000, 800), QRectF(0, 0, 1000, 800));
    auto token = std::make_shared<KQNameToken>();
    token->setName(QStringLiteral("NAME"));
    // The same token is passed to the array here and to the storage next, so the one rename below
    // puts both copies to the test.
    text.setTextArray({QStringLiteral("Photo "), KQTokenPtr(token)});
    text.textStorage().appendToken(token, text.fontDic());
    text.fillPhotoEntries(2);

    const auto copy = std::static_pointer_cast<KQText>(text.clone());
    // The original is changed only after cloning; a token, run or list still shared would show the
    // change in the copy.
    token->setName(QStringLiteral("MODEL"));
    text.textStorage().changeAttributes([](KQTextStyle &a) { a.foregroundColor = Qt::red; });
    text.setScriptOriginArray({});

    EXPECT_EQ(std::get<KQTokenPtr>(copy->textArray().at(1))->name(), QStringLiteral("NAME"));
    EXPECT_EQ(copy->textStorage().runs().last().token->name(), QStringLiteral("NAME"));
    EXPECT_EQ(copy->textStorage().attributesAt(0)->foregroundColor, QColor(Qt::white));
    EXPECT_EQ(copy->scriptOriginArray().size(), 2);
    EXPECT_EQ(copy->frame(), text.frame());
}

TEST(KQTextStorage, countsATokenAsOneCharacter)
{
    KQTextStyle plain;
    KQTextStyle red;
    red.foregroundColor = Qt::red;
    KQTextStorage text(QStringLiteral("ab"), plain);
    // Red is used for the token alone, so the lookup at index 2 can be told from its neighbours.
    text.appendToken(std::make_shared<KQNameToken>(), red);
    text.appendString(QStringLiteral("c"), plain);
    EXPECT_EQ(text.length(), 4);
    // The token takes the place of one U+FFFC, the object replacement character, which gives 2 + 1
    // + 1 = 4 characters.
    EXPECT_EQ(text.string(), QStringLiteral("ab") + QChar(0xFFFC) + QStringLiteral("c"));
    EXPECT_EQ(text.attributesAt(2)->foregroundColor, QColor(Qt::red));
    EXPECT_FALSE(text.attributesAt(3)->foregroundColor.isValid());
    // The index equal to the length is already past the end and has no attributes.
    EXPECT_FALSE(text.attributesAt(4).has_value());
}
