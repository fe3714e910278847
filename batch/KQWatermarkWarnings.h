#pragma once

#include <QStringList>

class KQLayout;

// What the summary of a batch run says about watermarks that do not show
// whole on an output image, although the image is written as asked.
//
// For a layout laid out on its context's canvas (the output image), one
// warning per watermark whose turned frame lies wholly outside the canvas
// ("the text “©” lies outside the photo") or reaches more than a pixel over
// its edge ("the picture “logo” is cut at the photo's edge"), in stack order.
// Patterns, which cover the canvas by design, and empty frames give none.
QStringList KQWatermarkWarnings(const KQLayout &layout);
