#pragma once

#include "core/KQTracker.h"
#include "editor/KQCursorShape.h"

// The cursor over a handle of a selected watermark: the rotation cursor for
// the rotation handle, else the resize arrow that runs along the handle's
// direction on screen (eighths of a turn centred on the eight directions,
// turned with the watermark).
class KQHandleCursor
{
public:
    // Keep for the none node and for a direction below 0 (a negative
    // watermark angle), which names no sector.
    static KQCursorShape forNode(KQTrackerNode node, double ownerAngle);
};
