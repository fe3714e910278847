/*
 * Checks how a layout places, refills, renders and draws its overlays for one canvas. An overlay
 * first records its anchor and offsets against the canvas it was edited on; a layout with another
 * context then turns these back into a frame. The tests cover both units, texts that change size,
 * deep copies for output images, and drawing order. Contexts are snapshots, so the last tests
 * change the shared settings and data to show that a layout does not follow them.
 */
#include "core/KQLayout.h"

#include "core/KQDataManager.h"
#include "core/KQPhoto.h"
#include "core/KQPhotoManager.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Fields not named here keep their defaults; the last test relies on that for batch editing.
KQLayoutContext canvas(double w, double h, double ratio = 1.0, KQPositionUnit unit = KQPositionUnitPercentage)
{
    return {.canvasFrame = QRectF(0, 0, w, h), .photoRatioOfSize = ratio, .pUnit = unit};
}

// A stand-in text whose content gets longer on every refill, as a file name
// field does on the next photo, and that logs the passes it sees.
class GrowingText : public KQOverlay
{
public:
    // The clone also takes over the log and colour, but from then on each object keeps its own.
    KQOverlayPtr clone() const override { return KQOverlayPtr(new GrowingText(*this)); }
    void updateContentsForPhoto(bool refillTexts, bool isTokenName, const std::shared_ptr<KQPhoto> &,
        const KQLayoutContext &) override
    {
        log << (refillTexts ? "refill" : "keep") + QString(isTokenName ? " names" : "");
        if (refillTexts) {
            const QRectF f = frame();
            // Only the width changes, so the left edge stays put. If the right edge holds still
            // afterwards, the layout must have moved the frame.
            setFrame({f.x(), f.y(), f.width() * 2, f.height()});
        }
    }
    void updateRenderedImages(const KQLayoutContext &context) override
    {
        // The canvas width in the entry shows which context the pass was given.
        log << QStringLiteral("render %1").arg(context.canvasFrame.width());
    }
    void drawIncontext(QPainter &painter, const KQLayoutContext &) override
    {
        painter.fillRect(frame(), colour);
        log << "draw";
    }
    QStringList log;
    QColor colour = Qt::red;

protected:
    GrowingText() = default;
    GrowingText(const GrowingText &) = default;
    friend std::shared_ptr<GrowingText> growingText(const QRectF &);
};

std::shared_ptr<GrowingText> growingText(const QRectF &frame)
{
    // The constructor is protected, so make_shared cannot reach it; this function is a friend and
    // calls new itself.
    std::shared_ptr<GrowingText> text(new GrowingText);
    text->setFrame(frame);
    return text;
}

} // namespace

TEST(KQLayout, loadsAPhotosEntriesOnlyWhereThereAreSome)
{
    const auto placed = std::make_shared<KQOverlay>();
    placed->setXPixel(1);
    placed->fillPhotoEntries(2);
    QList<float> xs = placed->xPixelArray();
    // Only the second photo's entry differs from the current value of 1, so loading index 1 is
    // visible as 42.
    xs[1] = 42;
    placed->setXPixelArray(xs);
    const auto fresh = std::make_shared<KQOverlay>(); // made while no photo existed
    fresh->setXPixel(5);
    fresh->setWmAlignment(KQAlignmentCenter);

    KQLayout layout({placed, fresh}, canvas(100, 100));
    // An index outside the list must leave the current values as they are.
    layout.updateOverlaysRatioPixelAlignmentAfterPhotoChanged(-1); // a photo not in the list
    EXPECT_EQ(placed->xPixel(), 1);
    layout.updateOverlaysRatioPixelAlignmentAfterPhotoChanged(1);
    EXPECT_EQ(placed->xPixel(), 42);
    // Without entries there is nothing to load, and the overlay keeps its own offset and
    // alignment.
    EXPECT_EQ(fresh->xPixel(), 5);
    EXPECT_EQ(fresh->wmAlignment(), KQAlignmentCenter);
}

