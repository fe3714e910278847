#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG through the libjpeg API of libjpeg-turbo, for the files whose chroma
// subsampling its TurboJPEG interface refuses (4:1:0, 1×4, components with
// factors of their own, …): the same library and the same DCT scaling,
// only without TurboJPEG's table of known layouts. Safe to use from any thread.
namespace KQJpegLibDecoder {

// The stored size and colour space (a TJCS_* value) from the head of a JPEG
// file (through its first SOS segment). False, with the library's reason in
// *message, when libjpeg cannot read the header either.
bool readHeader(const QByteArray &data, int *width, int *height, int *colourspace, QString *message);

enum class Outcome {
    Whole, // decoded without a word
    Warning, // decoded, but the library warned (*message says what)
    Failed, // stopped by an error (*message); image may be partly written
};

// Decodes data (the whole file) scaled by scaleNumerator / scaleDenominator
// into image, already of the scaled size, as pixelFormat (a TJPF_* value:
// TJPF_GRAY, TJPF_RGB, TJPF_CMYK as stored, or the one matching
// Format_RGB32). Progressive files of more than 500 scans are refused, as
// TurboJPEG's TJFLAG_LIMITSCANS does.
Outcome decode(const QByteArray &data, int scaleNumerator, int scaleDenominator, int pixelFormat,
    QImage &image, QString *message);

} // namespace KQJpegLibDecoder
