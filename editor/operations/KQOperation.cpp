/*
 * Gives operations their shared parts: the display text handed to the undo command, the default
 * selection after a step, and the words that name the edited watermarks.
 */
#include "editor/operations/KQOperation.h"

#include "core/KQOverlayManager.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "platform/KQLocalized.h"

KQOperation::KQOperation(const KQEditedLayout &layout, const QString &text)
    : m_layout(layout)
{
    setText(text);
}

QList<KQOverlayPtr> KQOperation::selectionAfter(bool) const
{
    // Keeps the order of the touched watermarks and skips one that is not in the list now, such as
    // one the step took out.
    QList<KQOverlayPtr> selection;
    for (const KQOverlayPtr &overlay : m_touched) {
        if (m_layout.overlays->indexOfOverlay(overlay.get()) >= 0)
            selection.append(overlay);
    }
    return selection;
}

QString KQOperation::nameOf(const QList<KQOverlayPtr> &overlays)
{
    // An empty list gets the plural as well.
    if (overlays.size() != 1)
        return KQLocalized::text("Watermarks");
    const KQOverlay *overlay = overlays.first().get();
    if (dynamic_cast<const KQGroup *>(overlay))
        return KQLocalized::text("GroupName");
    if (dynamic_cast<const KQImage *>(overlay))
        return KQLocalized::text("Picture");
    return KQLocalized::text("Text");
}

QString KQOperation::textFor(const char *key, const QList<KQOverlayPtr> &overlays)
{
    return KQLocalized::text(key).arg(nameOf(overlays));
}
