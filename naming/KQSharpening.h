#pragma once

#include <QSize>

// The unsharp mask a batch run gives photos it makes smaller, which
// resampling leaves a little soft.
struct KQSharpening
{
    double amount = 0; // how much of the detail is added again: 0 none, 1 all of it
    // The blur the detail is measured against, as a Gaussian's standard
    // deviation in pixels of an output 2000 pixels on its longer side;
    // other outputs scale it (at least half a pixel).
    double radius = 1;

    bool isOn() const { return amount > 0; }
    // The radius in pixels for an output of size.
    double radiusFor(QSize size) const;

    friend bool operator==(const KQSharpening &, const KQSharpening &) = default;
};
