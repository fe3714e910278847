#pragma once

#include "core/KQAlignment.h"
#include "core/KQOverlay.h"
#include "core/KQPhoto.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where a watermark is, on every photo: its frame, angle, anchor, ratios and
// offsets, and its per-photo entries, with the photos those entries belonged
// to when it was taken. A text adds its pattern origins and group limit box,
// a group its members' states.
//
// The entries belong to photos, not to positions: restoring onto a photo
// list that changed since (photos imported, removed or reordered) gives each
// photo still there the entry it had, and a photo that is new the values the
// watermark had then, as an import would have given it.
class KQOverlayState
{
public:
    // The state of overlay, whose entry i belongs to photos[i].
    static KQOverlayState capture(const KQOverlay &overlay, const QList<KQPhotoPtr> &photos);
    static QList<KQOverlayState> capture(
        const QList<KQOverlayPtr> &overlays, const QList<KQPhotoPtr> &photos);

    // Writes the state back into overlay (the one it was taken from), its
    // entries laid out for photos.
    void restore(KQOverlay &overlay, const QList<KQPhotoPtr> &photos) const;
    // Restores states[i] into overlays[i]; nothing for a size mismatch.
    static void restore(const QList<KQOverlayPtr> &overlays, const QList<KQOverlayState> &states,
        const QList<KQPhotoPtr> &photos);

    bool operator==(const KQOverlayState &other) const = default;

private:
    QList<KQPhotoPtr> m_photos;
    double m_angle = 0;
    KQAlignment m_wmAlignment = KQAlignmentNone;
    KQAlignment m_wmUnionAlignment = KQAlignmentNone;
    KQAlignment m_offsetAlignment = KQAlignmentNone;
    double m_xPixel = 0;
    double m_yPixel = 0;
    double m_oldXPixel = 0;
    double m_oldYPixel = 0;
    QList<QRectF> m_ratioArray;
    QList<QRectF> m_oldRatioArray;
    QList<float> m_xPixelArray;
    QList<float> m_yPixelArray;
    QList<KQAlignment> m_alignmentArray;
    QList<float> m_angleArray;
    QSizeF m_originRatio;
    QRectF m_frame;
    QRectF m_ratio;
    QRectF m_centerRatio;
    QRectF m_oldRatio;
    QRectF m_oldFrame;
    KQLayoutEntry m_baseEntry;
    // Texts only.
    std::optional<QPointF> m_scriptOrigin;
    QList<QPointF> m_scriptOriginArray;
    QRectF m_limitRectRatio;
    // Groups only, in member order.
    QList<KQOverlayState> m_members;
};
