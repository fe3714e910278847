/*
 * Converts pictures between ICC profiles and sRGB with LittleCMS, and builds a profile from PNG
 * gamma values. KQImageInSRgb takes grey profiles through a lookup table and hands the others to
 * KQConvertColors, which leaves the pixels alone when KQIsSRgbLike finds nothing to convert. CMYK
 * has its own path, falling back from the given profile to a default one and then to plain
 * arithmetic. In each function the context is declared before the profiles and transforms made in
 * it, so that it is destroyed last.
 */
#include "platform/KQColorManagement.h"

#include "platform/KQFailure.h"
#include "platform/KQStageTimings.h"

#include <QColorSpace>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <lcms2.h>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A LittleCMS context per conversion: the library's objects are then never
// shared between threads.
struct ContextDeleter
{
    // LittleCMS handles are plain void pointers, hence one deleter type per kind: mixing them up
    // would compile only through these casts. unique_ptr skips the deleter for null, so a failed
    // creation needs no special care.
    void operator()(void *context) const { cmsDeleteContext(cmsContext(context)); }
};
struct ProfileDeleter
{
    void operator()(void *profile) const { cmsCloseProfile(cmsHPROFILE(profile)); }
};
struct TransformDeleter
{
    void operator()(void *transform) const { cmsDeleteTransform(cmsHTRANSFORM(transform)); }
};
using Context = std::unique_ptr<void, ContextDeleter>;
using Profile = std::unique_ptr<void, ProfileDeleter>;
using Transform = std::unique_ptr<void, TransformDeleter>;

Profile openProfile(cmsContext context, const QByteArray &icc)
{
    // Null stands for both an absent and an unreadable profile; callers test for it before asking
    // for the colour space.
    if (icc.isEmpty())
        return Profile(nullptr);
    return Profile(cmsOpenProfileFromMemTHR(context, icc.constData(), cmsUInt32Number(icc.size())));
}

bool isRgbProfile(cmsHPROFILE profile)
{
    return profile && cmsGetColorSpace(profile) == cmsSigRgbData;
}

// Relative colorimetric without black point compensation: what ImageMagick
// and libvips do by default, so outputs match theirs.
Transform makeTransform(cmsContext context, cmsHPROFILE from, cmsUInt32Number fromType, cmsHPROFILE to,
    cmsUInt32Number toType, cmsUInt32Number flags = 0)
{
    return Transform(
        cmsCreateTransformTHR(context, from, fromType, to, toType, INTENT_RELATIVE_COLORIMETRIC, flags));
}

QByteArray defaultCmykProfile()
{
    // Read once, on first use, and kept for the life of the process. A failed read is kept too, as
    // an empty array, which openProfile turns into null and which sends KQConvertCmykToSRgb to the
    // formula.
    static const QByteArray profile = [] {
        QFile file(QString::fromLatin1(KQDefaultCmykProfilePath));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return profile;
}

// Without a profile: C×K, M×K, Y×K of the ink-free amounts.
void convertCmykByFormula(QImage &image, bool isInverted)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar *pixel = image.scanLine(y);
        // out and pixel walk the same memory, so all four ink bytes have to be read before out[x]
        // is written.
        QRgb *out = reinterpret_cast<QRgb *>(pixel);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            int c = pixel[0], m = pixel[1], yellow = pixel[2], k = pixel[3];
            // Inverted data already holds ink-free amounts, 255 meaning no ink; other data is
            // flipped to match.
            if (!isInverted) {
                c = 255 - c;
                m = 255 - m;
                yellow = 255 - yellow;
                k = 255 - k;
            }
            // Adding 127 rounds the division to nearest: ink-free amounts of 200 and 129 give
            // 25800 / 255 = 101.2, stored as 101. Either amount at 0 gives black.
            out[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (yellow * k + 127) / 255);
        }
    }
}

} // namespace

// True means that there is nothing to convert, which also covers a missing, unreadable or non-RGB
// profile and one that makes no transform. Otherwise a few sRGB colours are sent into the profile,
// and each channel must come back within 1 of where it started.
bool KQIsSRgbLike(const QByteArray &icc)
{
    const KQStageTimer timer(KQStage::Colour);
    const Context context(cmsCreateContext(nullptr, nullptr));
    const Profile profile = openProfile(cmsContext(context.get()), icc);
    if (!isRgbProfile(profile.get()))
        return true;
    const Profile sRgb(cmsCreate_sRGBProfileTHR(cmsContext(context.get())));
    const Transform transform
        = makeTransform(cmsContext(context.get()), sRgb.get(), TYPE_RGB_8, profile.get(), TYPE_RGB_8);
    if (!transform)
        return true;
    // The pure colours reveal different primaries. The middle grey reveals a different tone curve,
    // which leaves 0 and 255 in place: a plain gamma of 1.8 moves 128 to about 109.
    const uchar samples[][3]
        = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {128, 128, 128}, {0, 0, 0}};
    uchar converted[std::size(samples)][3];
    cmsDoTransform(transform.get(), samples, converted, cmsUInt32Number(std::size(samples)));
    for (size_t i = 0; i < std::size(samples); ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(samples[i][c]) - int(converted[i][c])) > 1)
                return false;
    return true;
}

