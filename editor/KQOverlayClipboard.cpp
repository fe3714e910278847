/*
 * Carries watermarks through a profile archive held in a QMimeData. copy encodes with mimeDataFor
 * and hands the result to the system clipboard; paste reads the clipboard back through
 * overlaysFrom. The two conversions also work without the clipboard, for a round trip that leaves
 * it alone.
 */
#include "editor/KQOverlayClipboard.h"

#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "profiles/KQVersionInfo.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The profile rules look for a user's picture in a saved package; one that
// was never saved in a profile is still the user's own file, as chosen.
void keepUserPictures(const QList<KQOverlayPtr> &overlays)
{
    for (const KQOverlayPtr &overlay : overlays) {
        // The recursion reaches pictures in nested groups.
        if (const auto group = std::dynamic_pointer_cast<KQGroup>(overlay))
            keepUserPictures(group->overlaysOfGroup());
        const auto picture = std::dynamic_pointer_cast<KQImage>(overlay);
        // The path changes only when it names no file while the old one does; if neither exists,
        // it stays as decoded.
        if (picture && picture->isFromFinder() && !QFileInfo(picture->imagePath()).isFile()
            && QFileInfo(picture->oldPath()).isFile())
            picture->setImagePath(picture->oldPath());
    }
}

} // namespace

QMimeData *KQOverlayClipboard::mimeDataFor(const QList<KQOverlayPtr> &overlays)
{
    if (overlays.isEmpty())
        return nullptr;
    const std::optional<QByteArray> archive
        = KQProfileCoding::encodeLayout(overlays, KQVersionInfo::current());
    if (!archive)
        return nullptr;
    // The caller owns the result: copy passes it to the clipboard, others must delete it.
    auto *mimeData = new QMimeData;
    mimeData->setData(MimeType, *archive);
    return mimeData;
}

QList<KQOverlayPtr> KQOverlayClipboard::overlaysFrom(
    const QMimeData *mimeData, const KQProfileDecodingContext &context)
{
    if (!mimeData || !mimeData->hasFormat(MimeType))
        return {};
    const QList<KQOverlayPtr> overlays
        = KQProfileCoding::decodeLayout(mimeData->data(MimeType), context).overlays;
    keepUserPictures(overlays);
    return overlays;
}

void KQOverlayClipboard::copy(const QList<KQOverlayPtr> &overlays)
{
    // The clipboard takes ownership. A null result leaves its previous contents in place.
    if (QMimeData *mimeData = mimeDataFor(overlays))
        QGuiApplication::clipboard()->setMimeData(mimeData);
}

bool KQOverlayClipboard::hasOverlays()
{
    // Only the format is checked, so a damaged archive counts here although paste then returns
    // nothing.
    const QMimeData *mimeData = QGuiApplication::clipboard()->mimeData();
    return mimeData && mimeData->hasFormat(MimeType);
}

QList<KQOverlayPtr> KQOverlayClipboard::paste(const KQProfileDecodingContext &context)
{
    return overlaysFrom(QGuiApplication::clipboard()->mimeData(), context);
}
