/*
 * Turns stored pixels upright with lossless flips and quarter turns, and predicts the resulting
 * size without touching pixels.
 */
#include "platform/KQImageOrientation.h"

#include <QTransform>

namespace {

QImage rotated(const QImage &image, qreal degrees)
{
    // Quarter turns take Qt's exact rotation paths: no resampling, no blur.
    return image.transformed(QTransform().rotate(degrees));
}

} // namespace

QImage KQApplyOrientation(const QImage &image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return rotated(image, 180);
    case 4:
        return image.mirrored(false, true);
    case 5:
        // Turn first, then flip: (x, y) goes to (height-1-y, x), then to (y, x). Flipping first
        // would give case 7's result.
        return rotated(image, 90).mirrored(true, false); // transpose
    case 6:
        return rotated(image, 90);
    case 7:
        return rotated(image, 90).mirrored(false, true); // transverse
    case 8:
        return rotated(image, 270);
    default:
        return image;
    }
}

QSize KQOrientedSize(QSize stored, int orientation)
{
    // Must agree with the quarter turns above: 4000x3000 at 6 gives 3000x4000.
    return orientation >= 5 && orientation <= 8 ? stored.transposed() : stored;
}
