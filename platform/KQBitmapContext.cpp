#include "platform/KQBitmapContext.h"

#include <QColorSpace>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

namespace {

// A side in pixels, or nothing when it does not fit an image dimension.
// Comparing against 2^31 in float also turns away NaN and infinity.
std::optional<int> pixelSide(float side)
{
    if (!(side >= 0.0f && side < 2147483648.0f))
        return std::nullopt;
    return static_cast<int>(side);
}

// Rounds to single precision; magnitudes beyond float's range become infinite
// (a plain cast would be undefined there).
float toSingle(double value)
{
    if (std::abs(value) > double(std::numeric_limits<float>::max()))
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

} // namespace

KQBitmapContext::KQBitmapContext(QImage image)
    : m_image(std::move(image))
    , m_painter(std::make_unique<QPainter>(&m_image))
{
    m_painter->setRenderHints(
        QPainter::SmoothPixmapTransform | QPainter::Antialiasing | QPainter::TextAntialiasing);
}

KQBitmapContext::~KQBitmapContext()
{
    // The painter holds a pointer into m_image: end it before the image goes.
    m_painter.reset();
}

int KQBitmapContext::width() const
{
    return m_image.width();
}

int KQBitmapContext::height() const
{
    return m_image.height();
}

QImage KQBitmapContext::makeImage() const
{
    return m_image.copy();
}

QImage KQBitmapContext::takeImage()
{
    if (m_painter->isActive())
        m_painter->end();
    return std::exchange(m_image, QImage());
}

std::unique_ptr<KQBitmapContext> KQCreateBitmapContext(float width, float height)
{
    if (width <= 0.0f || height <= 0.0f)
        return nullptr;

    // The integral rectangle of (0, 0, w, h) is (0, 0, ceil w, ceil h); its
    // sides are then taken in single precision and truncated.
    const std::optional<int> pixelWidth = pixelSide(std::ceil(width));
    const std::optional<int> pixelHeight = pixelSide(std::ceil(height));
    QImage image;
    if (pixelWidth && pixelHeight)
        image = transparentImage(*pixelWidth, *pixelHeight);
    if (image.isNull()) {
        std::fputs("Context not created!\n", stderr);
        return nullptr;
    }
    return std::make_unique<KQBitmapContext>(std::move(image));
}

std::unique_ptr<KQBitmapContext> KQCreateBitmapContext(double width, double height)
{
    return KQCreateBitmapContext(toSingle(width), toSingle(height));
}

std::unique_ptr<KQBitmapContext> KQCreateBitmapContext(int width, int height)
{
    return KQCreateBitmapContext(static_cast<float>(width), static_cast<float>(height));
}

QImage KQCreateDoubleDensityBitmap(float width, float height)
{
    const std::optional<int> pixelWidth = pixelSide(2.0f * width);
    const std::optional<int> pixelHeight = pixelSide(2.0f * height);
    if (!pixelWidth || !pixelHeight || *pixelWidth == 0 || *pixelHeight == 0)
        return {};
    QImage image = transparentImage(*pixelWidth, *pixelHeight);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(2.0);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}
