#include "editor/operations/KQEditText.h"

#include "editor/operations/KQChangeValue.h"
#include "text/KQText.h"

namespace KQEditText {

namespace {

KQTextEditState stateOf(const KQText &text, const QList<KQPhotoPtr> &photos)
{
    return {KQTextLook::of(text), KQOverlayState::capture(text, photos)};
}

} // namespace

KQOperation *edit(const KQEditedLayout &layout, const QString &name, const std::shared_ptr<KQText> &text,
    const Change &change, int gestureId)
{
    if (!text)
        return nullptr;
    const QList<KQPhotoPtr> photos = layout.photos();
    const KQTextEditState before = stateOf(*text, photos);
    const KQLayoutContext context = layout.context();
    change(*text, context);
    text->updateRenderTextImage(context);
    const KQTextEditState after = stateOf(*text, photos);
    if (after == before)
        return nullptr;
    auto apply = [layout, text](const KQTextEditState &state) {
        state.look.applyTo(*text);
        state.place.restore(*text, layout.photos());
        text->updateRenderTextImage(layout.context());
    };
    // A look drawn anew by apply; a refit frame re-placed; new words or
    // fields laid out again (and named anew in the layer list).
    KQOverlaysChange::Kinds kinds = KQOverlaysChange::Look;
    if (!(after.place == before.place))
        kinds |= KQOverlaysChange::Placement;
    if (after.look.pieces != before.look.pieces || after.look.tokenFormats != before.look.tokenFormats)
        kinds |= KQOverlaysChange::Content;
    return new KQChangeValue<KQTextEditState>(layout, name, {text}, before, after, apply, gestureId, kinds);
}

void refit(KQText &text, const KQLayoutContext &context)
{
    text.updateTextFrame();
    text.updateRenderTextImage(context);
    text.updateFrameByAlignmentRatio(true, context);
    // The anchor stays what it was while the text grows or shrinks.
    KQLayoutContext held = context;
    held.oldAlignment = text.wmAlignment();
    text.updateAlignmentAndRatio(held);
    text.updateOffsetPixel(held);
}

} // namespace KQEditText
