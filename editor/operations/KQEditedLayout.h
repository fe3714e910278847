#pragma once

#include "core/KQLayoutContext.h"
#include "core/KQPhoto.h"

#include <QList>

class KQDataManager;
class KQOverlayManager;

// What an operation edits: the photo entries (with their photo records) and
// the watermark list. The program edits the process-wide pair; tests make
// their own.
struct KQEditedLayout
{
    KQDataManager *data = nullptr;
    KQOverlayManager *overlays = nullptr;

    // The process-wide photo entries and watermarks.
    static KQEditedLayout processWide();

    // The photo records in list order: the identities per-photo entries belong to.
    QList<KQPhotoPtr> photos() const;
    // The editor's context for this pair ("BatchControlOverlay" included).
    KQLayoutContext context() const;
};
