#pragma once

// The pointer shapes the canvas shows, named by what they mean; the preview
// turns them into Qt cursors. Keep leaves the current cursor as it is.
enum class KQCursorShape {
    Keep,
    Arrow,
    OpenHand,
    ClosedHand,
    SizeVertical, // up-down
    SizeHorizontal, // left-right
    SizeFDiag, // top left to bottom right ("tl2br")
    SizeBDiag, // top right to bottom left ("tl2bl")
    Rotate,
};
