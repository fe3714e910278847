/*
 * Resolves the layout an operation edits: photos and context are looked up on each call, and data
 * must be set for photos and for the fallback context.
 */
#include "editor/operations/KQEditedLayout.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"

KQEditedLayout KQEditedLayout::processWide()
{
    return {.data = &KQDataManager::dataManager(), .overlays = &KQOverlayManager::overlayManager()};
}

QList<KQPhotoPtr> KQEditedLayout::photos() const
{
    return data->photoManager().photos();
}

KQLayoutContext KQEditedLayout::context() const
{
    return currentContext ? currentContext() : KQLayoutContext::editorContext(*data);
}
