/*
 * Makes several overlays behave as one: the group has its own frame and angle, and each member
 * stores its place as fractions of that frame. Ratios are taken from the frames when the group is
 * made; later, when the group frame has changed, member frames are worked out from the ratios,
 * texts are fitted into their boxes, and images are rendered again. Members keep unturned frames,
 * and the group's turn is added by the painter while drawing. Grouping and ungrouping exchange the
 * members and the group in the overlay manager. Nested groups are handled by recursion, outer
 * frame before inner.
 */
#include "pictures/KQGroup.h"

#include "core/KQLayoutContext.h"
#include "core/KQOverlayManager.h"
#include "core/Utility/KQQuartzUtility.h"
#include "text/KQInfoStamp.h"
#include "text/KQText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The smallest rectangle holding both, a rectangle of zero size included
// (it still stands at a place).
QRectF unionOf(const QRectF &a, const QRectF &b)
{
    // QRectF::united() passes over a null rectangle, hence the comparison edge by edge.
    const double left = std::min(a.left(), b.left());
    const double top = std::min(a.top(), b.top());
    const double right = std::max(a.right(), b.right());
    const double bottom = std::max(a.bottom(), b.bottom());
    return {left, top, right - left, bottom - top};
}

// False for NaN and infinity as well, so it can guard a division.
bool isPositive(double value)
{
    return std::isfinite(value) && value > 0;
}

// A member's frame as fractions of the group frame; an axis the group has
// no size on gives 0.
QRectF ratioInGroup(const QRectF &member, const QRectF &group)
{
    const bool hasWidth = isPositive(group.width());
    const bool hasHeight = isPositive(group.height());
    // x and y of the ratio are the offset between the centres, not a corner. In a group of 200 ×
    // 100 at the origin, a member at (120, 20) of 40 × 20 has its centre at (140, 30) and gives
    // (0.2, -0.2, 0.2, 0.2).
    const QPointF offset = member.center() - group.center();
    return {hasWidth ? offset.x() / group.width() : 0, hasHeight ? offset.y() / group.height() : 0,
        hasWidth ? member.width() / group.width() : 0, hasHeight ? member.height() / group.height() : 0};
}

// The rectangle ratio describes inside the group frame.
QRectF frameInGroup(const QRectF &ratio, const QRectF &group)
{
    // The inverse of ratioInGroup(): (0.2, -0.2, 0.2, 0.2) in that 200 × 100 group gives the
    // centre (140, 30) and the corner (120, 20) again.
    const double w = ratio.width() * group.width();
    const double h = ratio.height() * group.height();
    const QPointF centre = group.center() + QPointF(ratio.x() * group.width(), ratio.y() * group.height());
    return {centre.x() - w / 2, centre.y() - h / 2, w, h};
}

QList<KQOverlayPtr> withoutNull(QList<KQOverlayPtr> overlays)
{
    overlays.removeAll(nullptr);
    return overlays;
}

// Empties every per-photo list of overlay.
void clearPhotoEntries(KQOverlay &overlay)
{
    // The lists may differ in length, so the longest sets the count.
    const qsizetype longest = std::max({overlay.ratioOfFrameByAlignmentArray().size(),
        overlay.oldRatioOfFrameByAlignmentArray().size(), overlay.xPixelArray().size(),
        overlay.yPixelArray().size(), overlay.wmAlignmentArray().size(), overlay.angleArray().size()});
    // From the back, so that a removal does not shift the entries still to be removed.
    for (qsizetype i = longest - 1; i >= 0; --i)
        overlay.removePhotoEntry(i);
    if (auto *text = dynamic_cast<KQText *>(&overlay))
        text->setScriptOriginArray({});
}

} // namespace

KQGroup::KQGroup() = default;

KQGroup::KQGroup(const QList<KQOverlayPtr> &overlays, const KQLayoutContext &context)
{
    QRectF bounds;
    // Without this flag the default rectangle at (0, 0) would stretch the bounds to the origin.
    bool isFirst = true;
    for (const KQOverlayPtr &member : overlays) {
        if (!member)
            continue;
        m_overlaysOfGroup.append(member);
        const QRectF turned = member->convertRectToPreview(member->frame());
        bounds = isFirst ? turned : unionOf(bounds, turned);
        isFirst = false;
    }
    // The frame has to be set before the ratios are taken, as they are fractions of it.
    setFrame(bounds);
    tracker().setFrame(bounds);
    updateAlignmentAndRatio(context);
    updateOffsetPixel(context);
    updateOverlayFrameRatioOfGroup();
}

// Clones the members instead of sharing them, since moving or refitting the copy writes to its
// members.
KQGroup::KQGroup(const KQGroup &other)
    : KQOverlay(other)
{
    m_overlaysOfGroup.reserve(other.m_overlaysOfGroup.size());
    for (const KQOverlayPtr &member : other.m_overlaysOfGroup)
        m_overlaysOfGroup.append(member->clone());
}

