#include "tests/support/TestImages.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace TestImages {

QImage quadrants(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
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
            worst = std::max({worst, std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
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

} // namespace TestImages
