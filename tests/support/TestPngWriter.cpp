/*
 * Builds a PNG in memory: signature, IHDR, the palette chunks where needed, one IDAT and IEND.
 * encode collects the scan lines of each pass in one buffer, filter bytes included, and compresses
 * them together. appendChunk frames each part with its length and checksum. The samples are
 * indexed directly, so the caller must supply width × height × channelCount of them.
 */
#include "tests/support/TestPngWriter.h"

#include <QtEndian>

#include <array>
#include <span>

namespace TestPngWriter {

namespace {

// The CRC-32 that PNG prescribes, starting from all ones and inverted at the end. For the four
// bytes "IEND" it gives 0xae426082, the checksum that closes a PNG file.
uint32_t crc32(const QByteArray &bytes)
{
    // Entry n is the effect of eight single-bit steps on the byte n, so the loop below can take a
    // whole byte at a time. Built once, on the first call.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t {};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (const char byte : bytes)
        c = table[(c ^ uint8_t(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// PNG stores its integers high byte first: 300 becomes 00 00 01 2c.
void appendBigEndian32(QByteArray &out, uint32_t value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    appendBigEndian32(out, uint32_t(data.size()));
    // The checksum covers the type and the data but not the length, so these two are joined first.
    // The length above counts the data alone.
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    appendBigEndian32(out, crc32(typed));
}

// One scan line of the pixels at x = firstX, firstX + stepX, … of row y,
// packed as PNG packs them, after a filter byte of 0 (none).
QByteArray scanLine(
    const Layout &layout, int width, int y, int firstX, int stepX, const std::vector<uint16_t> &samples)
{
    const int channels = channelCount(layout.colourType);
    QByteArray line(1, '\0');
    uint32_t bits = 0;
    int bitCount = 0;
    for (int x = firstX; x < width; x += stepX) {
        for (int c = 0; c < channels; ++c) {
            // The index is that of the whole picture, so an interlaced pass picks its pixels from
            // the same samples.
            const uint16_t value = samples[(size_t(y) * width + x) * channels + c];
            if (layout.bitDepth == 16) {
                line.append(char(value >> 8));
                line.append(char(value & 0xff));
            } else if (layout.bitDepth == 8) {
                line.append(char(value));
            } else {
                // The first sample takes the highest bits: the 2-bit samples 1, 2, 3, 0 make 01 10
                // 11 00, or 0x6c. A value of 2^bitDepth or more would spill into the sample before
                // it.
                bits = (bits << layout.bitDepth) | value;
                bitCount += layout.bitDepth;
                if (bitCount == 8) {
                    line.append(char(bits));
                    bits = 0;
                    bitCount = 0;
                }
            }
        }
    }
    // A line ends on a whole byte, padded with zeros on the right: the 1-bit samples 1, 0, 1
    // become 0xa0.
    if (bitCount > 0)
        line.append(char(bits << (8 - bitCount)));
    return line;
}

} // namespace

int channelCount(ColourType colourType)
{
    switch (colourType) {
    case ColourType::Grey:
    case ColourType::Palette:
        return 1;
    case ColourType::GreyAlpha:
        return 2;
    case ColourType::RGB:
        return 3;
    case ColourType::RGBA:
        return 4;
    }
    return 1;
}

QByteArray encode(const Layout &layout, int width, int height, const std::vector<uint16_t> &samples,
    const QList<QRgb> &palette)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian32(header, uint32_t(width));
    appendBigEndian32(header, uint32_t(height));
    header.append(char(layout.bitDepth));
    // The enumerators have the format's own colour type codes, so the value is written as it is.
    header.append(char(layout.colourType));
    header.append('\0'); // deflate
    header.append('\0'); // adaptive filtering
    header.append(char(layout.isInterlaced ? 1 : 0));
    appendChunk(png, "IHDR", header);

    if (layout.colourType == ColourType::Palette) {
        QByteArray colours, alphas;
        bool isOpaque = true;
        for (const QRgb colour : palette) {
            colours.append(char(qRed(colour)));
            colours.append(char(qGreen(colour)));
            colours.append(char(qBlue(colour)));
            alphas.append(char(qAlpha(colour)));
            isOpaque = isOpaque && qAlpha(colour) == 255;
        }
        appendChunk(png, "PLTE", colours);
        // tRNS must stand after PLTE and before IDAT. It has one alpha for each palette entry,
        // opaque ones included.
        if (!isOpaque)
            appendChunk(png, "tRNS", alphas);
    }

    // Adam7: seven passes over sub-grids; a pass without pixels has no lines.
    struct Pass
    {
        int x, y, stepX, stepY;
    };
    // In an 8 × 8 picture the passes hold 1, 1, 2, 4, 8, 16 and 32 pixels, each pixel once.
    static constexpr Pass adam7[]
        = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static constexpr Pass whole[] = {{0, 0, 1, 1}};
    QByteArray raw;
    for (const Pass &pass :
        layout.isInterlaced ? std::span<const Pass>(adam7) : std::span<const Pass>(whole)) {
        // scanLine returns a filter byte even for a line without pixels. In a picture 4 wide, the
        // second pass starts at x = 4 and would add such stray bytes.
        if (pass.x >= width || pass.y >= height)
            continue;
        for (int y = pass.y; y < height; y += pass.stepY)
            raw += scanLine(layout, width, y, pass.x, pass.stepX, samples);
    }
    // qCompress puts the length in 4 bytes before a zlib stream.
    appendChunk(png, "IDAT", qCompress(raw).mid(4));
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace TestPngWriter
