#pragma once

#include "platform/KQImageWriter.h"

#include <QSize>

#include <algorithm>

// The output settings beyond format, quality, size and names: what metadata
// the files keep or get, how a TIFF is compressed, whether 16-bit photos stay
// 16-bit. The defaults write what a run wrote before these existed.
struct KQOutputOptions
{
    KQMetadataStrip strip = KQMetadataStrip::None;
    KQMetadataFields fields = {};
    bool keepsPngMetadata = false; // the source's EXIF and XMP in PNG outputs too
    KQTiffCompression tiffCompression = KQTiffCompression::None;
    bool keepsDeepSamples = false; // 16-bit photos stay 16-bit in PNG and TIFF outputs
    // "Leave watermarks off photos smaller than W × H", for thumbnails and
    // contact sheets a mark would cover; empty: every photo is marked.
    QSize minimumMarkedSize = {};

    // Whether a file of extension ("png", "tiff", …) keeps 16 bits a sample.
    bool isDeep(const QString &extension) const
    {
        return keepsDeepSamples && (extension == QLatin1String("png") || extension == QLatin1String("tiff"));
    }

    // Whether an output of size is written without its watermarks: its long
    // side is below the larger side of minimumMarkedSize or its short side
    // below the smaller one.
    bool leavesMarksOff(const QSize &size) const
    {
        if (minimumMarkedSize.isEmpty())
            return false;
        const int longSide = std::max(size.width(), size.height());
        const int shortSide = std::min(size.width(), size.height());
        return longSide < std::max(minimumMarkedSize.width(), minimumMarkedSize.height())
            || shortSide < std::min(minimumMarkedSize.width(), minimumMarkedSize.height());
    }

    // The writer's options for these settings, at quality with properties.
    KQImageWriteOptions writeOptions(double quality, const QVariantMap &properties) const
    {
        return {.quality = quality,
            .properties = properties,
            .strip = strip,
            .fields = fields,
            .keepsPngMetadata = keepsPngMetadata,
            .tiffCompression = tiffCompression};
    }
};
