#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <optional>

// Colour conversions between the ICC profile of a photo and sRGB, the space
// watermark colours and untagged pictures are in. Safe to use from any thread.

// Whether pixels in the space of icc can be taken as sRGB as they are: true
// for an empty or unreadable profile (there is nothing to convert through),
// for a profile that is not RGB, and for one that maps sRGB's primaries,
// grey and white to within one level of themselves.
bool KQIsSRgbLike(const QByteArray &icc);

// image's colours converted in place from the RGB space of icc into sRGB
// (toSRgb) or from sRGB into it (fromSRgb), keeping alpha. image is
// Format_RGB888, Format_RGB32, Format_ARGB32,
// Format_ARGB32_Premultiplied (premultiplied pixels are converted
// unpremultiplied), Format_RGBX64 or Format_RGBA64. Nothing changes, and true is returned, when
// KQIsSRgbLike(icc). False, with the reason in *error, for another format or
// a profile that cannot make a transform; image is then unchanged.
enum class KQColorDirection { ToSRgb, FromSRgb };
bool KQConvertColors(QImage &image, const QByteArray &icc, KQColorDirection direction, QString *error);

// Whether icc is a readable grey (single-channel) profile.
bool KQIsGreyProfile(const QByteArray &icc);

// The ICC profile LittleCMS builds for a PNG's gAMA chunk (gamma as stored,
// e.g. 0.45455) and, when given, its cHRM chromaticities (white point, then
// red, green and blue, as x, y pairs); without them the primaries and white
// of sRGB. A grey profile when isGrey. Empty when the values make no profile.
QByteArray KQProfileOfPngGamma(
    double gamma, const std::optional<std::array<double, 8>> &chromaticities, bool isGrey);

// image with its pixels converted from the space of icc (a grey or RGB
// profile) into sRGB, as a decoder hands it out for pictures whose space no
// output keeps: grey profiles (outputs are drawn in RGB) and a PNG's gAMA
// and cHRM. Grey samples go through the profile's tone curve, in whatever
// format they lie; RGB ones through KQConvertColors, 16 bits a sample kept.
// The result carries no colour space (it is sRGB, as an untagged picture
// is). image itself when icc makes no transform.
QImage KQImageInSRgb(const QImage &image, const QByteArray &icc);

// Decoded CMYK samples (four bytes a pixel in the order C, M, Y, K, as in a
// Format_RGB32 image's memory; isInverted for Adobe's 0 = full ink)
// converted in place to sRGB Format_RGB32 pixels, through icc when it is a
// CMYK profile, otherwise through the standard CMYK profile of the system
// (KQDefaultCmykProfilePath). Without any usable profile the plain
// ink-product formula is used. Never fails.
void KQConvertCmykToSRgb(QImage &image, const QByteArray &icc, bool isInverted);

// Where the CMYK profile for CMYK pictures without one of their own is
// looked for (Debian's libgs-common).
inline constexpr char KQDefaultCmykProfilePath[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
