#pragma once

#include "editor/operations/KQChangeValue.h"

// "Opacity": every watermark of overlays drawn at one opacity (0 … 1); a
// group hands it on to its members, through nested groups. Undo gives each
// watermark and member back its own. One slider drag (one gesture id) is
// one step.
class KQChangeOpacity : public KQChangeValue<QList<double>>
{
public:
    KQChangeOpacity(
        const KQEditedLayout &layout, const QList<KQOverlayPtr> &overlays, double opacity, int gestureId = 0);

    // The opacities of overlays and of their groups' members, in the order
    // the operation writes them.
    static QList<double> opacitiesOf(const QList<KQOverlayPtr> &overlays);
};