KQGroupPtr KQGroup::groupOverlayWithOverlays(
    const QList<KQOverlayPtr> &overlays, const KQLayoutContext &context)
{
    return std::make_shared<KQGroup>(overlays, context);
}

void KQGroup::forEachWatermark(
    const QList<KQOverlayPtr> &overlays, const std::function<void(KQOverlay &)> &visit)
{
    for (const KQOverlayPtr &overlay : overlays) {
        if (!overlay)
            continue;
        // A group is visited itself, and before its members.
        visit(*overlay);
        if (const auto *group = dynamic_cast<const KQGroup *>(overlay.get()))
            forEachWatermark(group->overlaysOfGroup(), visit);
    }
}

KQOverlayPtr KQGroup::clone() const
{
    return KQOverlayPtr(new KQGroup(*this));
}

void KQGroup::setOverlaysOfGroup(const QList<KQOverlayPtr> &overlays)
{
    // The other methods use members without a null check, so nulls must not get in. Frame and
    // ratios stay as they are.
    m_overlaysOfGroup = withoutNull(overlays);
}

void KQGroup::drawIncontext(QPainter &painter, const KQLayoutContext &context)
{
    painter.save();
    // Turns about the centre of the group, not the painter's origin. The angle is in radians,
    // while QPainter::rotate() takes degrees.
    const QPointF centre = frame().center();
    painter.translate(centre);
    painter.rotate(angle() * 180.0 / std::numbers::pi);
    painter.translate(-centre);
    drawIncontext(painter, m_overlaysOfGroup, context);
    painter.restore();
}

void KQGroup::drawIncontext(
    QPainter &painter, const QList<KQOverlayPtr> &overlays, const KQLayoutContext &context)
{
    // Every member gets the painter as the group left it: one member's state
    // must not leak into the next.
    for (const KQOverlayPtr &member : overlays) {
        painter.save();
        member->drawIncontext(painter, context);
        painter.restore();
    }
}

void KQGroup::updateContentsForPhoto(
    bool, bool isTokenName, const std::shared_ptr<KQPhoto> &photo, const KQLayoutContext &)
{
    // Frames come first: the texts of a nested group are fitted against that group's own frame,
    // which this call sets.
    updateOverlayFrameOfGroup();
    updateTextContentsAndImageFrameOfGroup(photo, isTokenName);
}

void KQGroup::updateRenderedImages(const KQLayoutContext &context)
{
    updateTextImageOfGroup(context);
}

void KQGroup::updateMemberFrames()
{
    updateOverlayFrameOfGroup();
}

void KQGroup::updateOverlayFrameRatioOfGroup()
{
    const QRectF group = frame();
    for (const KQOverlayPtr &member : m_overlaysOfGroup) {
        const QRectF ratio = ratioInGroup(member->frame(), group);
        member->setCenterRatioOfFrame(ratio);
        // The box a text may fill. Fitting later changes the size in the centre ratio but leaves
        // this one alone.
        if (auto *text = dynamic_cast<KQText *>(member.get()))
            text->setLimitRectRatio(ratio);
        if (auto *nested = dynamic_cast<KQGroup *>(member.get()))
            nested->updateOverlayFrameRatioOfGroup();
    }
}

void KQGroup::updateOverlayFrameOfGroup()
{
    const QRectF group = frame();
    for (const KQOverlayPtr &member : m_overlaysOfGroup) {
        // A nested group must have its new frame before the recursion, which reads it.
        member->setFrame(frameInGroup(member->centerRatioOfFrame(), group));
        if (auto *nested = dynamic_cast<KQGroup *>(member.get()))
            nested->updateOverlayFrameOfGroup();
    }
}

void KQGroup::updateOverlayOpacity(double opacity)
{
    setOpacity(opacity);
    for (const KQOverlayPtr &member : m_overlaysOfGroup) {
        if (auto *nested = dynamic_cast<KQGroup *>(member.get()))
            nested->updateOverlayOpacity(opacity);
        else
            member->setOpacity(opacity);
    }
}

void KQGroup::updateTextImageOfGroup(const KQLayoutContext &context)
{
    // A text re-renders its image, a nested group its texts, a picture nothing.
    // Members are drawn turned with the group: they measure the photo so.
    KQLayoutContext turned = context;
    const QPointF centre = frame().center();
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotateRadians(angle());
    turn.translate(-centre.x(), -centre.y());
    // Qt applies the left factor first: a point is turned with this group, then with the groups
    // around it. The turn matches the one in drawIncontext().
    turned.groupTransform = turn * context.groupTransform;
    for (const KQOverlayPtr &member : m_overlaysOfGroup)
        member->updateRenderedImages(turned);
}

