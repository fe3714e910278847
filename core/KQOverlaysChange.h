#pragma once

#include <QFlags>
#include <QMetaType>
#include <QObject>
#include <QVariant>

// What changed in the watermarks: the payload of every "overlaysChanged".
// Whoever shows the watermarks refreshes only what the kinds need: a look
// repaints, a placement re-places, a content change lays out again, an order
// change rebuilds the layer list, a selection change re-selects.
struct KQOverlaysChange
{
    enum Kind {
        Look = 0x01, // colour, opacity, effects
        Placement = 0x02, // position, size, angle
        Content = 0x04, // text, picture; the photo list under the layout
        Order = 0x08, // watermarks added, removed, restacked, grouped
        Selection = 0x10, // what the canvas selects
    };
    Q_DECLARE_FLAGS(Kinds, Kind)

    Kinds kinds;
    // One step of a canvas gesture still going on: only the canvas and the
    // position fields follow; the gesture's end posts the whole change.
    bool isDragStep = false;
    // Who made the change, so that it can tell its own; null when unsaid.
    QObject *sender = nullptr;

    static constexpr Kinds everyKind() { return {Look | Placement | Content | Order | Selection}; }
    // Anything may have changed (a profile applied, photos removed).
    static KQOverlaysChange everything() { return {everyKind()}; }
    static KQOverlaysChange dragStep() { return {Placement, true}; }

    bool touches(Kinds any) const { return (kinds & any) != 0; }

    // The change a notification carries; a post without one is taken as everything.
    static KQOverlaysChange of(const QVariant &payload);
    // Posts "overlaysChanged" with this change on the process-wide centre.
    void post() const;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(KQOverlaysChange::Kinds)
Q_DECLARE_METATYPE(KQOverlaysChange)
