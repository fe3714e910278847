#pragma once

#include "editor/operations/KQOperation.h"
#include "editor/operations/KQOverlayState.h"
#include "editor/operations/KQTextLook.h"

#include <functional>
#include <memory>

class KQText;
struct KQLayoutContext;

// What an edit of a text in the properties panel changes: its look and,
// since a new font or content refits the frame, its place on every photo.
struct KQTextEditState
{
    KQTextLook look;
    KQOverlayState place;

    bool operator==(const KQTextEditState &) const = default;
};

// The panel's edits of one text (its content, font, colours, style, stroke,
// glow, shadow, pattern size): change does the edit on the text through the
// core's rules, and the operation named name puts the state before or after
// back and renders the text again. Steps with one non-zero gestureId (one
// slider drag, one run of typing) merge into one undo step.
namespace KQEditText {

using Change = std::function<void(KQText &text, const KQLayoutContext &context)>;

// Runs change on text and returns its operation, or null when change left
// the text as it was.
KQOperation *edit(const KQEditedLayout &layout, const QString &name, const std::shared_ptr<KQText> &text,
    const Change &change, int gestureId = 0);

// After an edit that may change the text's size (content, font): refits the
// frame to the text, keeps the anchor it had, and records ratio and offsets.
void refit(KQText &text, const KQLayoutContext &context);

} // namespace KQEditText
