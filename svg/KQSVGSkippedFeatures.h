#pragma once

#include <QString>

// What a picture was drawn without: elements and effects the reader does not
// draw, counted where they would have shown.
struct KQSVGSkippedFeatures
{
    int texts = 0;
    int images = 0;
    int filters = 0;
    int masks = 0;
    int markers = 0;
    int patterns = 0;
    // Strokes drawn solid: their dashes were too many to draw.
    int dashes = 0;
    // Elements drawn normally: their mix-blend-mode (hue, saturation, color,
    // luminosity) has no painter mode.
    int blendModes = 0;

    bool isEmpty() const
    {
        return !(texts || images || filters || masks || markers || patterns || dashes || blendModes);
    }
    // "drawn without its text and filters"; empty when nothing was skipped.
    QString description() const;
};