// Works in place. Every failure returns before the first row is touched, so false leaves the
// pixels as they were; true may also mean that no conversion was needed.
bool KQConvertColors(QImage &image, const QByteArray &icc, KQColorDirection direction, QString *error)
{
    const KQStageTimer timer(KQStage::Colour);
    const QImage::Format format = image.format();
    const bool isPremultiplied = format == QImage::Format_ARGB32_Premultiplied;
    const bool isDeep = format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64;
    if (format != QImage::Format_RGB888 && format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && !isPremultiplied && !isDeep) {
        return KQFail(
            error, QStringLiteral("pixels of format %1 cannot be colour-converted").arg(int(format)), false);
    }
    // Comes after the format check, so an unsupported format fails whatever the profile. Past this
    // point icc is known to open as an RGB profile.
    if (KQIsSRgbLike(icc))
        return true;

    const Context context(cmsCreateContext(nullptr, nullptr));
    const cmsContext c = cmsContext(context.get());
    const Profile profile = openProfile(c, icc);
    const Profile sRgb(cmsCreate_sRGBProfileTHR(c));
    const bool isPacked = format == QImage::Format_RGB888;
    // Format_RGB32 and ARGB32 lie in memory as B, G, R, A on little-endian machines.
    // RGBX64 and RGBA64 lie as R, G, B, A in native 16-bit words.
    const cmsUInt32Number type = isPacked ? TYPE_RGB_8
        : isDeep                          ? TYPE_RGBA_16
        : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8
                                          : TYPE_ARGB_8;
    const bool isToSRgb = direction == KQColorDirection::ToSRgb;
    // The same pixel layout on both sides is what allows writing over the source row. Layouts with
    // a fourth channel have it carried over unconverted; packed RGB has none to copy.
    const Transform transform = makeTransform(c, isToSRgb ? profile.get() : sRgb.get(), type,
        isToSRgb ? sRgb.get() : profile.get(), type, isPacked ? 0 : cmsFLAGS_COPY_ALPHA);
    if (!transform)
        return KQFail(error, QStringLiteral("the colour profile cannot be used for a conversion"), false);
    // Row by row in place; premultiplied rows go through an unpremultiplied
    // copy of one row, so that no second picture is needed.
    std::vector<QRgb> row(isPremultiplied ? size_t(image.width()) : 0);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        if (!isPremultiplied) {
            cmsDoTransform(transform.get(), line, line, cmsUInt32Number(image.width()));
            continue;
        }
        // Tone curves are not linear, so a premultiplied value would be converted as a darker
        // colour: half-transparent red is stored as (128, 0, 0, 128) but must be converted as
        // (255, 0, 0).
        QRgb *pixels = reinterpret_cast<QRgb *>(line);
        for (int x = 0; x < image.width(); ++x)
            row[size_t(x)] = qUnpremultiply(pixels[x]);
        cmsDoTransform(transform.get(), row.data(), row.data(), cmsUInt32Number(image.width()));
        for (int x = 0; x < image.width(); ++x)
            pixels[x] = qPremultiply(row[size_t(x)]);
    }
    return true;
}

bool KQIsGreyProfile(const QByteArray &icc)
{
    const Context context(cmsCreateContext(nullptr, nullptr));
    const Profile profile = openProfile(cmsContext(context.get()), icc);
    return profile && cmsGetColorSpace(profile.get()) == cmsSigGrayData;
}

