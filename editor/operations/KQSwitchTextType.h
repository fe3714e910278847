#pragma once

#include "editor/operations/KQListSnapshot.h"
#include "editor/operations/KQOperation.h"
#include "editor/operations/KQTextLook.h"

#include <memory>

class KQOverlayManager;
class KQText;
struct KQLayoutContext;

// "Text" ↔ "Script": a text becomes a tiled pattern over the whole photo,
// or a single text again where it was before. The first redo runs the
// switch; undo and later redos put back the list and the text as they were.
class KQSwitchTextType : public KQOperation
{
public:
    // Switches text (in layout's list) to type, 0 single text or 1 pattern;
    // null when it has that type already.
    static KQSwitchTextType *make(
        const KQEditedLayout &layout, const std::shared_ptr<KQText> &text, qint32 type);

    // The switch itself. To a pattern: the single text's ratio, frame and
    // per-photo ratios are kept aside, the letters keep their height (at most
    // a third of the canvas: tileHeight = frame height / canvas height × 300,
    // at most 100), the frame becomes the canvas and the text goes to the
    // back of list. Back to a single text: what was kept aside returns, the
    // photo shown gets its own entries back, the frame is placed and fitted
    // again and the text goes under every other single watermark, above the
    // patterns. False, nothing changed, when text has type already or is not in list.
    static bool switchText(KQText &text, qint32 type, KQOverlayManager &list, const KQLayoutContext &context);

    void undo() override;
    void redo() override;

private:
    KQSwitchTextType(const KQEditedLayout &layout, const std::shared_ptr<KQText> &text, qint32 type);
    void restore(const KQListSnapshot &snapshot, const KQTextLook &look);

    std::shared_ptr<KQText> m_text;
    qint32 m_type;
    KQListSnapshot m_before;
    KQListSnapshot m_after;
    KQTextLook m_lookBefore;
    KQTextLook m_lookAfter;
    bool m_hasRun = false;
};
