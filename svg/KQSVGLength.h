#pragma once

#include <QStringView>

#include <optional>

// A length of an SVG attribute or property in user units (CSS pixels, 96 to
// the inch): a number with an optional unit px, pt, pc, mm, cm, in, em or ex
// (em and ex of the default 16-pixel font), or a percentage.
struct KQSVGLength
{
    double value = 0;
    bool isPercentage = false;

    // None when text does not start with a number or has an unknown unit.
    static std::optional<KQSVGLength> read(QStringView text);
    // The length in user units; a percentage of percentageBase.
    double resolved(double percentageBase) const
    {
        return isPercentage ? value * percentageBase / 100.0 : value;
    }
};

// text read as a length resolved against percentageBase; fallback when it cannot be read.
double KQSVGLengthValue(QStringView text, double percentageBase, double fallback = 0.0);
