#include "editor/layers/KQPictureTile.h"

#include <QPainter>
#include <QPainterPath>

namespace KQPictureTile {

namespace {

constexpr double LightLuminance = 0.75;
// Two mid greys, dark enough for white to stand out and light enough for a
// dark edge to stay visible.
constexpr QRgb TileGreys[2] = {qRgb(110, 110, 110), qRgb(140, 140, 140)};
constexpr int CheckSide = 6;

void drawTile(QPainter &painter, int side)
{
    const int radius = side / 6;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.save();
    painter.setClipPath(rounded);
    for (int y = 0; y < side; y += CheckSide) {
        for (int x = 0; x < side; x += CheckSide)
            painter.fillRect(
                x, y, CheckSide, CheckSide, QColor(TileGreys[(x / CheckSide + y / CheckSide) % 2]));
    }
    painter.restore();
}

} // namespace

bool isLight(const QImage &picture)
{
    // A small copy is enough for an average, and keeps a large picture cheap.
    const QImage sample = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    double luminance = 0;
    double opacity = 0;
    for (int y = 0; y < sample.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(sample.constScanLine(y));
        for (int x = 0; x < sample.width(); ++x) {
            const double alpha = qAlpha(line[x]) / 255.0;
            luminance += alpha * qGray(line[x]) / 255.0;
            opacity += alpha;
        }
    }
    return opacity > 0 && luminance / opacity > LightLuminance;
}

QImage icon(const QImage &picture, int side)
{
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    if (picture.isNull() || side <= 0)
        return tile;
    const QImage fitted = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isLight(picture))
        drawTile(painter, side);
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
    return tile;
}

} // namespace KQPictureTile
