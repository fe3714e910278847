// The panel's rules without its widgets: typed values, faces, the text type switch.
#include "../operations/OperationsFixture.h"
#include "core/KQOverlayManager.h"
#include "editor/operations/KQSwitchTextType.h"
#include "inspector/KQFontFaces.h"
#include "inspector/KQInspectorFields.h"

#include <gtest/gtest.h>

using namespace KQInspectorFields;

// Each row checks both halves of the result: the text the field goes on showing and the number
// that is applied. They part only for a lone "-", which stays on show in the two fields that
// accept it while the value is 0.
TEST(KQInspectorFields, typedValuesAreCutToADigitAndHeldInTheirRange)
{
    const struct
    {
        Field field;
        const char *typed;
        const char *shown;
        // The number after clean-up and clamping. "42x" loses its letter and gives 42, "-3" for
        // the spacing ends at 1, and the twenty-digit entry, too long for an int, must end at the
        // upper limit of 100.
        int value;
    } cases[] = {
        {GlowBlur, "75", "50", 50},
        {GlowBlur, "12", "12", 12},
        {StrokeWidth, "abc", "1", 1},
        {StrokeWidth, "0", "1", 1},
        {StrokeWidth, "", "1", 1},
        {StrokeWidth, "42x", "42", 42},
        {PatternSize, "250", "100", 100},
        {PatternSpacing, "-3", "1", 1},
        {ShadowAngle, "360", "360", 360},
        {ShadowAngle, "400", "360", 360},
        {ShadowAngle, "-20", "0", 0},
        {ShadowAngle, "-", "-", 0},
        {ShadowOpacity, "-", "-", 0},
        {GlowWidth, "-", "0", 0},
        {ShadowOffset, "99999999999999999999", "100", 100},
        {ShadowBlur, "7", "7", 7},
    };
    for (const auto &c : cases) {
        // All rows share the same two expectations, so the field's number and the typed text in
        // the trace are what tell a failing row from the others.
        SCOPED_TRACE(testing::Message() << int(c.field) << " “" << c.typed << "”");
        const Typed result = typed(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(result.text, QString::fromUtf8(c.shown));
        EXPECT_EQ(result.value, c.value);
    }
}

TEST(KQFontFaces, boldAndItalicPickFacesByWeightAndSlant)
{
    const QString family = QStringLiteral("Nimbus Sans");
    // The expected names belong to one installed family. The skip returns from the whole test, so
    // the checks further down need this family too.
    if (!KQFontFaces::families().contains(family))
        GTEST_SKIP() << "Nimbus Sans is not installed";
    // Changing the weight must leave the slant alone, and the other way round: "Italic" made bold
    // is "Bold Italic", and taking the weight off again gives "Italic", not "Regular".
    EXPECT_EQ(KQFontFaces::withBold(family, "Regular", true), "Bold");
    EXPECT_EQ(KQFontFaces::withBold(family, "Italic", true), "Bold Italic");
    EXPECT_EQ(KQFontFaces::withBold(family, "Bold Italic", false), "Italic");
    EXPECT_EQ(KQFontFaces::withItalic(family, "Bold", true), "Bold Italic");
    EXPECT_EQ(KQFontFaces::withItalic(family, "Italic", false), "Regular");
    EXPECT_TRUE(KQFontFaces::hasBoldFace(family));
    EXPECT_TRUE(KQFontFaces::isItalic(family, "Bold Italic"));
    EXPECT_FALSE(KQFontFaces::isBold(family, "Italic"));
    // Oblique is a slant too; a condensed face keeps its width.
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    // A plain condition rather than a second skip, so that the unknown family at the end is still
    // checked without this font.
    if (KQFontFaces::families().contains(dejaVu)) {
        // The upright normal face is called "Book" here, so a search for the literal name
        // "Regular" would not find it.
        EXPECT_EQ(KQFontFaces::regularFace(dejaVu), "Book");
        EXPECT_EQ(KQFontFaces::withItalic(dejaVu, "Book", true), "Oblique");
        EXPECT_EQ(KQFontFaces::withBold(dejaVu, "Condensed", true), "Condensed Bold");
        EXPECT_EQ(KQFontFaces::withItalic(dejaVu, "Condensed Bold", true), "Condensed Bold Oblique");
        EXPECT_EQ(KQFontFaces::withBold(dejaVu, "Condensed Bold Oblique", false), "Condensed Oblique");
    }
    // Nothing to turn to: the face stays.
    EXPECT_EQ(KQFontFaces::withBold(QStringLiteral("No Such Family"), "Regular", true), "Regular");
}

namespace {

// Puts batch's text somewhere of its own, 60 high, on photo 0 (the one shown)
// and elsewhere on photos 1 and 2.
void placeText(OperationsFixture &batch)
{
    const KQLayoutContext context = batch.layout.context();
    KQText &text = *batch.text;
    // The height of 60 is what the tile height expected later is worked out from. The width is 1.2
    // times what the text had.
    text.setFrame(QRectF(300, 250, text.frame().width() * 1.2, 60));
    text.tracker().setFrame(text.frame());
    // The frame has to be final before these calls, because the ratio read below and the first
    // pixel offset come from it.
    text.updateAlignmentAndRatio(context);
    text.updateOffsetPixel(context);
    text.updateRenderTextImage(context);
    const QRectF ratio = text.ratioOfFrameByAlignment();
    // Photo 0 keeps the ratio just worked out and the other two are shifted by a tenth and two
    // tenths of the width. With three different entries, a switch that mixed up the photos would
    // not go unnoticed.
    text.setRatioOfFrameByAlignmentArray({ratio, ratio.translated(0.1, 0), ratio.translated(0.2, 0)});
    text.setXPixelArray({float(text.xPixel()), 15, 25});
}

} // namespace

TEST(KQSwitchTextType, aPatternKeepsTheLettersHeightUpToAThirdOfTheCanvas)
{
    const struct
    {
        // The tile height is the frame's share of the canvas height on a scale of 300, held at
        // 100: 60 / 600 × 300 = 30, while 60 / 150 × 300 = 120 is cut to 100. The third row
        // reaches 100 exactly, without the cut.
        double frameHeight, canvasHeight, tileHeight;
    } cases[] = {{60, 600, 30}, {60, 150, 100}, {40, 120, 100}, {50, 400, 37.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameHeight << " on " << c.canvasHeight);
        // A switch changes the text for good, so each row starts from a new fixture.
        OperationsFixture batch;
        batch.data.setCanvasFrame(QRectF(0, 0, 800, c.canvasHeight));
        batch.text->setFrame(QRectF(10, 10, 100, c.frameHeight));
        ASSERT_TRUE(KQSwitchTextType::switchText(*batch.text, 1, batch.overlays, batch.layout.context()));
        EXPECT_DOUBLE_EQ(batch.text->tileHeight(), c.tileHeight);
        EXPECT_EQ(batch.text->frame(), QRectF(0, 0, 800, c.canvasHeight));
        // The text is a pattern already, so a second switch to the same type reports that nothing
        // was done.
        EXPECT_FALSE(KQSwitchTextType::switchText(*batch.text, 1, batch.overlays, batch.layout.context()));
    }
}

TEST(KQSwitchTextType, toScriptAndBackGivesTheSameLayoutAndUndoesStepByStep)
{
    OperationsFixture batch;
    placeText(batch);
    // A single text comes back under every other single watermark: it starts there.
    batch.overlays.removeOverlay(batch.text.get());
    batch.overlays.insertOverlay(batch.text, batch.overlays.overlayCount());
    // Once there and back, so that what a switch leaves in the text (its saved
    // ratio, the pattern's letter height and tile size) is there already.
    const KQLayoutContext context = batch.layout.context();
    ASSERT_TRUE(KQSwitchTextType::switchText(*batch.text, 1, batch.overlays, context));
    EXPECT_DOUBLE_EQ(batch.text->tileHeight(), 60.0 / 400.0 * 300.0);
    ASSERT_TRUE(KQSwitchTextType::switchText(*batch.text, 0, batch.overlays, context));
    const QString before = batch.fingerprint();

    // Pushing also carries the operation out: the text is a pattern as soon as this returns.
    batch.history.push(KQSwitchTextType::make(batch.layout, batch.text, 1));
    EXPECT_TRUE(batch.text->isRepeatedPatternText());
    EXPECT_EQ(batch.overlays.indexOfOverlay(batch.text.get()), 2); // last: at the back
    EXPECT_EQ(batch.text->frame(), QRectF(0, 0, 600, 400));
    EXPECT_EQ(batch.text->ratioOfFrameByAlignment(), QRectF(0, 0, 1, 1));
    const QString pattern = batch.fingerprint();
    // There is no operation for a type the text already has, and so nothing that could become an
    // empty undo step.
    EXPECT_EQ(KQSwitchTextType::make(batch.layout, batch.text, 1), nullptr);

    batch.history.push(KQSwitchTextType::make(batch.layout, batch.text, 0));
    EXPECT_EQ(batch.text->textType(), 0);
    EXPECT_EQ(batch.fingerprint(), before);

    batch.history.undo();
    EXPECT_EQ(batch.fingerprint(), pattern);
    batch.history.undo();
    EXPECT_EQ(batch.fingerprint(), before);
    // Two redos pass through the pattern and end at the single text, whose fingerprint equals the
    // starting one.
    batch.history.redo();
    batch.history.redo();
    EXPECT_EQ(batch.fingerprint(), before);
}

TEST(KQSwitchTextType, aSingleTextComesBackUnderTheOtherSinglesAboveThePatterns)
{
    OperationsFixture batch;
    const KQLayoutContext context = batch.layout.context();
    auto pattern = std::make_shared<KQText>(QStringLiteral("Pattern"), context, context.canvasFrame);
    pattern->fillPhotoEntries(3);
    batch.overlays.insertOverlay(pattern, batch.overlays.overlayCount());
    ASSERT_TRUE(KQSwitchTextType::switchText(*pattern, 1, batch.overlays, context));
    // With the new pattern appended, the list is picture, text, watermark, pattern, so index 2 is
    // the fixture's own watermark.
    const KQOverlayPtr watermark = batch.overlays.overlayAtIndex(2);
    // picture, text, watermark, pattern → the text to a pattern: behind the other pattern.
    ASSERT_TRUE(KQSwitchTextType::switchText(*batch.text, 1, batch.overlays, context));
    EXPECT_EQ(
        batch.overlays.overlays(), (QList<KQOverlayPtr> {batch.picture, watermark, pattern, batch.text}));
    // The text does not return to its old index 1. It goes behind the last single watermark and in
    // front of the first pattern, which is index 2.
    ASSERT_TRUE(KQSwitchTextType::switchText(*batch.text, 0, batch.overlays, context));
    EXPECT_EQ(
        batch.overlays.overlays(), (QList<KQOverlayPtr> {batch.picture, watermark, batch.text, pattern}));
}
