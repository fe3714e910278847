/*
 * Follows watermarks from their description to the written picture. Fields in braces are parsed
 * into tokens for texts and for file names, and KQLayoutBuilder turns descriptions of texts and
 * images into overlays that carry one frame ratio for each photo size it was given. Some tests
 * read these ratios directly, one has the overlays compute frames from them and measure them back,
 * and one exports photos and looks for the ink in the files.
 */
#include "batch/KQLayoutBuilder.h"

#include "batch/KQBatchExport.h"
#include "batch/KQBatchQuestions.h"
#include "core/KQDataManager.h"
#include "core/KQLayoutContext.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQPhotoImporter.h"
#include "naming/KQExportNames.h"
#include "naming/KQRenamePatternText.h"
#include "naming/KQToken.h"
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "profiles/archive/KQArchivedFont.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestMetadata.h"
#include "text/KQInfoStampText.h"
#include "text/KQText.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

// The pieces as text: tokens as <name:index>.
QString described(const KQTokenPieces &pieces)
{
    // Literals are put in quotes so that the borders between pieces show: two literals side by
    // side would look different from one. A text without pieces gives an empty string, while an
    // empty literal would give a pair of quotes.
    QString text;
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *literal = std::get_if<QString>(&piece))
            text += '"' + *literal + '"';
        else
            text += QString("<%1:%2>")
                        .arg(std::get<KQTokenPtr>(piece)->name())
                        .arg(std::get<KQTokenPtr>(piece)->index());
    }
    return text;
}

// Fixed answers, so that an export runs to its end without anyone to ask. A name already taken is
// answered with Replace.
struct NoQuestions : KQBatchQuestions
{
    PhotoBigger askPhotoBigger() override { return PhotoBigger::Continue; }
    NoPicture askNoPicture(const QString &) override { return NoPicture::OK; }
    NameRepetition askNameRepetition(const QString &) override { return NameRepetition::Replace; }
};

