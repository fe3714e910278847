#include "platform/KQImageWriter.h"

#include "platform/KQFailure.h"
#include "platform/KQImageCodec.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageProperties.h"

#include <QSaveFile>
#include <QtEndian>

#include <array>

namespace {

bool carriesMetadata(const char *typeIdentifier)
{
    return qstrcmp(typeIdentifier, KQImageType::JPEG) == 0 || qstrcmp(typeIdentifier, KQImageType::TIFF) == 0;
}

quint32 pngCrc(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// png (a whole PNG file) with icc as its iCCP chunk right after the header,
// in place of any colour-space chunk the encoder wrote (a PNG may have one).
// png itself when it is not a PNG Qt's encoder would write.
QByteArray pngWithIccProfile(const QByteArray &png, const QByteArray &icc)
{
    constexpr qsizetype SignatureSize = 8;
    QByteArray out = png.left(SignatureSize);
    qsizetype pos = SignatureSize;
    bool isHeaderDone = false;
    while (pos + 12 <= png.size()) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + pos);
        if (length > png.size() - pos - 12)
            return png;
        const QByteArray type = png.mid(pos + 4, 4);
        const qsizetype end = pos + 12 + length;
        if (type != "iCCP" && type != "sRGB" && type != "gAMA" && type != "cHRM")
            out += png.mid(pos, end - pos);
        if (type == "IHDR" && !isHeaderDone) {
            isHeaderDone = true;
            // Profile name, NUL, compression method 0 (zlib), the profile.
            const QByteArray chunk = QByteArray("iCCP") + QByteArray("ICC Profile", 12) + '\0'
                + qCompress(icc).mid(4); // qCompress puts a 4-byte length before the zlib stream
            char bytes[4];
            qToBigEndian(quint32(chunk.size() - 4), bytes);
            out.append(bytes, 4);
            out += chunk;
            qToBigEndian(pngCrc(chunk), bytes);
            out.append(bytes, 4);
        }
        pos = end;
    }
    return isHeaderDone ? out : png;
}

// The colour model an ICC profile is made for, from its header.
QByteArray iccColourModel(const QByteArray &icc)
{
    return icc.size() >= 128 ? icc.mid(16, 4) : QByteArray();
}

} // namespace

QByteArray KQEncodeImage(const QImage &image, const char *typeIdentifier, const KQImageWriteOptions &options,
                         QString *error)
{
    const KQImageCodec *encoder = nullptr;
    for (const KQImageCodec *codec : KQImageCodec::all()) {
        if (typeIdentifier && codec->canWrite(typeIdentifier)) {
            encoder = codec;
            break;
        }
    }
    if (!encoder) {
        KQFail(error,
            QStringLiteral("“%1” is not a type that can be written")
                .arg(QString::fromLatin1(typeIdentifier)));
        return {};
    }
    QByteArray encoded = encoder->write(image, typeIdentifier, options, error);
    const bool isPng = qstrcmp(typeIdentifier, KQImageType::PNG) == 0;
    if (encoded.isEmpty() || (!carriesMetadata(typeIdentifier) && !isPng))
        return encoded;

    const KQImageMetadata metadata
        = KQImageMetadata::unpack(options.properties.value(KQImageProperties::SourceMetadata).toByteArray());
    const bool isGrey
        = image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
    if (isPng) {
        // A PNG carries no metadata but the colour profile.
        const QByteArray icc = metadata.iccProfile();
        return iccColourModel(icc) == (isGrey ? "GRAY" : "RGB ") ? pngWithIccProfile(encoded, icc) : encoded;
    }
    return metadata.embedInto(encoded, image.size(),
                              isGrey ? KQImageMetadata::Pixels::Grey : KQImageMetadata::Pixels::RGB, error);
}

bool KQWriteImage(const QImage &image, const QString &path, const char *typeIdentifier,
                  const KQImageWriteOptions &options, QString *error)
{
    QString reason;
    const QByteArray encoded = KQEncodeImage(image, typeIdentifier, options, &reason);
    if (encoded.isEmpty())
        return KQFail(error, reason, false);

    // Written beside the target and renamed over it once complete: a failure
    // leaves no half file and whatever was there before untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return KQFail(error,
                      QStringLiteral("“%1” cannot be written: %2").arg(path, file.errorString()),
                      false);
    if (file.write(encoded) != encoded.size()) {
        const QString writeError = file.errorString();
        file.cancelWriting();
        return KQFail(error, QStringLiteral("“%1” cannot be written: %2").arg(path, writeError), false);
    }
    if (!file.commit())
        return KQFail(error,
                      QStringLiteral("“%1” cannot be completed: %2").arg(path, file.errorString()),
                      false);
    return true;
}
