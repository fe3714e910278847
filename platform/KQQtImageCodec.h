#pragma once

#include "platform/KQImageCodec.h"

// Every other picture type through QImageReader and the Qt image plugins
// (PNG with alpha and 16 bits, BMP, TIFF with pages, GIF with frames, WebP,
// …), detected from the content; writes PNG, BMP, TIFF (through KQTiffWriter
// when compressed or 16-bit) and WebP at the quality of the options.
class KQQtImageCodec final : public KQImageCodec
{
public:
    bool canRead(const QByteArray &header) const override;
    std::unique_ptr<KQImageSource> read(const QString &path, QString *error) const override;
    QStringList readableSuffixes() const override;
    bool canWrite(const char *typeIdentifier) const override;
    QByteArray write(const QImage &image, const char *typeIdentifier, const KQImageWriteOptions &options,
        QString *error) const override;

    // Sets Qt's own allocation limit of its decoders so that pictures up to
    // KQImageSource::pixelLimit() pixels at 16 bits per channel pass it.
    static void allowPixels(qint64 pixels);
};
