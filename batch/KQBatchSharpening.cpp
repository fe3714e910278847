#include "batch/KQBatchSharpening.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

double KQSharpening::radiusFor(QSize size) const
{
    const double longSide = std::max(size.width(), size.height());
    return std::max(0.5, radius * longSide / 2000);
}

namespace {

std::vector<float> gaussianKernel(double sigma)
{
    const int reach = int(std::ceil(3 * sigma));
    std::vector<float> weights(size_t(2 * reach + 1));
    double sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        const double weight = std::exp(-(i * i) / (2 * sigma * sigma));
        weights[size_t(i + reach)] = float(weight);
        sum += weight;
    }
    for (float &weight : weights)
        weight = float(weight / sum);
    return weights;
}

} // namespace

bool KQSharpenImage(QImage &image, double amount, double radius)
{
    int channels = 0;
    bool hasAlpha = false;
    switch (image.format()) {
    case QImage::Format_Grayscale8: channels = 1; break;
    case QImage::Format_RGB888: channels = 3; break;
    case QImage::Format_RGB32: channels = 4; break;
    case QImage::Format_ARGB32_Premultiplied: channels = 4; hasAlpha = true; break;
    default: return true;
    }
    if (image.isNull() || !(amount > 0) || !(radius >= 0.1))
        return true;
    const int width = image.width();
    const int height = image.height();
    const std::vector<float> kernel = gaussianKernel(std::min(radius, 50.0));
    const int reach = int(kernel.size() / 2);
    // On a little-endian machine 32-bit pixels lie as B, G, R, A.
    const int alphaChannel = channels == 4 ? 3 : -1;
    const qsizetype rowBytes = qsizetype(width) * channels;

    // The rows blurred across, then each pixel blurred down from them.
    std::vector<float> across;
    try {
        across.resize(size_t(rowBytes) * size_t(height));
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        const uchar *row = image.constScanLine(y);
        float *out = across.data() + qsizetype(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                float sum = 0;
                for (int k = -reach; k <= reach; ++k) {
                    const int sx = std::clamp(x + k, 0, width - 1);
                    sum += kernel[size_t(k + reach)] * row[qsizetype(sx) * channels + c];
                }
                out[qsizetype(x) * channels + c] = sum;
            }
        }
    }
    const float strength = float(amount);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (qsizetype i = 0; i < rowBytes; ++i) {
            const int c = int(i % channels);
            if (c == alphaChannel)
                continue;
            float blurred = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int sy = std::clamp(y + k, 0, height - 1);
                blurred += kernel[size_t(k + reach)] * across[size_t(qsizetype(sy) * rowBytes + i)];
            }
            const float value = row[i] + strength * (row[i] - blurred);
            const float ceiling = hasAlpha ? row[i - c + alphaChannel] : 255.0f;
            row[i] = uchar(std::lround(std::clamp(value, 0.0f, ceiling)));
        }
    }
    return true;
}