QByteArray KQProfileOfPngGamma(
    double gamma, const std::optional<std::array<double, 8>> &chromaticities, bool isGrey)
{
    // Written as a negated range so that NaN is turned away along with zero, negative and extreme
    // values. An empty result means no profile.
    if (!(gamma > 0.01 && gamma < 100))
        return {};
    const Context context(cmsCreateContext(nullptr, nullptr));
    // The usual PNG value 0.45455 gives a decoding exponent of 2.2.
    const cmsContext c = cmsContext(context.get());
    // gAMA stores the encoding exponent: the decoding curve is its inverse.
    cmsToneCurve *curve = cmsBuildGamma(c, 1.0 / gamma);
    if (!curve)
        return {};
    const std::array<double, 8> sRgb = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    // Pairs of x and y in the order white, red, green, blue. A grey profile uses only the white.
    const std::array<double, 8> &xy = chromaticities ? *chromaticities : sRgb;
    const cmsCIExyY white = {xy[0], xy[1], 1.0};
    const cmsCIExyYTRIPLE primaries = {{xy[2], xy[3], 1.0}, {xy[4], xy[5], 1.0}, {xy[6], xy[7], 1.0}};
    cmsToneCurve *curves[3] = {curve, curve, curve};
    const Profile profile(isGrey ? cmsCreateGrayProfileTHR(c, &white, curve)
                                 : cmsCreateRGBProfileTHR(c, &white, &primaries, curves));
    // The profile holds its own copy of the curve, so this is freed once, although curves lists it
    // three times.
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    // The first call, without a buffer, only asks for the size; the second one below fills a
    // buffer of that size.
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0)
        return {};
    QByteArray icc(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile.get(), icc.data(), &size))
        return {};
    return icc;
}

namespace {

// The sRGB value of every grey level of icc, at bits a sample (8 or 16);
// empty when icc makes no transform.
std::vector<quint16> greyToSRgbTable(const QByteArray &icc, int bits)
{
    const Context context(cmsCreateContext(nullptr, nullptr));
    const cmsContext c = cmsContext(context.get());
    const Profile profile = openProfile(c, icc);
    // sRGB's grey: its white and tone curve on one channel.
    const cmsFloat64Number parameters[] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    // Type 4 is a power curve with a straight foot: inputs from 0.04045 up give ((x + 0.055) /
    // 1.055) ^ 2.4, smaller ones x / 12.92.
    cmsToneCurve *curve = cmsBuildParametricToneCurve(c, 4, parameters);
    const Profile sGrey(curve ? cmsCreateGrayProfileTHR(c, cmsD50_xyY(), curve) : nullptr);
    if (curve)
        cmsFreeToneCurve(curve);
    if (!profile || !sGrey || cmsGetColorSpace(profile.get()) != cmsSigGrayData)
        return {};
    const Transform transform = makeTransform(c, profile.get(), TYPE_GRAY_16, sGrey.get(), TYPE_GRAY_16);
    if (!transform)
        return {};
    const int levels = 1 << bits;
    std::vector<quint16> table(static_cast<size_t>(levels));
    for (int i = 0; i < levels; ++i)
        table[size_t(i)] = quint16(i * 65535 / (levels - 1));
    cmsDoTransform(transform.get(), table.data(), table.data(), cmsUInt32Number(levels));
    // The transform works on 16-bit samples in either case, so entries for 8-bit pictures are
    // scaled back with rounding: 32896 becomes 128.
    if (bits == 8)
        for (quint16 &value : table)
            value = quint16((value * 255 + 32767) / 65535);
    return table;
}

} // namespace

