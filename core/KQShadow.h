#pragma once

#include <QColor>
#include <QPointF>

// The drop-shadow settings of one watermark. A plain value: copies are
// independent.
class KQShadow
{
public:
    // Black at alpha 0.5, blur 5, angle 45°, offset 10 %.
    KQShadow() = default;
    // initWithColor: the defaults, then the given values.
    KQShadow(const QColor &color, float blur, float angle, float offset);

    // The shadow colour including its opacity.
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    // Blur radius in photo pixels; drawing scales it by the canvas's
    // photoRatioOfSize (the offset follows the reference length instead).
    float blur() const { return m_blur; }
    void setBlur(float blur) { m_blur = blur; }
    // Direction of the offset in degrees, counter-clockwise from the right.
    float angle() const { return m_angle; }
    void setAngle(float angle) { m_angle = angle; }
    // Length of the offset as a percentage of the reference length.
    float offset() const { return m_offset; }
    void setOffset(float offset) { m_offset = offset; }

    // The offset vector for a reference length: (cos a × d, −sin a × d) with
    // d = offset × reference / 100, in the y-up convention of platform
    // shadows (a negative dy falls below the shape). Defaults with reference
    // 100 give (7.07, −7.07).
    QPointF offsetWithReference(float reference) const;

    bool operator==(const KQShadow &other) const = default;

private:
    QColor m_color = QColor::fromRgbF(0, 0, 0, 0.5f);
    float m_blur = 5.0f;
    float m_angle = 45.0f;
    float m_offset = 10.0f;
};
