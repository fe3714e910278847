#pragma once

#include "core/KQLayoutContext.h"
#include "core/KQPhoto.h"

#include <QList>

#include <functional>

class KQDataManager;
class KQOverlayManager;

// What an operation edits: the photo entries (with their photo records) and
// the watermark list. The program edits the process-wide pair; tests make
// their own.
struct KQEditedLayout
{
    KQDataManager *data = nullptr;
    KQOverlayManager *overlays = nullptr;
    // The canvas the watermarks are laid out on now (the preview's); unset,
    // the editor's context of data.
    std::function<KQLayoutContext()> currentContext {};

    // The process-wide photo entries and watermarks.
    static KQEditedLayout processWide();

    // The photo records in list order: the identities per-photo entries belong to.
    QList<KQPhotoPtr> photos() const;
    // The context edits are made in: currentContext's, else the editor's
    // context of data ("BatchControlOverlay" included either way).
    KQLayoutContext context() const;
};
