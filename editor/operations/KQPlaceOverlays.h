#pragma once

#include "editor/operations/KQOperation.h"
#include "editor/operations/KQOverlayState.h"

#include <functional>

// Moving, resizing or rotating watermarks by hand, or by the layer list's and
// inspector's angle and offset fields. The gesture changes the watermarks
// itself (through the core's placement rules, which honour the all-photos /
// this-photo switch of the context it passes) and records each step as one
// of these, built from the states before the gesture began and after the
// step; the steps of one gesture (same verb, gesture id and watermarks)
// merge, so the whole drag is one undo step.
//
//     const int gesture = history.newGestureId();
//     const auto before = KQOverlayState::capture(selection, layout.photos());
//     … for each drag step: move the watermarks, then
//     history.push(new KQPlaceOverlays(layout, KQPlaceOverlays::Move, selection, before,
//                                      KQOverlayState::capture(selection, layout.photos()), gesture));
//
// The first redo (from push) changes nothing: the gesture has done it.
class KQPlaceOverlays : public KQOperation
{
public:
    // Offset: the inspector's offset fields; Align: its position grid.
    enum Verb { Move, Resize, Rotate, Offset, Align };

    // gestureId 0 never merges. before and after hold one state per watermark.
    KQPlaceOverlays(const KQEditedLayout &layout, Verb verb, const QList<KQOverlayPtr> &overlays,
        const QList<KQOverlayState> &before, const QList<KQOverlayState> &after, int gestureId = 0);

    // The display text of verb: "Move", "Resize", "Rotate", "Offset", "Align".
    static QString displayText(Verb verb);

    // One step done by a field or a button: takes the states of overlays,
    // runs change (which places them), and returns the step to push.
    static KQPlaceOverlays *record(const KQEditedLayout &layout, Verb verb,
        const QList<KQOverlayPtr> &overlays, const std::function<void()> &change, int gestureId = 0);
    // Turns every watermark of overlays to radians (about its centre) and
    // writes the angle to the per-photo entries the all-photos / this-photo
    // switch names; each keeps its anchor. The "Rotate" step to push.
    static KQPlaceOverlays *turn(
        const KQEditedLayout &layout, const QList<KQOverlayPtr> &overlays, double radians, int gestureId = 0);

    Verb verb() const { return m_verb; }
    const QList<KQOverlayPtr> &overlays() const { return m_overlays; }

    void undo() override;
    void redo() override;
    // A resize draws the texts anew at their new size.
    KQOverlaysChange::Kinds kinds() const override;
    int id() const override { return PlaceMergeId; }
    // The later step of the same gesture: this one keeps its before state and
    // takes the other's after state.
    bool mergeWith(const QUndoCommand *other) override;

private:
    Verb m_verb;
    QList<KQOverlayPtr> m_overlays;
    QList<KQOverlayState> m_before;
    QList<KQOverlayState> m_after;
    int m_gestureId;
    bool m_isDone = true;
};
