#pragma once

#include <QImage>

// A picture's icon in the layer list: the picture fitted into a square and
// centred. A light picture (a white sticker) would vanish on a light row, so
// it is drawn over a grey checkered tile instead of the row's background.
namespace KQPictureTile {

// Whether the picture's visible pixels are, on average, light: its mean
// luminance weighted by opacity is above three quarters of white. False for
// a picture with no visible pixel.
bool isLight(const QImage &picture);

// picture scaled into side × side (kept in proportion, centred), over the
// checkered tile when it is light, else over transparency.
QImage icon(const QImage &picture, int side);

} // namespace KQPictureTile
