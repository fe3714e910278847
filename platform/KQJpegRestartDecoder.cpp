/*
 * Reads a JPEG's layout from its head, then, when the file can be cut at restart markers, builds
 * several small JPEGs out of it and decodes them on separate threads into one shared image. The
 * constructor records offsets and sizes, canSplit judges them, and decode relies on both. Work on
 * the entropy-coded data starts only after the restart markers match the header. A refusal before
 * the threads start leaves the image untouched; after that, one failed piece makes the whole
 * result false.
 */
#include "platform/KQJpegRestartDecoder.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <system_error>
#include <thread>
#include <turbojpeg.h>
#include <vector>

namespace {

// Rounds up, for a of zero or more and b above zero: 100 pixels in blocks of 16 give 7, not 6.
int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

} // namespace

// Walks the segments up to the first SOS. Each early return comes before m_scanData is set, so
// canSplit then answers false.
KQJpegRestartDecoder::KQJpegRestartDecoder(const QByteArray &head)
{
    const auto at = [&](qsizetype i) { return uchar(head[i]); };
    const auto word = [&](qsizetype i) { return int(qFromBigEndian<quint16>(head.constData() + i)); };
    int componentCount = 0;
    // Skips the two bytes of the start marker.
    qsizetype pos = 2;
    while (pos + 4 <= head.size() && at(pos) == 0xff) {
        const uchar marker = at(pos + 1);
        // Extra 0xff bytes may pad a marker, so step by one until its code appears.
        if (marker == 0xff) {
            ++pos;
            continue;
        }
        // The stored length counts its own two bytes but not the marker's two.
        const qsizetype end = pos + 2 + word(pos + 2);
        if (end > head.size())
            return;
        const qsizetype length = end - pos;
        // The codes c4, c8 and cc lie within the SOF range but are no frame headers.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            if (m_frameHeader >= 0 || length < 10)
                return;
            m_frameHeader = pos;
            m_isBaseline = (marker == 0xc0 || marker == 0xc1) && at(pos + 4) == 8;
            m_height = word(pos + 5);
            m_width = word(pos + 7);
            componentCount = at(pos + 9);
            // Ten bytes stand before the component list, and each component takes three.
            if (componentCount < 1 || componentCount > 4 || length < 10 + 3 * componentCount)
                return;
            int horizontal = 1, vertical = 1;
            for (int c = 0; c < componentCount; ++c) {
                // The high four bits are the horizontal factor, the low four the vertical. With
                // 2×2 luma and 1×1 chroma the MCU becomes 16×16 pixels.
                const uchar factors = at(pos + 11 + 3 * c);
                horizontal = std::max(horizontal, factors >> 4);
                vertical = std::max(vertical, factors & 15);
            }
            // A scan of one component has single blocks as its MCUs, whatever the factors say.
            m_mcuWidth = componentCount == 1 ? 8 : 8 * horizontal;
            m_mcuHeight = componentCount == 1 ? 8 : 8 * vertical;
        } else if (marker == 0xdd && length >= 6) {
            m_restartInterval = word(pos + 4);
        } else if (marker == 0xda) {
            if (length < 5)
                return;
            m_scanHeader = pos;
            m_scanData = end;
            m_isOneScan = componentCount > 0 && at(pos + 4) == componentCount;
            return;
        }
        pos = end;
    }
}

bool KQJpegRestartDecoder::canSplit() const
{
    // A height above one MCU means at least two MCU rows; a height stored as 0 fails here too.
    return m_isBaseline && m_isOneScan && m_restartInterval > 0 && m_frameHeader >= 0 && m_scanData > 0
        && m_width > 0 && m_height > m_mcuHeight;
}

