/*
 * Translates between QColor and the members of an archived colour. Writing goes through 16-bit
 * RGBA channels to a text of decimals; reading picks a branch by colour space number, parses that
 * branch's component text and converts the result to RGB through rgbColor(). Catalog colours go
 * back through the unarchiver for a nested colour before the table of names is tried. A component
 * list may be short, so a branch that parses one checks its length before indexing.
 */
#include "profiles/archive/KQArchivedColor.h"

#include "profiles/archive/KQKeyedArchiver.h"
#include "profiles/archive/KQKeyedUnarchiver.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

const QColor opaqueBlack = QColor::fromRgbF(0, 0, 0, 1);

quint16 channel(double value)
{
    // Rounds to the nearest 16-bit step: 0.5 gives 32767.5 and so 32768. The clamp keeps the
    // result inside quint16.
    return quint16(std::lround(std::clamp(value, 0.0, 1.0) * 65535.0));
}

QColor rgbColor(double r, double g, double b, double a)
{
    return QColor::fromRgba64(channel(r), channel(g), channel(b), channel(a));
}

QColor namedColor(const QString &name)
{
    struct Named
    {
        const char *name;
        double r, g, b, a;
    };
    static constexpr Named names[] = {
        {"blackColor", 0, 0, 0, 1},
        {"whiteColor", 1, 1, 1, 1},
        {"clearColor", 0, 0, 0, 0},
        {"redColor", 1, 0, 0, 1},
        {"greenColor", 0, 1, 0, 1},
        {"blueColor", 0, 0, 1, 1},
        {"yellowColor", 1, 1, 0, 1},
        {"cyanColor", 0, 1, 1, 1},
        {"magentaColor", 1, 0, 1, 1},
        {"orangeColor", 1, 0.5, 0, 1},
        {"grayColor", 0.5, 0.5, 0.5, 1},
        {"lightGrayColor", 2.0 / 3, 2.0 / 3, 2.0 / 3, 1},
        {"darkGrayColor", 1.0 / 3, 1.0 / 3, 1.0 / 3, 1},
        {"textColor", 0, 0, 0, 1},
        {"controlTextColor", 0, 0, 0, 1},
        {"labelColor", 0, 0, 0, 1},
        {"textBackgroundColor", 1, 1, 1, 1},
        {"controlBackgroundColor", 1, 1, 1, 1},
    };
    for (const Named &n : names) {
        if (name == QLatin1String(n.name))
            return rgbColor(n.r, n.g, n.b, n.a);
    }
    return opaqueBlack;
}

// Supplies the optional trailing alpha, which the writer leaves out for opaque colours.
double component(const QList<double> &components, qsizetype i, double missing)
{
    return i < components.size() ? components.at(i) : missing;
}

} // namespace

void KQArchivedColor::encode(KQKeyedArchiver &coder, const QColor &color)
{
    // toRgb() comes first because a QColor may hold another model, such as HSV or CMYK.
    const QRgba64 rgba = color.toRgb().rgba64();
    // From the 16-bit channels in double precision, so 8-bit values print as
    // the system prints them (7/255 -> 0.02745098039).
    QList<double> components {rgba.red() / 65535.0, rgba.green() / 65535.0, rgba.blue() / 65535.0};
    if (rgba.alpha() != 65535)
        components.append(rgba.alpha() / 65535.0);
    coder.encodeInt(QStringLiteral("NSColorSpace"), 1);
    coder.encodeBytes(QStringLiteral("NSRGB"), componentBytes(components));
}

QColor KQArchivedColor::decode(KQKeyedUnarchiver &coder)
{
    switch (coder.decodeInt(QStringLiteral("NSColorSpace"))) {
    case 1:
    case 2: {
        // Stays 0 when no custom colour space is read, which selects the "NSRGB" text below.
        qint64 space = 0;
        coder.decodeObject(QStringLiteral("NSCustomColorSpace"), QStringLiteral("NSColorSpace"),
            [&](KQKeyedUnarchiver &c) { space = c.decodeInt(QStringLiteral("NSID")); });
        const QByteArray modern = coder.decodeBytes(QStringLiteral("NSComponents"));
        constexpr qint64 sRGB = 7;
        // "NSComponents" counts only with space 7; the numbers of any other space are left alone
        // and "NSRGB" is taken instead.
        QList<double> c = space == sRGB && !modern.isEmpty() ? parseComponents(modern) : QList<double>();
        if (c.size() < 3)
            c = parseComponents(coder.decodeBytes(QStringLiteral("NSRGB")));
        if (c.size() < 3)
            return opaqueBlack;
        return rgbColor(c[0], c[1], c[2], component(c, 3, 1.0));
    }
    case 3:
    case 4: {
        const QList<double> c = parseComponents(coder.decodeBytes(QStringLiteral("NSWhite")));
        if (c.isEmpty())
            return opaqueBlack;
        // The grey level fills all three channels: "0.5 0.8" is mid grey with alpha 0.8.
        return rgbColor(c[0], c[0], c[0], component(c, 1, 1.0));
    }
    case 5: {
        QByteArray bytes = coder.decodeBytes(QStringLiteral("NSCMYK"));
        // Both spellings of the key are accepted, the second only when the first has no bytes.
        if (bytes.isEmpty())
            bytes = coder.decodeBytes(QStringLiteral("NSCYMK"));
        const QList<double> c = parseComponents(bytes);
        if (c.size() < 4)
            return opaqueBlack;
        // Plain arithmetic without a colour profile: C 0, M 1, Y 1, K 0.5 gives red 0.5, green 0,
        // blue 0.
        const double k = c[3];
        return rgbColor(
            (1 - c[0]) * (1 - k), (1 - c[1]) * (1 - k), (1 - c[2]) * (1 - k), component(c, 4, 1.0));
    }
    case 6: {
        // The archived fallback comes first; the name is looked up only when no valid colour was
        // read.
        const QColor fallback = coder.decodeColor(QStringLiteral("NSColor"));
        if (fallback.isValid())
            return fallback;
        return namedColor(coder.decodeString(QStringLiteral("NSColorName")));
    }
    default:
        // Pattern colours (10) and unknown spaces.
        return opaqueBlack;
    }
}

QByteArray KQArchivedColor::componentBytes(const QList<double> &components)
{
    QByteArray bytes;
    for (const double value : components) {
        char buffer[32];
        const auto result
            = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
        if (!bytes.isEmpty())
            bytes.append(' ');
        bytes.append(buffer, result.ptr - buffer);
    }
    bytes.append('\0');
    return bytes;
}

// Splits at white space. "0.5 x 2" gives 0.5, 0, 1: the unreadable word keeps its place, so an
// alpha after it is not taken for a colour channel.
QList<double> KQArchivedColor::parseComponents(QByteArrayView bytes)
{
    // The writer ends with a NUL, which must not become part of the last number; bytes without one
    // are read to their end.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    QList<double> components;
    const char *at = bytes.data();
    const char *end = at + bytes.size();
    while (at < end) {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
            ++at;
        if (at == end)
            break;
        const char *word = at;
        while (at < end && !(*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
            ++at;
        double value = 0;
        const auto result = std::from_chars(word, at, value);
        if (result.ec != std::errc() || !std::isfinite(value))
            value = 0;
        components.append(std::clamp(value, 0.0, 1.0));
    }
    return components;
}