TEST(KQLayout, placesByTheUnitOfItsCanvas)
{
    // 100 photo pixels from the right edge of a photo 2000 pixels wide.
    const auto overlay = std::make_shared<KQOverlay>();
    // The right edge is at 1700 + 200 = 1900, which is 100 short of 2000. The two updates below
    // store this as a ratio and as a pixel offset, and the cases work from those stored values.
    overlay->setFrame({1700, 400, 200, 100});
    const KQLayoutContext shown = canvas(2000, 1000, 1.0, KQPositionUnitPixel);
    overlay->updateAlignmentAndRatio(shown);
    overlay->updateOffsetPixel(shown);

    // In pixels the distance is 100 times the photo's scale, so 0.5 gives 50. In percent it is 100
    // / 2000 = 5 % of the canvas width: 50 on 1000 and 200 on 4000.
    const struct
    {
        KQLayoutContext context;
        double fromRight;
    } cases[] = {
        {canvas(1000, 500, 0.5, KQPositionUnitPixel), 50}, // output image 1000 pixels wide
        {canvas(2000, 1000, 1.0, KQPositionUnitPixel), 100}, // canvas at 100 %
        {canvas(1000, 500, 0.5, KQPositionUnitPercentage), 50},
        {canvas(4000, 1000, 2.0, KQPositionUnitPercentage), 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.context.canvasFrame.width() << " unit " << c.context.pUnit);
        // The layout works on this same overlay, so each case overwrites the frame of the one
        // before. That does no harm, as placing starts from the stored offsets.
        KQLayout layout({overlay}, c.context);
        layout.updateOverlaysFrameByUnit();
        EXPECT_NEAR(c.context.canvasFrame.right() - overlay->frame().right(), c.fromRight, 1e-9);
    }
    // Any other unit leaves the frames alone.
    const QRectF before = overlay->frame();
    // 7 is neither of the two units. The canvas has another size as well, so any placing would
    // show as a changed frame.
    KQLayout other({overlay}, canvas(300, 300, 1.0, 7));
    other.updateOverlaysFrameByUnit();
    EXPECT_EQ(overlay->frame(), before);
}

TEST(KQLayout, aRefilledTextGrowsAboutItsAnchor)
{
    // Anchored at the top right of the canvas, 20 units in.
    const auto text = growingText({680, 20, 300, 50});
    text->updateAlignmentAndRatio(canvas(1000, 600));
    ASSERT_EQ(text->wmAlignment(), KQAlignmentTopRight);
    // Gives photo 0 an entry, taken from the placement just recorded.
    text->fillPhotoEntries(1);

    KQLayout layout({text}, canvas(1000, 600));
    layout.layOutPhoto(0, std::make_shared<KQPhoto>(), false);
    // The text spans 680 to 980 and doubles to 600 wide. Growing from the left it would end at
    // 1280; held at its anchor it runs from 380 to 980.
    EXPECT_NEAR(text->frame().right(), 980, 1e-9);
    EXPECT_NEAR(text->frame().width(), 600, 1e-9);
    // Contents come before rendering, since the image depends on the refilled text.
    EXPECT_EQ(text->log, (QStringList {"refill", "render 1000"}));

    text->log.clear();
    layout.updateTextContentsAndImageFrameOfGroup(false, true, nullptr);
    // This call passes the contents step on with its flags and renders nothing.
    EXPECT_EQ(text->log, QStringList {"keep names"});
}

TEST(KQLayout, aCopyIsLaidOutWithoutTouchingTheOriginal)
{
    const auto text = growingText({680, 20, 300, 50});
    text->updateAlignmentAndRatio(canvas(1000, 600));
    text->fillPhotoEntries(1);
    const KQLayout editor({text}, canvas(1000, 600));

    KQLayout output = editor.copy();
    // The output canvas is three times as wide, so the 20 units from the right edge, 2 % of 1000,
    // become 60.
    output.setContext(canvas(3000, 2000, 3.0));
    output.layOutPhoto(0, nullptr, false);

    // Clones must be separate objects; with shared ones, laying out an output image would move the
    // watermark in the editor.
    ASSERT_NE(output.overlays().first(), text);
    EXPECT_EQ(text->frame(), QRectF(680, 20, 300, 50));
    EXPECT_TRUE(text->log.isEmpty());
    EXPECT_NEAR(output.overlays().first()->frame().right(), 3000 - 60, 1e-9);
}

TEST(KQLayout, drawsFromTheBackToTheFront)
{
    const auto front = growingText({0, 0, 10, 10});
    const auto back = growingText({5, 5, 10, 10});
    back->colour = Qt::blue;
    // The first overlay in the list is the front one, so painting has to run through the list
    // backwards.
    KQLayout layout({front, back}, canvas(20, 20));

    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layout.drawOverlays(painter);
    // Painting must be finished before the pixels are read.
    painter.end();
    EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::red)); // the front lies on top where they overlap
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::blue));

    // A hidden watermark is not drawn, in the editor or in a copy for the output.
    front->setHidden(true);
    for (KQLayout drawn : {layout, layout.copy()}) {
        image.fill(Qt::transparent);
        QPainter again(&image);
        drawn.drawOverlays(again);
        again.end();
        EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::transparent));
        EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::blue));
    }
}