bool KQJpegRestartDecoder::decode(const QByteArray &data, int scaleNumerator, int scaleDenominator,
    Samples samples, QImage &image, int threadCount) const
{
    const int pixelFormat = samples == Samples::Grey ? TJPF_GRAY
        : samples == Samples::CMYK                   ? TJPF_CMYK
        : samples == Samples::RGB888                 ? TJPF_RGB
        : Q_BYTE_ORDER == Q_LITTLE_ENDIAN            ? TJPF_BGRX
                                                     : TJPF_XRGB;
    // The threads write raw rows, so the pixel size must match the format exactly.
    if (image.depth() != (samples == Samples::Grey ? 8 : samples == Samples::RGB888 ? 24 : 32))
        return false;
    if (!canSplit() || scaleNumerator >= scaleDenominator || threadCount < 2 || data.size() <= m_scanData)
        return false;
    const tjscalingfactor scale {scaleNumerator, scaleDenominator};
    // TJSCALED rounds up, so 101 rows at 1/2 need an image of 51.
    if (image.width() != TJSCALED(m_width, scale) || image.height() != TJSCALED(m_height, scale))
        return false;

    // Where each restart interval starts and ends; they must come numbered
    // in turn and end at the end marker, or the file is left to the one-go decode.
    const int mcusPerRow = ceilDiv(m_width, m_mcuWidth);
    const int mcuRows = ceilDiv(m_height, m_mcuHeight);
    const qint64 intervalCount = (qint64(mcusPerRow) * mcuRows + m_restartInterval - 1) / m_restartInterval;
    std::vector<qsizetype> intervalStarts {m_scanData};
    std::vector<qsizetype> intervalEnds;
    const char *bytes = data.constData();
    const qsizetype size = data.size();
    // Each 0xff is judged by the byte after it: 00 is a stuffed data byte, ff is padding, d0 to d7
    // end an interval, d9 ends the scan. Another marker, such as that of a second scan, refuses
    // the file.
    for (qsizetype i = m_scanData;;) {
        const void *hit = std::memchr(bytes + i, 0xff, size_t(size - i));
        if (!hit)
            return false;
        i = static_cast<const char *>(hit) - bytes;
        if (i + 1 >= size)
            return false;
        const uchar next = uchar(bytes[i + 1]);
        if (next == 0x00) {
            i += 2;
        } else if (next == 0xff) {
            ++i;
        } else if (next >= 0xd0 && next <= 0xd7) {
            // Restart numbers run from 0 to 7 and wrap, so the ninth marker is d0 again. One
            // marker fewer than there are intervals is allowed, as the last interval closes with
            // the end marker.
            if (next - 0xd0 != qsizetype(intervalEnds.size()) % 8
                || qint64(intervalEnds.size()) + 1 >= intervalCount)
                return false;
            intervalEnds.push_back(i);
            intervalStarts.push_back(i + 2);
            i += 2;
        } else if (next == 0xd9) {
            intervalEnds.push_back(i);
            break;
        } else {
            return false;
        }
    }
    if (qint64(intervalEnds.size()) != intervalCount)
        return false;

    // Pieces start at MCU rows that begin a restart interval.
    const int rowStep = m_restartInterval / std::gcd(m_restartInterval, mcusPerRow);
    const int pieceCount = std::min(threadCount, mcuRows / rowStep);
    if (pieceCount < 2)
        return false;
    // Rounding up to rowStep can give fewer pieces than pieceCount: 100 rows, 8 pieces and a step
    // of 3 make 15 rows each, hence 7 pieces.
    const int rowsPerPiece = ceilDiv(ceilDiv(mcuRows, pieceCount), rowStep) * rowStep;

    struct Piece
    {
        QByteArray jpeg;
        int firstRow; // in the reduced image
        int rowCount;
    };
    std::vector<Piece> pieces;
    for (int firstMcuRow = 0; firstMcuRow < mcuRows; firstMcuRow += rowsPerPiece) {
        const int endMcuRow = std::min(mcuRows, firstMcuRow + rowsPerPiece);
        const int firstInterval = int(qint64(firstMcuRow) * mcusPerRow / m_restartInterval);
        // The last interval may be short, and the division would drop it, so the last piece takes
        // all that remain.
        const int endInterval = endMcuRow == mcuRows
            ? int(intervalCount)
            : int(qint64(endMcuRow) * mcusPerRow / m_restartInterval);
        const int pixelTop = firstMcuRow * m_mcuHeight;
        const int pixelHeight = std::min(m_height - pixelTop, (endMcuRow - firstMcuRow) * m_mcuHeight);

        QByteArray jpeg;
        jpeg.reserve(m_scanData + (intervalEnds[endInterval - 1] - intervalStarts[firstInterval]) + 2);
        jpeg.append(bytes, m_scanData);
        // The height stands five bytes after the start of the frame header; the copied one would
        // promise rows the piece lacks.
        qToBigEndian<quint16>(quint16(pixelHeight), jpeg.data() + m_frameHeader + 5);
        for (int k = firstInterval; k < endInterval; ++k) {
            jpeg.append(bytes + intervalStarts[k], intervalEnds[k] - intervalStarts[k]);
            // A decoder expects numbering from 0, so in a piece starting at interval 5 the marker
            // d5 becomes d0. The piece's last interval gets the end marker instead.
            const char marker[2]
                = {char(0xff), char(k + 1 < endInterval ? 0xd0 + (k - firstInterval) % 8 : 0xd9)};
            jpeg.append(marker, 2);
        }
        pieces.push_back(
            {std::move(jpeg), pixelTop * scaleNumerator / scaleDenominator, TJSCALED(pixelHeight, scale)});
    }
    // The pieces must end exactly at the last row of the image.
    if (pieces.back().firstRow + pieces.back().rowCount != image.height())
        return false;

    uchar *const pixels = image.bits(); // detached once here, before the threads write into it
    const qsizetype bytesPerLine = image.bytesPerLine();
    std::atomic<bool> isWhole {true};
    auto decodePiece = [&](const Piece &piece) {
        // Each piece has a TurboJPEG handle of its own, as one handle cannot serve two threads at
        // once.
        tjhandle handle = tjInitDecompress();
        const bool ok = handle
            && tjDecompress2(handle, reinterpret_cast<const unsigned char *>(piece.jpeg.constData()),
                   piece.jpeg.size(), pixels + piece.firstRow * bytesPerLine, image.width(),
                   int(bytesPerLine), piece.rowCount, pixelFormat, TJFLAG_LIMITSCANS)
                == 0;
        if (handle)
            tjDestroy(handle);
        if (!ok)
            isWhole = false;
    };
    std::vector<std::thread> threads;
    threads.reserve(pieces.size() - 1);
    try {
        // Piece 0 is kept for the calling thread. The references stay valid because pieces no
        // longer changes.
        for (size_t i = 1; i < pieces.size(); ++i)
            threads.emplace_back(decodePiece, std::cref(pieces[i]));
    } catch (const std::system_error &) {
        isWhole = false; // no thread to be had: the one-go decode will do
    }
    if (isWhole)
        decodePiece(pieces[0]);
    // Threads already started are joined even after a failure: they use local variables and the
    // image, and destroying a joinable std::thread ends the program.
    for (std::thread &thread : threads)
        thread.join();
    return isWhole;
}