void KQGroup::updateTextContentsAndImageFrameOfGroup(const std::shared_ptr<KQPhoto> &photo, bool isTokenName)
{
    const QRectF group = frame();
    for (const KQOverlayPtr &member : m_overlaysOfGroup) {
        if (auto *nested = dynamic_cast<KQGroup *>(member.get())) {
            nested->updateTextContentsAndImageFrameOfGroup(photo, isTokenName);
            continue;
        }
        auto *text = dynamic_cast<KQText *>(member.get());
        if (!text)
            continue;
        text->updateTextString(photo, text->textArray(), isTokenName);
        const QRectF limit = frameInGroup(text->limitRectRatio(), group);
        if (!isPositive(limit.width()) || !isPositive(limit.height())) {
            // No box to fit into: the text only takes the width of its new content.
            text->updateTextFrameOfGroup();
            continue;
        }
        // Each fit starts from the full box, not from the size the previous content left.
        text->setFrame(limit);
        text->updateTextFrameOfGroup();
        const QSizeF fitted = KQAspectFitRect(text->frame(), limit).size();
        // Centres the fitted size in the box: 80 × 20 in a box centred at (140, 30) gets its
        // corner at (100, 20).
        text->setFrame(QRectF(limit.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted));
        const QRectF ratio = text->centerRatioOfFrame();
        const QRectF fittedRatio = ratioInGroup(text->frame(), group);
        // Stores the fitted size but keeps the offset, so that updateOverlayFrameOfGroup() does
        // not stretch the text back to its box.
        text->setCenterRatioOfFrame({ratio.x(), ratio.y(), fittedRatio.width(), fittedRatio.height()});
    }
}

void KQGroup::unGroupOverlaysOfGroup(double changedAngle, QList<KQOverlayPtr> &editing,
    KQOverlayManager &manager, const KQLayoutContext &context)
{
    const QRectF group = frame();
    for (const KQOverlayPtr &member : m_overlaysOfGroup) {
        // For a nested group this happens before the recursion, which passes its angle on, so
        // turns add up: a group at 0.2 holding one at 0.3 with a text at 0.1 leaves the text at
        // 0.6.
        member->setAngle(member->angle() + changedAngle);
        const QRectF ratio = member->centerRatioOfFrame();
        const QPointF inGroup
            = group.center() + QPointF(ratio.x() * group.width(), ratio.y() * group.height());
        const QPointF shown = convertPointToPreview(inGroup);
        const QSizeF size = member->frame().size();
        // Only the centre moves; the size stays, because the frame is unturned and the angle is
        // kept apart.
        member->setFrame(
            QRectF(shown.x() - size.width() / 2, shown.y() - size.height() / 2, size.width(), size.height()));
        member->tracker().setFrame(member->frame());

        if (auto *nested = dynamic_cast<KQGroup *>(member.get())) {
            // The nested group is dissolved too: its members reach the manager and editing, it
            // does not.
            nested->unGroupOverlaysOfGroup(nested->angle(), editing, manager, context);
            continue;
        }
        // The member's lists are as old as the group: photos added or
        // removed since then never reached them. It starts again with its
        // place on this photo for every photo.
        clearPhotoEntries(*member);
        // Reads the new frame, so it follows setFrame(); the entries are filled for all photos
        // after it. A negative photo count fills none.
        member->updateAlignmentAndRatio(context);
        member->updateOffsetPixel(context);
        member->fillPhotoEntries(qsizetype(std::max<qint64>(0, context.photoCount)));
        manager.addOverlay(member);
        editing.append(member);
    }
}

KQGroupPtr KQGroup::groupOverlays(
    const QList<KQOverlayPtr> &selection, KQOverlayManager &manager, const KQLayoutContext &context)
{
    // Nulls do not count towards the two members needed; with fewer, the manager is left
    // untouched.
    const QList<KQOverlayPtr> members = withoutNull(selection);
    if (members.size() < 2)
        return nullptr;
    KQGroupPtr group = groupOverlayWithOverlays(members, context);
    group->fillPhotoEntries(qsizetype(std::max<qint64>(0, context.photoCount)));
    group->setOpacity(1.0);
    // The group shares ownership of the members, so they live on after the manager lets go of
    // them.
    for (const KQOverlayPtr &member : members)
        manager.removeOverlay(member.get());
    manager.addOverlay(group);
    return group;
}

bool KQGroup::ungroupOverlays(const KQGroupPtr &group, KQOverlayManager &manager,
    QList<KQOverlayPtr> &editing, const KQLayoutContext &context)
{
    if (!group)
        return false;
    // The group's own angle goes to the members, which then look as they did while turned with it.
    // False is returned only for a null group.
    group->unGroupOverlaysOfGroup(group->angle(), editing, manager, context);
    manager.removeOverlay(group.get());
    editing.removeAll(group);
    return true;
}
