#include "editor/KQOverlayClipboard.h"

#include "profiles/KQVersionInfo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QMimeData *KQOverlayClipboard::mimeDataFor(const QList<KQOverlayPtr> &overlays)
{
    if (overlays.isEmpty())
        return nullptr;
    const std::optional<QByteArray> archive = KQProfileCoding::encodeLayout(overlays, KQVersionInfo::current());
    if (!archive)
        return nullptr;
    auto *mimeData = new QMimeData;
    mimeData->setData(MimeType, *archive);
    return mimeData;
}

QList<KQOverlayPtr> KQOverlayClipboard::overlaysFrom(const QMimeData *mimeData,
                                                     const KQProfileDecodingContext &context)
{
    if (!mimeData || !mimeData->hasFormat(MimeType))
        return {};
    return KQProfileCoding::decodeLayout(mimeData->data(MimeType), context).overlays;
}

void KQOverlayClipboard::copy(const QList<KQOverlayPtr> &overlays)
{
    if (QMimeData *mimeData = mimeDataFor(overlays))
        QGuiApplication::clipboard()->setMimeData(mimeData);
}

bool KQOverlayClipboard::hasOverlays()
{
    const QMimeData *mimeData = QGuiApplication::clipboard()->mimeData();
    return mimeData && mimeData->hasFormat(MimeType);
}

QList<KQOverlayPtr> KQOverlayClipboard::paste(const KQProfileDecodingContext &context)
{
    return overlaysFrom(QGuiApplication::clipboard()->mimeData(), context);
}
