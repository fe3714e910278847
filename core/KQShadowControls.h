#pragma once

#include "core/KQShadow.h"

#include <QColor>

// A shadow as the properties panel and the command line state it: the
// direction it falls in, degrees clockwise from up; its offset in percent of
// the text's size; its blur; its opacity in percent; its colour without the
// opacity. The shadow itself keeps the direction counter-clockwise from the
// right and the opacity in its colour's alpha.
struct KQShadowControls
{
    double offset = 10; // 0 … 100
    double blur = 5; // 0 … 50
    double angle = 135; // 0 … 360
    double opacity = 50; // 0 … 100
    QColor color = Qt::black;

    // The shadow these controls set: angle (angle + 270) mod 360, colour with
    // alpha opacity / 100.
    KQShadow shadow() const;
    // What the controls show for shadow: angle (its angle + 90) mod 360,
    // opacity alpha × 100, blur and offset, each shown as a whole number
    // (KQShownWhole);
    // the colour opaque.
    static KQShadowControls of(const KQShadow &shadow);

    bool operator==(const KQShadowControls &) const = default;
};
