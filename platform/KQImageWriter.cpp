#include "platform/KQImageWriter.h"

#include "platform/KQFailure.h"
#include "platform/KQImageCodec.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageProperties.h"

#include <QSaveFile>

namespace {

bool carriesMetadata(const char *typeIdentifier)
{
    return qstrcmp(typeIdentifier, KQImageType::JPEG) == 0 || qstrcmp(typeIdentifier, KQImageType::TIFF) == 0;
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
    if (encoded.isEmpty() || !carriesMetadata(typeIdentifier))
        return encoded;

    const KQImageMetadata metadata
        = KQImageMetadata::unpack(options.properties.value(KQImageProperties::SourceMetadata).toByteArray());
    const bool isGrey
        = image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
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