// The box of the pixels that differ from plain black.
QRect inkOf(const QImage &image)
{
    // A default QRect is null, and uniting it with a pixel's square gives just that square, so the
    // box starts at the first bright pixel. A picture without ink gives a null box back.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The channels must add up to more than 120 of 765, which keeps faint pixels at the
            // rim of a letter from widening the box.
            if (qRed(p) + qGreen(p) + qBlue(p) > 120)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

// The number after the colon becomes the token's index, and a field without one gets 0. Whatever
// is not recognised joins the literal text around it, so a string of three malformed fields and an
// open brace comes out as a single piece.
TEST(KQInfoStampText, readsFieldsInBracesAndKeepsTheRestLiteral)
{
    const struct
    {
        const char *text;
        const char *pieces;
    } cases[] = {
        {"© {MODEL} f/{FNUMBER}", R"("© "<MODEL:0>" f/"<FNUMBER:0>)"},
        {"{DATE:2} {TIME:3}{C_DATE}{M_DATE:1}", R"(<DATE:2>" "<TIME:3><C_DATE:0><M_DATE:1>)"},
        {"{NAME} #{COUNTER} ISO {ISO} {FOCAL}mm {EXPOSURE}s",
            R"(<NAME:0>" #"<COUNTER:0>" ISO "<ISO:0>" "<FOCAL:0>"mm "<EXPOSURE:0>"s")"},
        // Formats belong to dates and times; unknown names and open braces stay text.
        {"{NAME:1} {model} {DATE:4} {ISO", R"("{NAME:1} {model} {DATE:4} {ISO")"},
        // The fields as names spell them are the same fields; {Name} is a name's, not a text's.
        {"{Model} {Date Shot:2} {Time Shot} {Date Created}",
            R"(<MODEL:0>" "<DATE:2>" "<TIME:0>" "<C_DATE:0>)"},
        {"{Name}", R"("{Name}")"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(described(KQInfoStampText::parse(c.text, {})), c.pieces) << c.text;
}

TEST(KQRenamePatternText, readsTheRenameTokensByTheirOption)
{
    // A fixed locale keeps the expected month-first dates independent of the machine's settings.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    QVariantMap attributes {{"FileCreationDate", QDateTime(QDate(2024, 3, 9), QTime(10, 0))},
        {"FileModificationDate", QDateTime(QDate(2025, 12, 31), QTime(23, 0))}};
    // Both photos share the file dates, but only the first has a shooting date and a camera. The
    // second shows what a pattern makes of missing metadata. The blanks around the camera's name
    // must not reach the file name.
    const QList<KQNamedPhoto> photos = {{"/p/Beach.Day.jpg", attributes, KQNamedPhoto::Kind::File,
                                            QDateTime(QDate(2023, 8, 1), QTime(7, 0)), " Cam X "},
        {"/p/x.png", attributes}};
    // The spelling of the name field chooses its case, and a counter is padded to the width it is
    // written in: {001} gives 001, then 002. A field without a value leaves nothing, so separators
    // can remain alone, as in "_". If the whole name would be empty, the file's own name "x" takes
    // its place.
    const struct
    {
        const char *pattern;
        QStringList names;
    } cases[] = {
        {"{Name}", {"Beach.Day", "x"}},
        {"{NAME}_{001}", {"BEACH.DAY_001", "X_002"}},
        {"{name}-{1}-{0001}", {"beach.day-1-0001", "x-2-0002"}},
        {"{Date Created:2} {Date Modified:1}", {"03-09-2024 12 31", "03-09-2024 12 31"}},
        {"{Date Modified:3}", {"12-31-2025", "12-31-2025"}},
        // Shooting date and camera from the photo's metadata; nothing without it.
        {"{Date Shot:yyyy-MM-dd}_{Model}_{Date Created:yyyy-MM-dd}",
            {"2023-08-01_Cam X_2024-03-09", "__2024-03-09"}},
        {"{Date Shot:1}", {"08 01", "x"}},
        // The shooting time, as a name holds it unless a format is chosen.
        {"{Date Shot:yyyy-MM-dd}_{Time Shot}", {"2023-08-01_07-00-00", "_"}},
        {"{Time Shot:1}", {"07 00", "x"}},
        // The fields as texts spell them are the same fields.
        {"{DATE:yyyy-MM-dd}_{TIME}_{MODEL}", {"2023-08-01_07-00-00_Cam X", "__"}},
        {"{C_DATE:2}", {"03-09-2024", "03-09-2024"}},
        {"{Number}{name:1}{Date Created:4}",
            {"{Number}{name:1}{Date Created:4}", "{Number}{name:1}{Date Created:4}"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            KQExportImageNames(KQRenamePatternText::parse(c.pattern, {.locale = locale}), photos, locale),
            c.names)
            << c.pattern;
}

TEST(KQLayoutBuilder, refusesTextsItCannotDraw)
{
    KQLayoutBuilder layout({{100, 100}});
    QString error;
    EXPECT_FALSE(layout.addText({.text = ""}, &error));
    EXPECT_FALSE(layout.addText(
        {.text = "a", .glow = KQLayoutText::Glow {}, .shadow = KQLayoutText::Shadow {}}, &error));
    EXPECT_TRUE(error.contains("not both"));
    EXPECT_FALSE(layout.addText({.text = "a", .fontFamily = "No Such Family Anywhere"}, &error));
    EXPECT_FALSE(layout.addText({.text = "a", .fontStyle = "Wobbly"}, &error));
    EXPECT_FALSE(layout.addImage({.path = "/nonexistent.png"}, &error));
    // A refused watermark must not leave a half-built overlay behind.
    EXPECT_TRUE(layout.overlays().isEmpty());
}

// The style is matched whatever its case, so "bold" finds "Bold", but as a whole name. A search
// for the word inside the style names would stop at the condensed face that comes earlier in the
// list.
TEST(KQLayoutBuilder, takesTheFaceOfTheVeryNameGiven)
{
    // DejaVu Sans lists "Condensed Bold Oblique" before "Bold".
    if (!QFontDatabase::styles("DejaVu Sans").contains("Condensed Bold Oblique"))
        GTEST_SKIP() << "needs DejaVu Sans";
    KQLayoutBuilder layout({{100, 100}});
    QString error;
    ASSERT_TRUE(layout.addText({.text = "a", .fontFamily = "DejaVu Sans", .fontStyle = "bold"}, &error));
    const auto text = std::dynamic_pointer_cast<KQText>(layout.overlays().first());
    EXPECT_EQ(text->fontDic().font.styleName(), "Bold");
    // What a profile saved from it keeps.
    EXPECT_EQ(KQArchivedFont::postScriptName(text->fontDic().font), "DejaVuSans-Bold");
}

// Patterns and other watermarks are added in turn. The list runs from front to back, so both
// patterns must end up at positions 2 and 3 even though one was added first and the other before
// the last text.
TEST(KQLayoutBuilder, putsPatternsBehindEveryOtherWatermark)
{
    TemporaryFolder folder;
    QImage logo(20, 10, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(KQWriteImage(logo, folder.filePath("logo.png"), KQImageType::PNG));
    KQLayoutBuilder layout({{100, 100}, {200, 100}});
    QString error;
    ASSERT_TRUE(layout.addText({.text = "first pattern", .pattern = KQLayoutText::Pattern {}}, &error));
    ASSERT_TRUE(layout.addImage({.path = folder.filePath("logo.png")}, &error));
    ASSERT_TRUE(layout.addText({.text = "second pattern", .pattern = KQLayoutText::Pattern {}}, &error));
    ASSERT_TRUE(layout.addText({.text = "single"}, &error));
    const QList<KQOverlayPtr> &overlays = layout.overlays();
    ASSERT_EQ(overlays.size(), 4);
    EXPECT_FALSE(overlays[0]->isRepeatedPatternText());
    EXPECT_FALSE(overlays[1]->isRepeatedPatternText());
    EXPECT_TRUE(overlays[2]->isRepeatedPatternText());
    EXPECT_TRUE(overlays[3]->isRepeatedPatternText());
    // One ratio for each of the two photo sizes the builder was made with.
    for (const KQOverlayPtr &overlay : overlays)
        EXPECT_EQ(overlay->ratioOfFrameByAlignmentArray().size(), 2);
}

TEST(KQLayoutBuilder, aFieldTextGrowsAboutItsAnchorOnEveryOutput)
{
    // Two black photos whose camera models differ in length, one of them
    // reduced on output: the text ends 5 % from the right and bottom edges of both.
    TemporaryFolder sources, out;
    QStringList files;
    const struct
    {
        const char *name;
        QSize size;
        const char *model;
    } photos[] = {{"short.jpg", {600, 400}, "S1"}, {"long.jpg", {1200, 800}, "Very Long Model Name 2000"}};
    for (const auto &photo : photos) {
        QImage black(photo.size, QImage::Format_RGB32);
        black.fill(Qt::black);
        const QString file = sources.filePath(photo.name);
        ASSERT_TRUE(KQWriteImage(black, file, KQImageType::JPEG));
        // The model is set after the picture is written, because the metadata goes into the
        // finished file.
        ASSERT_TRUE(TestMetadata::set(file, {{"Exif.Image.Model", photo.model}}));
        files << file;
    }
    KQPhotoManager records;
    KQDataManager data;
    data.setPhotoManager(&records);
    KQOverlayManager none;
    ASSERT_EQ(KQPhotoImporter(data, none).importFiles(files).addedPhotos, 2);
    data.setExportNames({"short", "long"});
    data.setExportFormat("png");
    // Resizing by width leaves the first photo at 600 by 400 and halves the second from 1200 by
    // 800. Both outputs then have one size, and the same pixel positions can be expected in each.
    data.setResizeWay(KQResizeByWidth);
    data.setOutputWidth(600);
    QList<QSizeF> sizes;
    for (qint64 i = 0; i < 2; ++i) {
        data.GetPhotoSize(i);
        sizes << records.photoAtIndex(i)->photoSize();
    }
    KQLayoutBuilder layout(sizes);
    QString error;
    // On a 600 by 400 output the offset of 5 % is 30 pixels from the right and 20 from the bottom,
    // so the frame ends at 570 and 380. A height of 10 % makes it 40 pixels tall.
    ASSERT_TRUE(layout.addText({.text = "{MODEL}",
                                   .color = Qt::white,
                                   .stroke = KQLayoutText::Stroke {.width = 20, .color = Qt::white},
                                   .placement = {.offset = {5, 5}, .height = 10, .opacity = 100}},
        &error))
        << error.toStdString();
    NoQuestions answers;
    const KQBatchSummary summary
        = KQBatchExport(KQBatchJob::snapshot(data, layout.overlays(), out.path()), answers).savePhotos();
    ASSERT_EQ(summary.writtenCount(), 2);

    QList<QRect> inks;
    for (const KQBatchPhotoResult &result : summary.results) {
        const QImage written = KQImageSource::open(result.outputPath)->decodeImage(0);
        ASSERT_EQ(written.size(), QSize(600, 400));
        inks << inkOf(written);
        // The ink of the letters stays inside their frame, which ends 5 % in.
        EXPECT_NEAR(inks.last().right() + 1, 570, 8) << result.outputPath.toStdString();
        // QRect::bottom() is the last row inside the box, hence the 1 added to get the edge, as
        // for right() above. The tolerance of 8 pixels allows for the space between the letters
        // and their frame.
        EXPECT_NEAR(inks.last().bottom() + 1, 380, 8) << result.outputPath.toStdString();
        EXPECT_GT(inks.last().top(), 380 - 40 - 8);
    }
    // Both inks end at the same right edge, so the longer model name has to grow to the left and
    // not out of the picture.
    EXPECT_GT(inks[1].width(), 3 * inks[0].width());
}

TEST(KQLayoutBuilder, sizesByTheShortSideAndCapsTheWidth)
{
    // A landscape and a portrait: the frame's height in each photo's heights.
    KQLayoutBuilder layout({{4000, 2000}, {2000, 4000}});
    QString error;
    ASSERT_TRUE(layout.addText(
        {.text = "short side", .placement = {.height = 5, .isHeightOfShortSide = true}}, &error));
    ASSERT_TRUE(layout.addText(
        {.text = "a rather long line of text", .placement = {.height = 20, .maxWidth = 50}}, &error));
    // The text added last is at the front, so index 0 is the capped text and index 1 the one sized
    // by the short side.
    const QList<QRectF> &capped = layout.overlays()[0]->ratioOfFrameByAlignmentArray();
    const QList<QRectF> &bySide = layout.overlays()[1]->ratioOfFrameByAlignmentArray();
    // The short side is 2000 pixels in both photos, so the text is 100 pixels tall in each: 100 of
    // 2000 is 0.05 in the landscape, 100 of 4000 is 0.025 in the portrait.
    EXPECT_DOUBLE_EQ(bySide[0].height(), 0.05);
    EXPECT_DOUBLE_EQ(bySide[1].height(), 0.025); // 5 % of the 2000-pixel width
    for (const QRectF &ratio : capped)
        EXPECT_LE(ratio.width(), 0.5 + 1e-9);
    // In the portrait, 20 % of the height is 800 pixels, and a line that tall would be wider than
    // the 1000 pixels allowed. The text is scaled as a whole until its width is exactly half the
    // photo's, which is why its height ratio falls below the landscape's.
    EXPECT_DOUBLE_EQ(capped[1].width(), 0.5);
    EXPECT_LT(capped[1].height(), capped[0].height());
}

TEST(KQLayoutBuilder, givesEachPhotoTheEntriesTheCoreMeasuresBackFromThePlaceTheyGive)
{
    // A landscape and a portrait drawn at half size: in either unit the
    // ratios and the pixel offsets put the watermark at the same place, the
    // one asked for, and the core's own measuring of that place gives the
    // same entries back.
    const QList<QSizeF> sizes = {{1200, 800}, {600, 900}};
    const double scale = 0.5;
    for (const KQPositionUnit unit : {KQPositionUnitPercentage, KQPositionUnitPixel}) {
        SCOPED_TRACE(unit);
        KQLayoutBuilder layout(sizes);
        QString error;
        ASSERT_TRUE(layout.addText(
            {.text = "corner",
                .placement
                = {.anchor = KQAlignmentBottomRight, .offset = {4, 6}, .offsetUnit = unit, .height = 10}},
            &error))
            << error.toStdString();
        const KQOverlayPtr &overlay = layout.overlays()[0];
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            SCOPED_TRACE(i);
            // The canvas is the photo at half size, and photoRatioOfSize tells the overlay so.
            // Pixel offsets count in photo pixels and need that factor to become canvas distances.
            const KQLayoutContext context = {.canvasFrame = QRectF(QPointF(0, 0), sizes[i] * scale),
                .photoRatioOfSize = scale,
                .pUnit = unit,
                .selectedPhoto = i,
                .batchControlOverlay = false,
                .oldAlignment = KQAlignmentBottomRight};
            // Makes the entries of photo i the current ones. The ratio and pixel offsets are read
            // right after it, before the updates below can change them, since they are the
            // reference for the measuring at the end.
            overlay->loadLayoutOfPhoto(i);
            const QRectF ratio = overlay->ratioOfFrameByAlignment();
            const QPointF pixels(overlay->xPixel(), overlay->yPixel());
            ASSERT_TRUE(overlay->updateFrameByOffsetPixel(false, context));
            const QRectF byPixels = overlay->frame();
            ASSERT_TRUE(overlay->updateFrameByAlignmentRatio(false, context));
            const QRectF byRatio = overlay->frame();
            // For the 1200 by 800 photo on its 600 by 400 canvas, 4 and 6 pixels shrink to 2 and
            // 3, while 4 % and 6 % are 24 and 24. The corner is then expected at 598, 397 or at
            // 576, 376.
            const QPointF inwards = unit == KQPositionUnitPixel
                ? QPointF(4, 6) * scale
                : QPointF(0.04 * context.canvasFrame.width(), 0.06 * context.canvasFrame.height());
            const QPointF corner = context.canvasFrame.bottomRight() - inwards;
            EXPECT_NEAR(byRatio.right(), corner.x(), 1e-3);
            EXPECT_NEAR(byRatio.bottom(), corner.y(), 1e-3);
            EXPECT_NEAR(byRatio.height(), 0.1 * context.canvasFrame.height(), 1e-9);
            EXPECT_NEAR(byPixels.right(), byRatio.right(), 1e-3);
            EXPECT_NEAR(byPixels.bottom(), byRatio.bottom(), 1e-3);

            // Goes the opposite way: the entries are derived from the frame that
            // updateFrameByAlignmentRatio has just set. A difference here would let a watermark
            // drift each time its place is measured and applied again.
            ASSERT_TRUE(overlay->updateAlignmentAndRatio(context));
            ASSERT_TRUE(overlay->updateOffsetPixel(context));
            const QRectF measured = overlay->ratioOfFrameByAlignment();
            EXPECT_NEAR(measured.x(), ratio.x(), 1e-9);
            EXPECT_NEAR(measured.y(), ratio.y(), 1e-9);
            EXPECT_NEAR(measured.width(), ratio.width(), 1e-9);
            EXPECT_NEAR(measured.height(), ratio.height(), 1e-9);
            EXPECT_NEAR(overlay->xPixel(), pixels.x(), 1e-3);
            EXPECT_NEAR(overlay->yPixel(), pixels.y(), 1e-3);
        }
    }
}

TEST(KQLayoutBuilder, capsTheWidthOfAFieldTextByItsValueOnEachPhoto)
{
    // Builds a photo with nothing but a camera model, placed under the "{TIFF}" key where the
    // MODEL field finds it.
    auto photoOf = [](const QString &model) {
        auto photo = std::make_shared<KQPhoto>();
        photo->propertiesDic = {{"{TIFF}", QVariantMap {{"Model", model}}}};
        return photo;
    };
    KQLayoutBuilder layout({{2000, 3000}, {2000, 3000}});
    // The photos are set before addText, in the order of the sizes, because the cap depends on the
    // width of the value each one puts in place of the field.
    layout.setPhotos({photoOf("X"), photoOf("A camera model name far too long for the photo")});
    QString error;
    ASSERT_TRUE(layout.addText({.text = "{MODEL}", .placement = {.height = 5, .maxWidth = 50}}, &error));
    // The frame would be 150 pixels tall, 5 % of 3000, and may be 1000 wide. "X" fits and keeps
    // its 0.05, while the long name has to shrink to less than 90 pixels. Both photos have the
    // same size, so only the value can make the difference.
    const QList<QRectF> &ratios = layout.overlays()[0]->ratioOfFrameByAlignmentArray();
    EXPECT_DOUBLE_EQ(ratios[0].height(), 0.05);
    EXPECT_LT(ratios[1].height(), 0.03);
}
