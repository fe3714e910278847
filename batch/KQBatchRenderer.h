#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

struct KQBatchJob;
struct KQBatchPhoto;

// Makes the contents of one output file of a batch run: the photo decoded at
// its output size, the layout drawn over it, the result encoded. Reads only
// the job, which it never changes: each call lays out a copy of the job's
// layout, so any number of threads may render photos of one job at once.
class KQBatchRenderer
{
public:
    // job must outlive the renderer.
    explicit KQBatchRenderer(const KQBatchJob &job);

    // The output pixel size of outputSize: each side rounded, halves away from zero.
    static QSize roundedSize(const QSizeF &outputSize);

    // The photo at position of the job's list, at outputSize (rounded) and,
    // when that makes it smaller, sharpened as the job says, with
    // the layout laid out for it and drawn over it unless the output options
    // leave marks off an image of that size (watermark colours converted
    // into the photo's colour profile): Format_RGB888 for opaque photos (grey
    // ones included), Format_ARGB32_Premultiplied for photos with alpha;
    // Format_RGBX64 and Format_RGBA64_Premultiplied for 16-bit photos whose
    // outputs keep 16 bits (KQOutputOptions::isDeep). Null, with the reason in
    // *error, when the photo cannot be decoded or the image cannot be made.
    // warnings, when given, takes what KQWatermarkWarnings says of the layout
    // on this image.
    QImage createOutputImage(
        qsizetype position, const QSizeF &outputSize, QString *error, QStringList *warnings = nullptr) const;

    // What KQWatermarkWarnings says of the layout laid out for the photo at
    // position at outputSize (rounded), as createOutputImage would give it,
    // with nothing decoded or drawn: for a dry run. Empty without watermarks.
    QStringList watermarkWarnings(qsizetype position, const QSizeF &outputSize) const;

    // What of the photo's metadata its output in the job's format would lose
    // unasked (an XMP packet that cannot be read); empty when nothing.
    QStringList metadataWarnings(qsizetype position) const;

    // image as the bytes of a file in the job's format: JPEG, WebP and AVIF
    // at the job's quality; all but BMP with the photo's metadata and colour
    // profile as the job's output options say (KQImageWriteOptions); JPEG and
    // BMP, which cannot hold alpha, laid on the job's background; BMP, which
    // holds no profile, converted from it into sRGB. Empty, with the reason
    // in *error, on failure.
    QByteArray encodeOutputImage(QImage image, qsizetype position, QString *error) const;

    // The picture of photo at exactly size, upright: a JPEG is decoded at the
    // smallest DCT scale that is not smaller, then every picture is resampled
    // to size with a Lanczos filter (KQResampleImage). Format_Grayscale8 for
    // grey pictures, Format_ARGB32_Premultiplied for pictures with alpha,
    // Format_RGB888 otherwise; with keepsDeep, a 16-bit picture stays 16-bit
    // (KQResampleDeepImage). Null, with the reason in *error, when it cannot
    // be decoded.
    static QImage decodePhoto(const KQBatchPhoto &photo, QSize size, QString *error, bool keepsDeep = false);

private:
    const KQBatchJob &m_job;
};
