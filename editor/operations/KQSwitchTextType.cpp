/*
 * Switches one text watermark between a single text and a pattern over the canvas, as an operation
 * that can be undone. The first redo runs switchText and captures the list and the text's look on
 * both sides of it. Undo and later redos go through restore, which puts a capture back without
 * working out the switch again. A switch that is refused marks the operation obsolete and takes no
 * second capture.
 */
#include "editor/operations/KQSwitchTextType.h"

#include "core/KQLayoutContext.h"
#include "core/KQOverlayManager.h"
#include "platform/KQLocalized.h"
#include "text/KQText.h"

#include <algorithm>

namespace {

// The letters of a pattern keep the single text's height, up to a third of the canvas.
double tileHeightFor(const QRectF &frame, const QRectF &canvas)
{
    // A frame 50 high on a canvas 200 high gives r = 0.25 and a tile height of 75; one 100 high
    // gives r = 0.5, above a third, and so 100. switchText checks the canvas before it gets here,
    // as the height is a divisor.
    const double r = frame.height() / canvas.height();
    return r > 1.0 / 3.0 ? 100.0 : r * 300.0;
}

void placeByUnit(KQText &text, const KQLayoutContext &context)
{
    if (context.pUnit == KQPositionUnitPixel)
        text.updateFrameByOffsetPixel(true, context);
    else
        text.updateFrameByAlignmentRatio(true, context);
}

} // namespace

KQSwitchTextType::KQSwitchTextType(
    const KQEditedLayout &layout, const std::shared_ptr<KQText> &text, qint32 type)
    : KQOperation(layout, KQLocalized::text("Text Type"))
    , m_text(text)
    , m_type(type)
{
    setTouched({text});
}

KQSwitchTextType *KQSwitchTextType::make(
    const KQEditedLayout &layout, const std::shared_ptr<KQText> &text, qint32 type)
{
    // switchText takes every type but 1 as the single text, so other numbers are turned away here.
    if (!text || text->textType() == type || (type != 0 && type != 1))
        return nullptr;
    return new KQSwitchTextType(layout, text, type);
}

bool KQSwitchTextType::switchText(
    KQText &text, qint32 type, KQOverlayManager &list, const KQLayoutContext &context)
{
    const qsizetype index = list.indexOfOverlay(&text);
    if (text.textType() == type || index < 0 || !context.hasUsableCanvas())
        return false;
    // Holds the text while it is out of the list, and is the pointer that goes back in below.
    const KQOverlayPtr self = list.overlays().at(index);
    list.removeOverlay(&text);
    if (type == 1) {
        text.setTextType(1);
        // The old values must be saved before the lines below overwrite them; the other branch
        // reads them back.
        text.setOldRatioOfFrameByAlignment(text.ratioOfFrameByAlignment());
        text.setOldFrame(text.frame());
        text.setOldRatioOfFrameByAlignmentArray(text.ratioOfFrameByAlignmentArray());
        text.setRatioOfFrameByAlignment(QRectF(0, 0, 1, 1));
        text.setXPixel(0);
        text.setYPixel(0);
        // Needs the single text's frame, so it comes before setFrame.
        text.setTileHeight(tileHeightFor(text.frame(), context.canvasFrame));
        text.setFrame(context.canvasFrame);
        text.tracker().setFrame(context.canvasFrame);
        // Drawn first, under every other watermark.
        list.insertOverlay(self, list.overlays().size());
    } else {
        text.setTextType(0);
        text.setRatioOfFrameByAlignment(text.oldRatioOfFrameByAlignment());
        text.setFrame(text.oldFrame());
        text.setRatioOfFrameByAlignmentArray(text.oldRatioOfFrameByAlignmentArray());
        text.loadLayoutOfPhoto(qsizetype(context.selectedPhoto));
        // Placed twice: fitting the frame to the letters can change its size, and the place
        // depends on that size.
        placeByUnit(text, context);
        text.updateTextFrame();
        placeByUnit(text, context);
        // Under every other single watermark, above the patterns.
        const QList<KQOverlayPtr> others = list.overlays();
        // The text itself is out of the list here and not counted. With three single texts and two
        // patterns left it goes in at index 3, between the two groups.
        const qsizetype singles = std::count_if(others.begin(), others.end(),
            [](const KQOverlayPtr &overlay) { return !overlay->isRepeatedPatternText(); });
        list.insertOverlay(self, singles);
    }
    text.updateRenderTextImage(context);
    return true;
}

void KQSwitchTextType::redo()
{
    if (m_hasRun) {
        restore(m_after, m_lookAfter);
        return;
    }
    m_hasRun = true;
    const QList<KQPhotoPtr> photos = m_layout.photos();
    m_before = KQListSnapshot::capture(*m_layout.overlays, photos);
    m_lookBefore = KQTextLook::of(*m_text);
    if (!switchText(*m_text, m_type, *m_layout.overlays, m_layout.context())) {
        setObsolete(true);
        return;
    }
    m_after = KQListSnapshot::capture(*m_layout.overlays, photos);
    m_lookAfter = KQTextLook::of(*m_text);
}

void KQSwitchTextType::undo()
{
    restore(m_before, m_lookBefore);
}

void KQSwitchTextType::restore(const KQListSnapshot &snapshot, const KQTextLook &look)
{
    snapshot.restore(*m_layout.overlays, m_layout.photos());
    look.applyTo(*m_text);
    // Neither the snapshot's nor the look's values redraw the text, so its image is rendered last,
    // from the restored settings.
    m_text->updateRenderTextImage(m_layout.context());
}
