#pragma once

#include <QtGlobal>

// What the inspector's angle and opacity controls accept and show: whole
// degrees and whole percents, wrapped or held to their ranges.
namespace KQFieldValues {

// The angle slider's value in degrees: its 360 is 0.
int degreesFromSlider(int value);
// The angle stepper wraps round: −1 is 359, 360 is 0.
int degreesFromStepper(int value);
// A typed angle: 0 … 359 stays, anything else becomes 0.
int degreesFromField(qint64 value);
// The whole degrees shown for an angle in radians, within 0 … 359.
int shownDegrees(double radians);
double radiansOf(int degrees);

// A typed opacity in percent held to 0 … 100.
int opacityFromField(qint64 value);
// The whole percent shown for an opacity of 0 … 1.
int shownOpacity(double opacity);

} // namespace KQFieldValues
