#pragma once

#include "platform/KQImageWriter.h"

#include <QColor>
#include <QSize>

// The output settings a batch run starts from, written once: the command
// line's options default to them, its --help and manual page print them, and
// the output sheet's "Reset to Defaults" brings them back.
struct KQOutputDefaults
{
    static constexpr const char *exportFormat = "jpg";
    static constexpr int quality = KQImageWriteOptions::defaultQualityPercent; // JPEG, WebP and AVIF, 1 … 100
    static constexpr const char *namePattern = "{Name}";
    static constexpr QRgb background = 0xffffffff; // under transparent photos in JPEG and BMP
    // --sharpen without a value, and the sheet's sharpening when it is turned on.
    static constexpr double sharpenAmount = 0.5;
    static constexpr double sharpenRadius = 1; // pixels of a 2000-pixel output
    // The values the sheet's size fields start with (the command line has
    // no resize by default): width, height and box of the resize ways,
    // percentage, and the side of the edge rules.
    static constexpr int sideLength = 2400;
    static constexpr int percentage = 50;
    // The size the sheet offers to leave watermarks off photos below (off
    // until chosen): a thumbnail's.
    static constexpr QSize minimumMarkedSize {320, 240};
    // The photo a layout is laid out on when there is none: a 4:3 one, the
    // shape of the preview.
    static constexpr QSize photoSizeWithoutPhotos {4000, 3000};
};
