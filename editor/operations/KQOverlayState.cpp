/*
 * Copies a watermark's placement out through its getters and writes it back through its setters,
 * for one watermark or a list of them. Capturing keeps the photo list beside the per-photo arrays,
 * and restoring uses that list to match each entry to its photo before the arrays go back. Texts
 * and groups are told apart by dynamic_cast, and a group's members pass through the same functions
 * recursively, so a group inside a group is covered too.
 */
#include "editor/operations/KQOverlayState.h"

#include "pictures/KQGroup.h"
#include "text/KQText.h"

namespace {

// The entries of captured (one per photo of then) laid out for now: a photo
// still there keeps its entry, a new one gets fresh. A list that was not in
// step with the photos (a group member's) comes back as it was.
template<typename T>
QList<T> entriesFor(
    const QList<T> &captured, const QList<KQPhotoPtr> &then, const QList<KQPhotoPtr> &now, const T &fresh)
{
    // The size test also guarantees that an index found in then is valid in captured below. When
    // both are empty it passes, and each photo of now gets fresh.
    if (captured.size() != then.size() || then == now)
        return captured;
    QList<T> entries;
    entries.reserve(now.size());
    for (const KQPhotoPtr &photo : now) {
        // Photos are matched by their pointer, not by position: with then A, B, C, entries 1, 2, 3
        // and now C, D, A, the result is 3, fresh, 1, and B's entry is left out.
        const qsizetype i = then.indexOf(photo);
        entries.append(i >= 0 ? captured.at(i) : fresh);
    }
    return entries;
}

} // namespace

KQOverlayState KQOverlayState::capture(const KQOverlay &overlay, const QList<KQPhotoPtr> &photos)
{
    KQOverlayState state;
    state.m_photos = photos;
    state.m_angle = overlay.angle();
    state.m_wmAlignment = overlay.wmAlignment();
    state.m_wmUnionAlignment = overlay.wmUnionAlignment();
    state.m_offsetAlignment = overlay.offsetAlignment();
    state.m_xPixel = overlay.xPixel();
    state.m_yPixel = overlay.yPixel();
    state.m_oldXPixel = overlay.oldXPixel();
    state.m_oldYPixel = overlay.oldYPixel();
    state.m_ratioArray = overlay.ratioOfFrameByAlignmentArray();
    state.m_oldRatioArray = overlay.oldRatioOfFrameByAlignmentArray();
    state.m_xPixelArray = overlay.xPixelArray();
    state.m_yPixelArray = overlay.yPixelArray();
    state.m_alignmentArray = overlay.wmAlignmentArray();
    state.m_angleArray = overlay.angleArray();
    state.m_originRatio = overlay.originRatio();
    state.m_frame = overlay.frame();
    state.m_ratio = overlay.ratioOfFrameByAlignment();
    state.m_centerRatio = overlay.centerRatioOfFrame();
    state.m_oldRatio = overlay.oldRatioOfFrameByAlignment();
    state.m_oldFrame = overlay.oldFrame();
    state.m_baseEntry = overlay.baseEntry();
    // m_scriptOrigin is set only here, so its having a value tells restore that the state came
    // from a text.
    if (const auto *text = dynamic_cast<const KQText *>(&overlay)) {
        state.m_scriptOrigin = text->scriptOrigin();
        state.m_scriptOriginArray = text->scriptOriginArray();
        state.m_limitRectRatio = text->limitRectRatio();
    }
    if (const auto *group = dynamic_cast<const KQGroup *>(&overlay)) {
        // Members are stored in group order, which is all that pairs them with their states in
        // restore.
        for (const KQOverlayPtr &member : group->overlaysOfGroup())
            state.m_members.append(capture(*member, photos));
    }
    return state;
}

QList<KQOverlayState> KQOverlayState::capture(
    const QList<KQOverlayPtr> &overlays, const QList<KQPhotoPtr> &photos)
{
    QList<KQOverlayState> states;
    states.reserve(overlays.size());
    for (const KQOverlayPtr &overlay : overlays)
        states.append(capture(*overlay, photos));
    return states;
}

void KQOverlayState::restore(KQOverlay &overlay, const QList<KQPhotoPtr> &photos) const
{
    overlay.setAngle(m_angle);
    overlay.setWmAlignment(m_wmAlignment);
    overlay.setWmUnionAlignment(m_wmUnionAlignment);
    overlay.setOffsetAlignment(m_offsetAlignment);
    overlay.setXPixel(m_xPixel);
    overlay.setYPixel(m_yPixel);
    overlay.setOldXPixel(m_oldXPixel);
    overlay.setOldYPixel(m_oldYPixel);
    // A new photo gets what fillPhotoEntries would have given it then.
    overlay.setRatioOfFrameByAlignmentArray(entriesFor(m_ratioArray, m_photos, photos, m_ratio));
    overlay.setOldRatioOfFrameByAlignmentArray(entriesFor(m_oldRatioArray, m_photos, photos, m_oldRatio));
    // The arrays hold float while the single values are double; the cast lets entriesFor deduce
    // one T from both arguments.
    overlay.setXPixelArray(entriesFor(m_xPixelArray, m_photos, photos, float(m_xPixel)));
    overlay.setYPixelArray(entriesFor(m_yPixelArray, m_photos, photos, float(m_yPixel)));
    overlay.setWmAlignmentArray(entriesFor(m_alignmentArray, m_photos, photos, m_wmAlignment));
    overlay.setAngleArray(entriesFor(m_angleArray, m_photos, photos, float(m_angle)));
    overlay.setOriginRatio(m_originRatio);
    overlay.setFrame(m_frame);
    overlay.setRatioOfFrameByAlignment(m_ratio);
    overlay.setCenterRatioOfFrame(m_centerRatio);
    overlay.setOldRatioOfFrameByAlignment(m_oldRatio);
    overlay.setOldFrame(m_oldFrame);
    overlay.setBaseEntry(m_baseEntry);
    // The tracker holds a frame of its own that is not captured, so it is set from m_frame to
    // match the watermark.
    overlay.tracker().setFrame(m_frame);
    if (auto *text = dynamic_cast<KQText *>(&overlay); text && m_scriptOrigin) {
        text->setScriptOrigin(*m_scriptOrigin);
        text->setScriptOriginArray(entriesFor(m_scriptOriginArray, m_photos, photos, *m_scriptOrigin));
        text->setLimitRectRatio(m_limitRectRatio);
    }
    if (auto *group = dynamic_cast<KQGroup *>(&overlay)) {
        const QList<KQOverlayPtr> &members = group->overlaysOfGroup();
        // Pairs by position and stops at the shorter list: a member without a state stays as it
        // is, and a surplus state is ignored.
        for (qsizetype i = 0; i < members.size() && i < m_members.size(); ++i)
            m_members.at(i).restore(*members.at(i), photos);
    }
}

void KQOverlayState::restore(
    const QList<KQOverlayPtr> &overlays, const QList<KQOverlayState> &states, const QList<KQPhotoPtr> &photos)
{
    if (overlays.size() != states.size())
        return;
    for (qsizetype i = 0; i < overlays.size(); ++i)
        states.at(i).restore(*overlays.at(i), photos);
}
