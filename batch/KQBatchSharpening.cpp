/*
 * Sharpens an image in its own memory by unsharp masking. KQSharpenImage picks the channel layout
 * and sample width from the format, and sharpen does the work with a Gaussian split into two
 * passes, across each row and then down the columns. The blurred rows pass through a ring buffer,
 * so no second image is needed, but this holds only while each row is blurred before it is
 * overwritten.
 */
#include "batch/KQBatchSharpening.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace {

std::vector<float> gaussianKernel(double sigma)
{
    // Three sigmas each way hold nearly all of the curve: sigma 1 gives reach 3 and 7 weights.
    const int reach = int(std::ceil(3 * sigma));
    std::vector<float> weights(size_t(2 * reach + 1));
    double sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        const double weight = std::exp(-(i * i) / (2 * sigma * sigma));
        weights[size_t(i + reach)] = float(weight);
        sum += weight;
    }
    // Weights summing to 1 leave flat areas as they were, the blur there equalling the pixel up to
    // rounding.
    for (float &weight : weights)
        weight = float(weight / sum);
    return weights;
}

// image of Sample channels (8 or 16 bits) sharpened in place, as KQSharpenImage says.
template<typename Sample>
bool sharpen(QImage &image, int channels, bool hasAlpha, double amount, double radius)
{
    const int width = image.width();
    const int height = image.height();
    // The cap bounds time and memory: at 50 the reach is 150, so 301 rows are held.
    const std::vector<float> kernel = gaussianKernel(std::min(radius, 50.0));
    const int reach = int(kernel.size() / 2);
    // On a little-endian machine 32-bit pixels lie as B, G, R, A; 64-bit
    // ones as R, G, B, A.
    const int alphaChannel = channels == 4 ? 3 : -1;
    const qsizetype rowSamples = qsizetype(width) * channels;

    // Rows blurred across, kept for the rows below to be blurred down from:
    // each is blurred from the photo's own values before it is sharpened,
    // and only the rows within reach are held.
    const qsizetype held = 2 * reach + 1;
    std::vector<float> across;
    try {
        // Allocated before any pixel is written, so a failure leaves the image untouched.
        across.resize(size_t(rowSamples * held));
    } catch (const std::bad_alloc &) {
        return false;
    }
    auto blurAcross = [&](int y) {
        const auto *row = reinterpret_cast<const Sample *>(image.constScanLine(y));
        // Row y takes the slot of row y - held, which is no longer needed: with reach 3, row 13
        // replaces row 6 while row 10 is sharpened from rows 7 to 13.
        float *out = across.data() + (y % held) * rowSamples;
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
    };
    const float strength = float(amount);
    int blurredRows = 0;
    for (int y = 0; y < height; ++y) {
        // Must run before row y is written: it blurs ahead to y + reach, so the blur never reads
        // sharpened values.
        while (blurredRows < height && blurredRows <= y + reach)
            blurAcross(blurredRows++);
        auto *row = reinterpret_cast<Sample *>(image.scanLine(y));
        for (qsizetype i = 0; i < rowSamples; ++i) {
            const int c = int(i % channels);
            if (c == alphaChannel)
                continue;
            float blurred = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int sy = std::clamp(y + k, 0, height - 1);
                blurred += kernel[size_t(k + reach)] * across[size_t((sy % held) * rowSamples + i)];
            }
            const float value = row[i] + strength * (row[i] - blurred);
            // Premultiplied colour may not exceed its pixel's alpha, which the loop never changes.
            // With value 100, blur 90 and strength 0.5 the result is 105, cut to 102 where alpha
            // is 102.
            const float ceiling
                = hasAlpha ? row[i - c + alphaChannel] : float(std::numeric_limits<Sample>::max());
            row[i] = Sample(std::lround(std::clamp(value, 0.0f, ceiling)));
        }
    }
    return true;
}

} // namespace

bool KQSharpenImage(QImage &image, double amount, double radius)
{
    int channels = 0;
    bool hasAlpha = false;
    bool isDeep = false;
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        channels = 1;
        break;
    case QImage::Format_RGB888:
        channels = 3;
        break;
    case QImage::Format_RGB32:
        channels = 4;
        break;
    case QImage::Format_ARGB32_Premultiplied:
        channels = 4;
        hasAlpha = true;
        break;
    case QImage::Format_RGBX64:
        channels = 4;
        isDeep = true;
        break;
    case QImage::Format_RGBA64_Premultiplied:
        channels = 4;
        hasAlpha = true;
        isDeep = true;
        break;
    default:
        return true;
    }
    // Written as negated comparisons so that NaN is turned away too.
    if (image.isNull() || !(amount > 0) || !(radius >= 0.1))
        return true;
    return isDeep ? sharpen<quint16>(image, channels, hasAlpha, amount, radius)
                  : sharpen<uchar>(image, channels, hasAlpha, amount, radius);
}
