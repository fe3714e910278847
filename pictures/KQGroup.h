#pragma once

#include "core/KQOverlay.h"

#include <QList>

#include <functional>
#include <memory>

class KQGroup;
class KQOverlayManager;
class KQPhoto;
class QPainter;

using KQGroupPtr = std::shared_ptr<KQGroup>;

// A watermark made of other watermarks (texts, pictures, groups), which it
// owns. The group has its own frame, anchor, offsets and angle; its members
// keep their frames and angles in the group's unrotated frame space, and
// each remembers where it sits in the group (centerRatioOfFrame: centre
// offset from the group's centre and size, as fractions of the group's size).
// So moving or resizing the group moves and scales its members, and a text
// member whose content changes on another photo is refitted into the box it
// had when the ratios were last taken (its limitRectRatio).
//
// Ratios need a group frame of positive size: on an axis where the group has
// none, the members' ratios are 0 and they collapse onto the group's centre
// on that axis when refitted.
//
// Not safe for concurrent use; a worker thread lays out its own clone().
class KQGroup : public KQOverlay
{
public:
    // An empty group with the base defaults (a zero frame); it draws nothing.
    KQGroup();

    // initWithOverlays: the members in the order of overlays (null ones are
    // left out); the frame is the union of their frames, each turned about
    // its centre by its angle; alignment, ratio and pixel offsets are taken
    // on context's canvas (left as they are when context refuses them), then
    // the members' ratios. The angle starts at 0, the per-photo lists empty.
    KQGroup(const QList<KQOverlayPtr> &overlays, const KQLayoutContext &context);
    static KQGroupPtr groupOverlayWithOverlays(
        const QList<KQOverlayPtr> &overlays, const KQLayoutContext &context);

    // A group holding clones of the members.
    KQOverlayPtr clone() const override;

    // Visits the watermarks of overlays in list order, a group's members
    // right after the group; null ones are skipped.
    static void forEachWatermark(
        const QList<KQOverlayPtr> &overlays, const std::function<void(KQOverlay &)> &visit);

    // Draws the members in list order (the first lowest) turned by the
    // group's angle about the group frame's centre. The group's own opacity
    // and shadow are not applied: updateOverlayOpacity hands the opacity on.
    void drawIncontext(QPainter &painter, const KQLayoutContext &context) override;
    // Draws overlays in order, each with its own angle and opacity; a group
    // among them turns about its own centre.
    static void drawIncontext(
        QPainter &painter, const QList<KQOverlayPtr> &overlays, const KQLayoutContext &context);

    // Layout pass hooks: refit the members from the frame, then refresh the
    // member texts for photo (whatever refillTexts says); re-render the
    // member texts; refit the members from the frame.
    void updateContentsForPhoto(bool refillTexts, bool isTokenName, const std::shared_ptr<KQPhoto> &photo,
        const KQLayoutContext &context) override;
    void updateRenderedImages(const KQLayoutContext &context) override;
    void updateMemberFrames() override;

    // Takes every member's centerRatioOfFrame (and a text member's
    // limitRectRatio) from the current frames, through nested groups.
    void updateOverlayFrameRatioOfGroup();
    // The inverse: every member's frame from the group frame and its
    // centerRatioOfFrame, through nested groups.
    void updateOverlayFrameOfGroup();
    // Sets the opacity of the group and of every member, through nested groups.
    void updateOverlayOpacity(double opacity);
    // Re-renders the cached image of every member text, through nested groups.
    void updateTextImageOfGroup(const KQLayoutContext &context);
    // Fills every member text's fields for photo (their names in braces when
    // isTokenName) and fits the text, keeping its aspect ratio, into its limit
    // box centred where the box is; its centerRatioOfFrame takes the new size.
    // Nested groups likewise; pictures are left alone. A null photo leaves
    // the fields without values.
    void updateTextContentsAndImageFrameOfGroup(const std::shared_ptr<KQPhoto> &photo, bool isTokenName);

    // Dissolves the group into manager: each member, in order, is turned by
    // changedAngle more, centred where it was shown (its place in the group
    // turned by the group's angle) and keeps its size; a member that is no
    // group takes its anchor, ratio and pixel offsets on context's canvas,
    // gets context.photoCount per-photo entries all holding these values, is
    // put in front of manager's list and appended to editing (the edit that
    // dissolves it tells the editor once). A member group is dissolved the same way
    // with its new angle. So the last member ends up on top. The group itself
    // stays in manager's list (the caller removes it) and keeps its members.
    void unGroupOverlaysOfGroup(double changedAngle, QList<KQOverlayPtr> &editing, KQOverlayManager &manager,
        const KQLayoutContext &context);

    // What the inspector's group button does to the model: a group of the
    // selection (in selection order) with context.photoCount per-photo
    // entries holding its values and opacity 1, in front of manager's list in
    // place of its members. Null, and nothing changed, for fewer than two.
    static KQGroupPtr groupOverlays(
        const QList<KQOverlayPtr> &selection, KQOverlayManager &manager, const KQLayoutContext &context);
    // What the ungroup button does: dissolves group with its own angle as the
    // changed angle, then removes it from manager and from editing. False,
    // and nothing changed, for a null group.
    static bool ungroupOverlays(const KQGroupPtr &group, KQOverlayManager &manager,
        QList<KQOverlayPtr> &editing, const KQLayoutContext &context);

    // The members, first drawn first.
    const QList<KQOverlayPtr> &overlaysOfGroup() const { return m_overlaysOfGroup; }
    // For decoding: the members as read, null ones left out; ratios and
    // frames are kept as they are.
    void setOverlaysOfGroup(const QList<KQOverlayPtr> &overlays);

protected:
    KQGroup(const KQGroup &other);

private:
    QList<KQOverlayPtr> m_overlaysOfGroup;
};
