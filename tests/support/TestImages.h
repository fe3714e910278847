#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

// Shared helpers for tests that make or compare pictures.
namespace TestImages {

// A picture whose four quadrants have distinct colours (red, green, blue, white
// clockwise from the top left), so that turns, flips and channel swaps show.
QImage quadrants(int width, int height, QImage::Format format = QImage::Format_RGB32);

// Largest difference of any channel between two pictures of the same size, or
// 255 when their sizes differ.
int maxChannelDifference(const QImage &a, const QImage &b);

// As maxChannelDifference, on premultiplied pixels: where alpha is low,
// rounding does not grow with the unpremultiplying.
int maxPremultipliedDifference(const QImage &a, const QImage &b);

// Whether the colour at (x, y) is within tolerance of the expected one on every channel.
bool colourNear(const QImage &image, int x, int y, QColor expected, int tolerance);

// jpeg with its frame header patched to claim size (at most 65535 a side),
// as a hostile or damaged file does; the data stays that of the real picture.
QByteArray jpegClaimingSize(QByteArray jpeg, QSize size);

} // namespace TestImages
