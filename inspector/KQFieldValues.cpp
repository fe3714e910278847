/*
 * Converts angles and opacities between what controls deliver, what is stored and the whole
 * numbers shown, without keeping state.
 */
#include "inspector/KQFieldValues.h"

#include "core/Utility/KQShownNumber.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int KQFieldValues::degreesFromSlider(int value)
{
    return value == 360 ? 0 : value;
}

int KQFieldValues::degreesFromStepper(int value)
{
    // % keeps the sign in C++, so 360 is added: -1 gives -1, then 359.
    return (value % 360 + 360) % 360;
}

int KQFieldValues::degreesFromField(qint64 value)
{
    return value >= 0 && value < 360 ? int(value) : 0;
}

int KQFieldValues::shownDegrees(double radians)
{
    if (!std::isfinite(radians))
        return 0;
    // Made whole before wrapping, so a result of 360 ends as 0.
    const double degrees = KQShownWhole(radians * 180 / std::numbers::pi);
    return int(std::fmod(std::fmod(degrees, 360) + 360, 360));
}

double KQFieldValues::radiansOf(int degrees)
{
    return degrees / 180.0 * std::numbers::pi;
}

int KQFieldValues::opacityFromField(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, 100));
}

int KQFieldValues::shownOpacity(double opacity)
{
    // Infinity and NaN count as fully opaque, as NaN would pass through the clamp.
    if (!std::isfinite(opacity))
        return 100;
    return int(std::clamp(KQShownWhole(opacity * 100), 0.0, 100.0));
}
