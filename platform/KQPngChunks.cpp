/*
 * Walks the chunks of PNG data held in memory, to find damage or to pull out single facts, without
 * decoding pixels. The three walks share one pattern: start after the signature, read a big-endian
 * length, make sure the chunk fits, look at its type, step over it. KQPngChunkDamage goes on to
 * the end chunk, while the colour key and gamma lookups stop at the first IDAT. Data without the
 * PNG signature gives an empty result.
 */
#include "platform/KQPngChunks.h"

#include <algorithm>
#include <array>

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype SignatureSize = 8;

quint32 bigEndian(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

quint16 bigEndian16(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return quint16(b[0] << 8 | b[1]);
}

} // namespace

QString KQPngChunkDamage(const QByteArray &data, KQPngCheck check)
{
    if (!data.startsWith(QByteArray(Signature, SignatureSize)))
        return {};
    const QString endsEarly = QStringLiteral("the PNG data ends early");
    qsizetype at = SignatureSize;
    bool isPastHeader = false; // at or after the first IDAT chunk
    while (true) {
        // A chunk takes at least 12 bytes: length, type and checksum, four each. Once this holds,
        // the subtraction in the next test cannot go negative.
        if (data.size() - at < 12)
            return endsEarly;
        const quint32 length = bigEndian(data.constData() + at);
        if (length > quint32(data.size() - at - 12))
            return endsEarly;
        const char *type = data.constData() + at + 4;
        const QByteArray typeName(type, 4);
        // Set before isChecked is worked out, so the header-only check already leaves out the
        // first IDAT chunk itself.
        if (typeName == "IDAT")
            isPastHeader = true;
        // PNG marks a critical chunk by an upper-case first letter of its type.
        const bool isCritical = type[0] >= 'A' && type[0] <= 'Z';
        const bool isChecked = check == KQPngCheck::StructureAndChecksums
            || (check == KQPngCheck::StructureAndCriticalChecksums && isCritical)
            || (check == KQPngCheck::StructureAndHeaderChecksums && isCritical && !isPastHeader);
        // The checksum covers the type and the data but not the length field, hence 4 + length
        // bytes from type; the stored value follows right after them.
        if (isChecked && KQPngCrc(type, 4 + qsizetype(length)) != bigEndian(type + 4 + length)) {
            // The type itself may be what is damaged, so it goes into the message only when all
            // four bytes are letters.
            const QByteArray name(type, 4);
            const bool isNamed = std::all_of(name.begin(), name.end(),
                [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
            return isNamed ? QStringLiteral("the PNG data is damaged: its %1 chunk fails its checksum")
                                 .arg(QString::fromLatin1(name))
                           : QStringLiteral("the PNG data is damaged: a chunk fails its checksum");
        }
        if (QByteArray(type, 4) == "IEND")
            return {};
        // A 13-byte IHDR at offset 8 puts the next chunk at 8 + 12 + 13 = 33.
        at += 12 + qsizetype(length);
    }
}

quint32 KQPngCrc(const char *data, qsizetype size)
{
    // One entry per byte value, built on the first call, so the loop below takes a whole byte at a
    // time instead of eight single bits.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::optional<KQPngColourKey> KQPngSixteenBitColourKey(const QByteArray &data)
{
    // IHDR comes first: 8 signature bytes, its length and type, then width,
    // height, bit depth (offset 24) and colour type (offset 25).
    if (!data.startsWith(QByteArray(Signature, SignatureSize)) || data.size() < 33
        || QByteArray(data.constData() + 12, 4) != "IHDR" || data[24] != 16 || data[25] != 2)
        return std::nullopt;
    qsizetype at = SignatureSize;
    while (data.size() - at >= 12) {
        const quint32 length = bigEndian(data.constData() + at);
        if (length > quint32(data.size() - at - 12))
            return std::nullopt;
        const QByteArray type(data.constData() + at + 4, 4);
        if (type == "IDAT" || type == "IEND")
            return std::nullopt;
        if (type == "tRNS") {
            // The key of an RGB picture is three 16-bit samples; a chunk of any other length is
            // not read as one.
            if (length != 6)
                return std::nullopt;
            const char *colour = data.constData() + at + 8;
            QByteArray rest = data;
            // Takes out the whole chunk, 12 + 6 = 18 bytes. The copy detaches here, so the
            // caller's data keeps its tRNS chunk.
            rest.remove(at, 12 + qsizetype(length));
            return KQPngColourKey {
                bigEndian16(colour), bigEndian16(colour + 2), bigEndian16(colour + 4), rest};
        }
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

std::optional<KQPngGamma> KQPngGammaChunks(const QByteArray &data)
{
    if (!data.startsWith(QByteArray(Signature, SignatureSize)) || data.size() < 33
        || QByteArray(data.constData() + 12, 4) != "IHDR")
        return std::nullopt;
    const int colourType = data[25];
    std::optional<double> gamma;
    std::optional<std::array<double, 8>> chromaticities;
    qsizetype at = SignatureSize;
    while (data.size() - at >= 12) {
        const quint32 length = bigEndian(data.constData() + at);
        // A chunk that runs past the end stops the walk, but a gamma found before it still counts.
        if (length > quint32(data.size() - at - 12))
            break;
        const QByteArray type(data.constData() + at + 4, 4);
        const char *body = data.constData() + at + 8;
        if (type == "IDAT" || type == "IEND")
            break;
        // Returns at once even when a gAMA chunk was already read, so the precedence does not
        // depend on chunk order.
        if (type == "iCCP" || type == "sRGB")
            return std::nullopt;
        // Stored as an integer of hundred-thousandths: 45455 becomes 0.45455. The chromaticities
        // below use the same scale.
        if (type == "gAMA" && length == 4)
            gamma = bigEndian(body) / 100000.0;
        if (type == "cHRM" && length == 32) {
            std::array<double, 8> xy {};
            for (int i = 0; i < 8; ++i)
                xy[size_t(i)] = bigEndian(body + 4 * i) / 100000.0;
            chromaticities = xy;
        }
        at += 12 + qsizetype(length);
    }
    if (!gamma)
        return std::nullopt;
    // Colour types 0 and 4 are grey without and with alpha.
    return KQPngGamma {*gamma, chromaticities, colourType == 0 || colourType == 4};
}
