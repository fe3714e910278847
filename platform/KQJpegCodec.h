#pragma once

#include "platform/KQImageCodec.h"

// JPEG through libjpeg-turbo's TurboJPEG API: full decodes, thumbnails scaled
// in the DCT domain (then area-averaged to the exact size), grey, progressive
// and CMYK/YCCK files (Adobe's inverted channels included), the EXIF
// orientation applied; encoding at a quality of 0…1. Files whose chroma
// subsampling TurboJPEG refuses go through the libjpeg API of the same library
// (KQJpegLibDecoder), scaled alike. Damaged or truncated
// data is a failure with the library's reason, never a grey-filled picture.
class KQJpegCodec final : public KQImageCodec
{
public:
    bool canRead(const QByteArray &header) const override;
    std::unique_ptr<KQImageSource> read(const QString &path, QString *error) const override;
    QStringList readableSuffixes() const override;
    bool canWrite(const char *typeIdentifier) const override;
    QByteArray write(const QImage &image, const char *typeIdentifier, const KQImageWriteOptions &options,
        QString *error) const override;
};
