/*
 * Translates between the shadow values a user edits and the stored shadow; the two directions undo
 * each other's quarter turn.
 */
#include "core/KQShadowControls.h"

#include "core/Utility/KQShownNumber.h"

#include <cmath>

KQShadow KQShadowControls::shadow() const
{
    QColor shadowColor = color;
    shadowColor.setAlphaF(float(opacity / 100));
    // Adding 270 instead of subtracting 90 keeps the sum positive for angles from 0: 135 gives
    // 405, then 45.
    return KQShadow(shadowColor, float(blur), float(std::fmod(angle + 270, 360)), float(offset));
}

KQShadowControls KQShadowControls::of(const KQShadow &shadow)
{
    KQShadowControls controls;
    controls.angle = std::fmod(KQShownWhole(double(shadow.angle())) + 90, 360);
    controls.offset = KQShownWhole(double(shadow.offset()));
    controls.blur = KQShownWhole(double(shadow.blur()));
    controls.opacity = KQShownWhole(shadow.color().alphaF() * 100);
    controls.color = shadow.color();
    controls.color.setAlphaF(1);
    return controls;
}
