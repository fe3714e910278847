#pragma once

#include "platform/KQImageCodec.h"

// HEIC/HEIF (and AVIF when libheif has a decoder for it) through libheif: the
// primary image, turned upright by the file's own rotation and mirroring
// (which HEIF keeps in the container; the EXIF orientation tag only repeats
// it), with the EXIF, XMP and ICC data of the file. Reads only.
class KQHeifCodec final : public KQImageCodec
{
public:
    bool canRead(const QByteArray &header) const override;
    std::unique_ptr<KQImageSource> read(const QString &path, QString *error) const override;
    QStringList readableSuffixes() const override;
    bool canWrite(const char *) const override { return false; }
    QByteArray write(const QImage &image, const char *typeIdentifier, const KQImageWriteOptions &options,
        QString *error) const override;
};
