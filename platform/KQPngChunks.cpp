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

} // namespace

QString KQPngChunkDamage(const QByteArray &data, KQPngCheck check)
{
    if (!data.startsWith(QByteArray(Signature, SignatureSize)))
        return {};
    const QString endsEarly = QStringLiteral("the PNG data ends early");
    qsizetype at = SignatureSize;
    bool isPastHeader = false; // at or after the first IDAT chunk
    while (true) {
        if (data.size() - at < 12)
            return endsEarly;
        const quint32 length = bigEndian(data.constData() + at);
        if (length > quint32(data.size() - at - 12))
            return endsEarly;
        const char *type = data.constData() + at + 4;
        const QByteArray typeName(type, 4);
        if (typeName == "IDAT")
            isPastHeader = true;
        const bool isCritical = type[0] >= 'A' && type[0] <= 'Z';
        const bool isChecked = check == KQPngCheck::StructureAndChecksums
            || (check == KQPngCheck::StructureAndCriticalChecksums && isCritical)
            || (check == KQPngCheck::StructureAndHeaderChecksums && isCritical && !isPastHeader);
        if (isChecked && KQPngCrc(type, 4 + qsizetype(length)) != bigEndian(type + 4 + length)) {
            const QByteArray name(type, 4);
            const bool isNamed = std::all_of(name.begin(), name.end(),
                [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
            return isNamed ? QStringLiteral("the PNG data is damaged: its %1 chunk fails its checksum")
                                 .arg(QString::fromLatin1(name))
                           : QStringLiteral("the PNG data is damaged: a chunk fails its checksum");
        }
        if (QByteArray(type, 4) == "IEND")
            return {};
        at += 12 + qsizetype(length);
    }
}

quint32 KQPngCrc(const char *data, qsizetype size)
{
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
