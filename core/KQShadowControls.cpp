#include "core/KQShadowControls.h"

#include <cmath>

KQShadow KQShadowControls::shadow() const
{
    QColor shadowColor = color;
    shadowColor.setAlphaF(float(opacity / 100));
    return KQShadow(shadowColor, float(blur), float(std::fmod(angle + 270, 360)), float(offset));
}

KQShadowControls KQShadowControls::of(const KQShadow &shadow)
{
    KQShadowControls controls;
    controls.angle = std::fmod(std::trunc(double(shadow.angle())) + 90, 360);
    controls.offset = std::trunc(double(shadow.offset()));
    controls.blur = std::trunc(double(shadow.blur()));
    controls.opacity = std::trunc(shadow.color().alphaF() * 100);
    controls.color = shadow.color();
    controls.color.setAlphaF(1);
    return controls;
}
