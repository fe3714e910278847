#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a baseline JPEG in pieces at once, one thread each, by cutting its
// scan at restart markers: the entropy-coded data that no scaling can skip is
// then read in parallel. Each piece becomes a JPEG of its own (the file's
// headers with the height of the piece, its restart intervals renumbered),
// decoded with TurboJPEG into its rows of the target. Only for reduced
// (DCT-scaled) decodes, where no upsampling reaches across a cut, so the
// result equals a decode in one go. Safe to use from any thread.
class KQJpegRestartDecoder
{
public:
    // Reads the layout from the head of a JPEG file (through its first SOS segment).
    explicit KQJpegRestartDecoder(const QByteArray &head);

    // Whether the layout allows pieces: 8-bit baseline Huffman coding, one
    // scan with every component, restart markers, at least two MCU rows.
    bool canSplit() const;

    // How the samples land in the target: Format_RGB32 pixels, packed
    // Format_RGB888 pixels, grey bytes (Format_Grayscale8), or the four CMYK
    // bytes of the file as stored.
    enum class Samples { RGB32, RGB888, Grey, CMYK };

    // Decodes data (the whole file) reduced by scaleNumerator / scaleDenominator
    // (below 1) into image, already of the reduced size, in up to threadCount
    // pieces. False when the data does not
    // split as its header promises, when it would make fewer than two pieces,
    // or when any piece reports anything at all: the caller decodes in one go
    // then, which also finds the right error. image may be partly written.
    bool decode(const QByteArray &data, int scaleNumerator, int scaleDenominator, Samples samples,
        QImage &image, int threadCount) const;

private:
    qsizetype m_frameHeader = -1; // SOF marker
    qsizetype m_scanHeader = -1; // SOS marker
    qsizetype m_scanData = -1; // first entropy-coded byte
    bool m_isBaseline = false;
    bool m_isOneScan = false;
    int m_restartInterval = 0; // in MCUs
    int m_width = 0;
    int m_height = 0;
    int m_mcuWidth = 8;
    int m_mcuHeight = 8;
};
