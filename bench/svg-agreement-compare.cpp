// Compares two renders of one picture, each laid over white: prints the share
// of pixels whose every channel lies within a tolerance (24 levels by
// default), then the same share among the pixels that are not white in at
// least one of them (the drawing itself, 1 when there is none), or "size"
// when the two differ by more than a pixel in width or height. Used by
// svg-agreement.sh.

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace {

QImage overWhite(const QString &path)
{
    const QImage image(path);
    if (image.isNull())
        return {};
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OURS.png REFERENCE.png [LEVELS]\n", argv[0]);
        return 2;
    }
    const int levels = argc > 3 ? std::atoi(argv[3]) : 24;
    const QImage a = overWhite(QString::fromLocal8Bit(argv[1]));
    const QImage b = overWhite(QString::fromLocal8Bit(argv[2]));
    if (a.isNull() || b.isNull()) {
        std::printf("missing\n");
        return 1;
    }
    if (std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1) {
        std::printf("size %dx%d %dx%d\n", a.width(), a.height(), b.width(), b.height());
        return 1;
    }
    const int width = std::min(a.width(), b.width());
    const int height = std::min(a.height(), b.height());
    qint64 close = 0;
    qint64 ink = 0;
    qint64 closeInk = 0;
    const auto isWhite = [levels](QRgb c) {
        return qRed(c) >= 255 - levels / 3 && qGreen(c) >= 255 - levels / 3 && qBlue(c) >= 255 - levels / 3;
    };
    for (int y = 0; y < height; ++y) {
        const QRgb *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool near = std::abs(qRed(rowA[x]) - qRed(rowB[x])) <= levels
                && std::abs(qGreen(rowA[x]) - qGreen(rowB[x])) <= levels
                && std::abs(qBlue(rowA[x]) - qBlue(rowB[x])) <= levels;
            close += near;
            if (!isWhite(rowA[x]) || !isWhite(rowB[x])) {
                ++ink;
                closeInk += near;
            }
        }
    }
    std::printf(
        "%.4f %.4f\n", double(close) / (double(width) * height), ink ? double(closeInk) / double(ink) : 1.0);
    return 0;
}
