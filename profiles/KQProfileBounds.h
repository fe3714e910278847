#pragma once

#include <QString>

class KQOverlay;

// The sane range of every stored size, ratio, offset and effect width of a
// watermark read from a profile. A profile saved by the editor stays far
// inside them; one outside them was made to overflow the arithmetic that
// places and draws watermarks (a height ratio of 2 × 10⁷ asks for a picture
// billions of pixels high), and is refused as a whole.
namespace KQProfileBounds {

// Ratios of the canvas (offsets and sizes of "ratioOfFrameByAlignment" and
// its like): a text is drawn whole at its frame's size before it is cut to
// the photo, so a watermark ten times the photo's size is already far past
// any layout.
inline constexpr double maximumRatio = 10;
// Canvas units and photo pixels ("frame", "xPixel", "textSizeOfScript").
inline constexpr double maximumLength = 1e6;
// Width over height of "frame": a line of text is long, but not this long.
inline constexpr double maximumAspectRatio = 1e4;
// Stroke and glow widths, blurs, shadow offsets and pattern sizes: ten times
// what the inspector offers (0 … 100 at most). A blur costs with the square
// of its reach.
inline constexpr double maximumEffect = 1000;
// Point sizes of a text's fonts (the editor sets 36).
inline constexpr double maximumPointSize = 1e4;

// Why the values overlay was read with (before it is placed on a canvas) are
// outside the bounds, naming the key and its value; empty when they are not.
// Only overlay's own values: a group's members are checked on their own.
QString problemIn(const KQOverlay &overlay);

} // namespace KQProfileBounds
