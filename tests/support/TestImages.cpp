#include "tests/support/TestImages.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace TestImages {

QImage quadrants(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // With odd sizes the right and bottom parts take the extra pixel: 5 × 3 splits into widths 2
    // and 3, heights 1 and 2.
    const int halfW = width / 2;
    const int halfH = height / 2;
    painter.fillRect(0, 0, halfW, halfH, Qt::red);
    painter.fillRect(halfW, 0, width - halfW, halfH, Qt::green);
    painter.fillRect(halfW, halfH, width - halfW, height - halfH, Qt::blue);
    painter.fillRect(0, halfH, halfW, height - halfH, Qt::white);
    return image;
}

namespace {

int maxDifferenceAs(const QImage &a, const QImage &b, QImage::Format format)
{
    if (a.size() != b.size())
        return 255;
    const QImage ca = a.convertToFormat(format);
    const QImage cb = b.convertToFormat(format);
    int worst = 0;
    for (int y = 0; y < ca.height(); ++y) {
        const QRgb *ra = reinterpret_cast<const QRgb *>(ca.constScanLine(y));
        const QRgb *rb = reinterpret_cast<const QRgb *>(cb.constScanLine(y));
        for (int x = 0; x < ca.width(); ++x) {
            worst = std::max(
                {worst, std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                    std::abs(qBlue(ra[x]) - qBlue(rb[x])), std::abs(qAlpha(ra[x]) - qAlpha(rb[x]))});
        }
    }
    return worst;
}

} // namespace

int maxChannelDifference(const QImage &a, const QImage &b)
{
    return maxDifferenceAs(a, b, QImage::Format_ARGB32);
}

int maxPremultipliedDifference(const QImage &a, const QImage &b)
{
    // At alpha 1, red 255 against red 0 differs by 255 unpremultiplied but only by 1 here.
    return maxDifferenceAs(a, b, QImage::Format_ARGB32_Premultiplied);
}

bool colourNear(const QImage &image, int x, int y, QColor expected, int tolerance)
{
    const QColor actual = image.pixelColor(x, y);
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance
        && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

QByteArray jpegClaimingSize(QByteArray jpeg, QSize size)
{
    // Segments follow the start marker: 0xFF, a marker byte, a big-endian
    // length; a start-of-frame segment holds precision, height and width.
    for (qsizetype at = 2; at + 9 <= jpeg.size() && uchar(jpeg[at]) == 0xFF;) {
        const uchar marker = uchar(jpeg[at + 1]);
        // The range stops before 0xC4, which marks Huffman tables rather than a frame. Each side
        // is split into two bytes, high first: 40000 becomes 0x9C, 0x40.
        if (marker >= 0xC0 && marker <= 0xC2) {
            jpeg[at + 5] = char(size.height() >> 8);
            jpeg[at + 6] = char(size.height() & 0xFF);
            jpeg[at + 7] = char(size.width() >> 8);
            jpeg[at + 8] = char(size.width() & 0xFF);
            return jpeg;
        }
        // The length counts its own two bytes but not the marker's, hence the extra 2: a segment
        // at 2 with length 16 leads to 20.
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    }
    ADD_FAILURE() << "no frame header in the JPEG";
    return jpeg;
}

} // namespace TestImages