TEST(KQLayoutContext, readsTheEditorsStateOnceAndMakesOutputCanvases)
{
    // Declared before the data manager, which is handed its address, so that it is destroyed after
    // it.
    KQPhotoManager photos;
    photos.addPhoto(std::make_shared<KQPhoto>());
    photos.addPhoto(std::make_shared<KQPhoto>());
    photos.setSelectedPhoto(1);
    KQDataManager data;
    data.setPhotoManager(&photos);
    data.setCanvasFrame({10, 20, 800, 600});
    data.setPhotoRatioOfSize(0.25);
    data.setPUnit(KQPositionUnitPixel);
    data.setOldAlignment(KQAlignmentTopRight);
    KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, false);

    const KQLayoutContext editor = KQLayoutContext::editorContext(data);
    // Changed after the context was made: the false expected below proves that the setting was
    // copied and is not looked up again.
    KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, true);
    EXPECT_EQ(editor.canvasFrame, QRectF(10, 20, 800, 600));
    EXPECT_EQ(editor.photoRatioOfSize, 0.25);
    EXPECT_EQ(editor.pUnit, KQPositionUnitPixel);
    EXPECT_EQ(editor.photoCount, 2);
    EXPECT_EQ(editor.selectedPhoto, 1);
    EXPECT_FALSE(editor.batchControlOverlay);
    EXPECT_EQ(editor.oldAlignment, KQAlignmentTopRight);

    // The scale comes from the two widths, 1600 / 3200 = 0.5, and replaces the editor's 0.25. The
    // unit is carried over, and the canvas starts at the origin.
    const std::optional<KQLayoutContext> output
        = KQLayoutContext::forOutputImage(editor, 0, QSizeF(1600, 1200), 3200);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->canvasFrame, QRectF(0, 0, 1600, 1200));
    EXPECT_EQ(output->photoRatioOfSize, 0.5);
    EXPECT_EQ(output->selectedPhoto, 0);
    EXPECT_EQ(output->pUnit, KQPositionUnitPixel);
    // A zero width on either side allows no usable scale, so there is no context and callers must
    // check the optional.
    EXPECT_FALSE(KQLayoutContext::forOutputImage(editor, 0, QSizeF(1600, 1200), 0));
    EXPECT_FALSE(KQLayoutContext::forOutputImage(editor, 0, QSizeF(0, 1200), 3200));
}

TEST(KQLayout, readsNothingButItsOwnContext)
{
    // The editor's shared state says something else entirely; a batch worker must not see it.
    KQDataManager &shared = KQDataManager::dataManager();
    // The shared objects outlive this test, so their values are kept here and put back before the
    // checks; otherwise later tests would start from the odd canvas.
    const QRectF sharedCanvas = shared.canvasFrame();
    const double sharedRatio = shared.photoRatioOfSize();
    shared.setCanvasFrame({0, 0, 7, 7});
    shared.setPhotoRatioOfSize(123);
    shared.setOldAlignment(KQAlignmentCenter);
    KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, false);

    const auto overlay = std::make_shared<KQOverlay>();
    // The right edge is 50 from the canvas's and the bottom edge 60. At three times the scale
    // these become the 150 and 180 expected below.
    overlay->setFrame({800, 480, 150, 60});
    overlay->fillPhotoEntries(2);
    KQLayout layout({overlay}, canvas(1000, 600, 1.0, KQPositionUnitPixel));
    overlay->updateAlignmentAndRatio(layout.context());
    overlay->updateOffsetPixel(layout.context());
    layout.setContext(canvas(3000, 2000, 3.0, KQPositionUnitPixel));
    layout.layOutPhoto(1, nullptr, false);

    shared.setCanvasFrame(sharedCanvas);
    shared.setPhotoRatioOfSize(sharedRatio);
    shared.setOldAlignment(KQAlignmentNone);
    KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, true);

    EXPECT_EQ(overlay->wmAlignment(), KQAlignmentBottomRight);
    // Both photos' entries receive the offset although the shared setting is off. It is negative
    // because x runs leftwards from a right anchor.
    EXPECT_EQ(overlay->xPixelArray(), (QList<float> {-50, -50})); // batch editing, as the context says
    EXPECT_NEAR(overlay->frame().right(), 3000 - 150, 1e-9);
    EXPECT_NEAR(overlay->frame().bottom(), 2000 - 180, 1e-9);
}
