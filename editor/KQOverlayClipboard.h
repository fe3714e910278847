#pragma once

#include "core/KQOverlay.h"
#include "profiles/KQProfileCoding.h"

#include <QList>
#include <QString>

class QMimeData;

// Watermarks on the system clipboard, so that they can be pasted into this
// window or into another ovelin process: the profile archive of the copied
// watermarks (KQProfileCoding::encodeLayout) under an application MIME type.
// The per-photo entries stay behind: pasted watermarks get one entry per
// photo of the window they are pasted into, as a profile applied would.
namespace KQOverlayClipboard {

inline const QString MimeType = QStringLiteral("application/x-ovelin-watermarks");

// The clipboard form of overlays, in their order; null when there is
// nothing to copy or the archive cannot be written.
QMimeData *mimeDataFor(const QList<KQOverlayPtr> &overlays);
// The watermarks in mimeData, decoded for context; empty when it holds no
// watermarks or a damaged or hostile archive (which the decoder refuses).
QList<KQOverlayPtr> overlaysFrom(const QMimeData *mimeData, const KQProfileDecodingContext &context);

// The system clipboard: copy puts overlays on it (nothing for an empty
// list); hasOverlays tells whether it holds watermarks; paste decodes them.
void copy(const QList<KQOverlayPtr> &overlays);
bool hasOverlays();
QList<KQOverlayPtr> paste(const KQProfileDecodingContext &context);

} // namespace KQOverlayClipboard
