#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>

#include <cstdint>
#include <vector>

// Writes PNG files in any of the format's sample layouts, which Qt's writer
// does not all produce (2-bit grey, grey with alpha, 16-bit, Adam7
// interlacing, palettes with transparency): fixtures made in the test.
namespace TestPngWriter {

enum class ColourType : uint8_t {
    Grey = 0,
    RGB = 2,
    Palette = 3,
    GreyAlpha = 4,
    RGBA = 6,
};

struct Layout
{
    ColourType colourType = ColourType::RGB;
    int bitDepth = 8; // 1, 2, 4, 8 or 16, as the colour type allows
    bool isInterlaced = false;
};

// Samples per pixel of a colour type (1 for a palette index).
int channelCount(ColourType colourType);

// The PNG file of a width × height picture. samples holds
// channelCount(colourType) values per pixel, row by row, each below
// 2^bitDepth (palette indices for a palette). palette: for a palette
// picture, its colours; a tRNS chunk is written when one is not opaque.
QByteArray encode(const Layout &layout, int width, int height, const std::vector<uint16_t> &samples,
    const QList<QRgb> &palette = {});

} // namespace TestPngWriter