// Failures are not reported: the picture then comes back as it was given, with its format and
// colour space tag unchanged.
QImage KQImageInSRgb(const QImage &image, const QByteArray &icc)
{
    const KQStageTimer timer(KQStage::Colour);
    if (image.isNull())
        return image;
    // Decides the working precision. 16-bit grey has a depth of only 16 and must be named; ten-bit
    // RGB formats have a depth of 32 and so are handled at 8 bits.
    const bool isDeep = image.depth() > 32 || image.format() == QImage::Format_Grayscale16;
    if (KQIsGreyProfile(icc)) {
        const std::vector<quint16> table = greyToSRgbTable(icc, isDeep ? 16 : 8);
        if (table.empty())
            return image;
        // Grey pictures keep their format; grey with alpha (or expanded to
        // colour) becomes unpremultiplied RGBA, whose channels are all grey.
        const QImage::Format format = image.format() == QImage::Format_Grayscale8 ? QImage::Format_Grayscale8
            : image.format() == QImage::Format_Grayscale16                        ? QImage::Format_Grayscale16
            : isDeep                                                              ? QImage::Format_RGBA64
                                                                                  : QImage::Format_RGBA8888;
        QImage converted = image.convertToFormat(format);
        if (converted.isNull())
            return image;
        // One for the two grey formats, four for RGBA; the loop below stops at three there, so
        // alpha is not sent through the table.
        const int channels = converted.depth() / (isDeep ? 16 : 8);
        const bool hasAlpha = channels == 4;
        for (int y = 0; y < converted.height(); ++y) {
            uchar *line = converted.scanLine(y);
            for (int x = 0; x < converted.width(); ++x) {
                for (int k = 0; k < (hasAlpha ? 3 : channels); ++k) {
                    if (isDeep) {
                        auto *sample = reinterpret_cast<quint16 *>(line) + x * channels + k;
                        *sample = table[*sample];
                    } else {
                        uchar &sample = line[x * channels + k];
                        sample = uchar(table[sample]);
                    }
                }
            }
        }
        // The samples are sRGB now; a tag left from the source could make a later reader convert
        // them again.
        converted.setColorSpace(QColorSpace());
        return converted;
    }
    // Picks a format that KQConvertColors accepts. Premultiplied pictures become plain ARGB32 or
    // RGBA64 here, so they skip its row-by-row unpremultiplying.
    const QImage::Format format = isDeep
        ? (image.hasAlphaChannel() ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
        : image.format() == QImage::Format_RGB888 ? QImage::Format_RGB888
        : image.hasAlphaChannel()                 ? QImage::Format_ARGB32
                                                  : QImage::Format_RGB32;
    QImage converted = image.convertToFormat(format);
    if (converted.isNull() || !KQConvertColors(converted, icc, KQColorDirection::ToSRgb, nullptr))
        return image;
    converted.setColorSpace(QColorSpace());
    return converted;
}

// The image must have four bytes a pixel, holding C, M, Y and K in that order; they are replaced
// by RGB in the same memory.
void KQConvertCmykToSRgb(QImage &image, const QByteArray &icc, bool isInverted)
{
    const KQStageTimer timer(KQStage::Colour);
    const Context context(cmsCreateContext(nullptr, nullptr));
    const cmsContext c = cmsContext(context.get());
    Profile profile = openProfile(c, icc);
    // An RGB or grey profile cannot describe four inks, so it is replaced just like a missing one.
    if (!profile || cmsGetColorSpace(profile.get()) != cmsSigCmykData)
        profile = openProfile(c, defaultCmykProfile());
    const Profile sRgb(cmsCreate_sRGBProfileTHR(c));
    const Transform transform = profile
        // Unoptimised, as ImageMagick converts: the precalculated tables miss
        // dark saturated colours of steep CMYK profiles by up to 20 levels.
        // Without the one-colour cache the transform may run on many threads.
        ? makeTransform(c, profile.get(), isInverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, sRgb.get(),
            Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8,
            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE)
        : Transform(nullptr);
    if (!transform) {
        convertCmykByFormula(image, isInverted);
        return;
    }
    // In place: each pixel's four CMYK bytes become B, G, R and an alpha
    // byte, which is then made opaque. The unoptimised pipeline is slow
    // (0.25 µs a pixel): large pictures are converted in bands on a few threads.
    auto convertRows = [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uchar *line = image.scanLine(y);
            cmsDoTransform(transform.get(), line, line, cmsUInt32Number(image.width()));
            // The transform writes only the three colour bytes, so without this the old K amount
            // would remain as alpha.
            QRgb *pixel = reinterpret_cast<QRgb *>(line);
            for (int x = 0; x < image.width(); ++x)
                pixel[x] |= 0xff000000u;
        }
    };
    // The product is taken in 64 bits because it can exceed an int. hardware_concurrency may
    // report 0, which the clamp raises to one band.
    const int bandCount = qint64(image.width()) * image.height() < 1000000
        ? 1
        : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // Rounded up so that the bands cover every row: 10 rows in 4 bands give 3, 3, 3 and 1. With 5
    // rows the last band would start at 6 and end at 5, and its loop does nothing.
    const int rowsPerBand = (image.height() + bandCount - 1) / bandCount;
    (void)image.bits(); // detach here, not from several threads at once
    std::vector<std::thread> threads;
    // Counts the first band not yet given to a thread. When starting one throws, it is not
    // advanced, so the loop after the calling thread's own band picks up exactly from there.
    int band = 1;
    try {
        for (; band < bandCount; ++band)
            threads.emplace_back(
                convertRows, band * rowsPerBand, std::min(image.height(), (band + 1) * rowsPerBand));
    } catch (const std::system_error &) {
        // Without more threads the remaining bands are converted here.
    }
    convertRows(0, std::min(image.height(), rowsPerBand));
    for (; band < bandCount; ++band)
        convertRows(band * rowsPerBand, std::min(image.height(), (band + 1) * rowsPerBand));
    // The threads use image and transform by reference, so they have to finish before this
    // function returns.
    for (std::thread &thread : threads)
        thread.join();
}
