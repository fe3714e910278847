#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// How much of PNG data KQPngChunkDamage looks at.
enum class KQPngCheck {
    Structure, // chunk lengths and the end chunk: a walk over the chunk headers
    StructureAndChecksums, // and every chunk's CRC: a pass over all the data
    // The structure, and the CRC of the critical chunks (IHDR, PLTE, IDAT,
    // IEND: those libpng fails on, printing its complaint): a pass over the
    // pixel data.
    StructureAndCriticalChecksums,
    // The structure, and the CRC of the critical chunks before the pixel
    // data: what reading the header alone fails on.
    StructureAndHeaderChecksums,
};

// What is wrong with the chunks of PNG data: "the PNG data ends early" (a
// chunk runs past the end, or the end chunk is missing), or "the PNG data is
// damaged: its IDAT chunk fails its checksum". Empty when the chunks are
// sound as far as check looks, or the data is not PNG at all.
QString KQPngChunkDamage(const QByteArray &data, KQPngCheck check = KQPngCheck::StructureAndChecksums);

// The CRC-32 of a PNG chunk (over its type and data), as the format defines it.
quint32 KQPngCrc(const char *data, qsizetype size);
inline quint32 KQPngCrc(const QByteArray &bytes)
{
    return KQPngCrc(bytes.constData(), bytes.size());
}

// The transparent colour of a 16-bit RGB PNG, from its tRNS chunk, and the
// data without that chunk: Qt's reader lays such pixels out as if they had
// no alpha and stripes the picture, so it reads them opaque and the pixels
// of exactly that colour are made transparent after, as libpng does.
struct KQPngColourKey
{
    quint16 red, green, blue;
    QByteArray withoutKey;
};
std::optional<KQPngColourKey> KQPngSixteenBitColourKey(const QByteArray &data);

// The gAMA chunk of PNG data (the stored exponent, e.g. 0.45455), its cHRM
// chromaticities when it has them (white, red, green, blue as x, y pairs),
// and whether the picture is grey. Only for data with a gAMA chunk and
// neither an iCCP nor an sRGB chunk, which say more and take precedence.
struct KQPngGamma
{
    double gamma;
    std::optional<std::array<double, 8>> chromaticities;
    bool isGrey;
};
std::optional<KQPngGamma> KQPngGammaChunks(const QByteArray &data);
