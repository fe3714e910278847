#pragma once

#include "platform/KQImageCodec.h"

// AVIF output through libavif: 8-bit 4:2:0 AV1 at a quantizer taken from the
// quality, alpha kept, with the source's EXIF, XMP and colour profile
// (options.properties, edited as options say) in the file's own items.
// Reading AVIF files is left to the HEIF engine.
class KQAvifCodec final : public KQImageCodec
{
public:
    bool canRead(const QByteArray &) const override { return false; }
    std::unique_ptr<KQImageSource> read(const QString &path, QString *error) const override;
    QStringList readableSuffixes() const override { return {}; }
    bool canWrite(const char *typeIdentifier) const override;
    QByteArray write(const QImage &image, const char *typeIdentifier, const KQImageWriteOptions &options,
        QString *error) const override;
};
