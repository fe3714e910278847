#include "platform/KQWebpChunks.h"

#include <QtEndian>

#include <algorithm>

namespace {

// The VP8X header's flags.
constexpr quint8 IccFlag = 0x20;
constexpr quint8 AlphaFlag = 0x10;
constexpr quint8 ExifFlag = 0x08;
constexpr quint8 XmpFlag = 0x04;

// A RIFF chunk: type, little-endian length, data, a pad byte to an even size.
QByteArray chunk(const char *type, const QByteArray &data)
{
    char length[4];
    qToLittleEndian(quint32(data.size()), length);
    QByteArray bytes = QByteArray(type, 4) + QByteArray(length, 4) + data;
    if (data.size() % 2)
        bytes += '\0';
    return bytes;
}

// Whether a lossless bitstream says that it uses alpha.
bool losslessHasAlpha(const QByteArray &data)
{
    // Signature 0x2f, then 14 bits of width - 1, 14 of height - 1, one of alpha.
    return data.size() >= 5 && quint8(data[0]) == 0x2f
        && (qFromLittleEndian<quint32>(data.constData() + 1) >> 28) & 1;
}

} // namespace

QByteArray KQWebpWithMetadata(const QByteArray &webp, QSize canvasSize, const QByteArray &icc,
    const QByteArray &exif, const QByteArray &xmp)
{
    if (webp.size() < 20 || !webp.startsWith("RIFF") || webp.mid(8, 4) != "WEBP")
        return webp;
    quint8 flags = 0;
    QByteArray header; // the VP8X data when there is one
    QByteArray image; // every other chunk but metadata, as it stands
    QByteArray ownIcc; // the encoder's profile, kept when none is given
    for (qsizetype pos = 12; pos < webp.size();) {
        if (pos + 8 > webp.size())
            return webp;
        const QByteArray type = webp.mid(pos, 4);
        const qsizetype length = qFromLittleEndian<quint32>(webp.constData() + pos + 4);
        if (length > webp.size() - pos - 8)
            return webp;
        const qsizetype end = std::min<qsizetype>(webp.size(), pos + 8 + length + (length % 2));
        const QByteArray data = webp.mid(pos + 8, length);
        if (type == "VP8X" && length >= 10) {
            header = data;
            flags = quint8(data[0]);
        } else if (type == "ICCP") {
            ownIcc = data;
        } else if (type != "EXIF" && type != "XMP ") {
            image += webp.mid(pos, end - pos);
            if (type == "ALPH" || (type == "VP8L" && losslessHasAlpha(data)))
                flags |= AlphaFlag;
        }
        pos = end;
    }
    const QByteArray &profile = icc.isEmpty() ? ownIcc : icc;
    if (header.isEmpty()) {
        header = QByteArray(10, '\0');
        char side[4];
        qToLittleEndian(quint32(canvasSize.width() - 1), side);
        header.replace(4, 3, side, 3);
        qToLittleEndian(quint32(canvasSize.height() - 1), side);
        header.replace(7, 3, side, 3);
    }
    flags &= quint8(~(IccFlag | ExifFlag | XmpFlag));
    flags |= (profile.isEmpty() ? 0 : IccFlag) | (exif.isEmpty() ? 0 : ExifFlag)
        | (xmp.isEmpty() ? 0 : XmpFlag);
    header[0] = char(flags);

    QByteArray body = QByteArray("WEBP") + chunk("VP8X", header);
    if (!profile.isEmpty())
        body += chunk("ICCP", profile);
    body += image;
    if (!exif.isEmpty())
        body += chunk("EXIF", exif);
    if (!xmp.isEmpty())
        body += chunk("XMP ", xmp);
    char size[4];
    qToLittleEndian(quint32(body.size()), size);
    return QByteArray("RIFF") + QByteArray(size, 4) + body;
}
