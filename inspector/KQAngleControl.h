#pragma once

#include "inspector/KQRangeField.h"

#include <QWidget>

class QSlider;

// The angle of the selection in whole degrees, the layer list's and the
// properties panel's alike: a slider (0 … 360, its 360 is 0) beside a field
// whose arrows wrap round (359 + 1 is 0). A typed value applies when editing
// ends, and one outside 0 … 359 becomes 0. An angle is shown truncated to
// whole degrees, a stored value a rounding error short of a whole number
// counting as that number (KQFieldValues::shownDegrees). Showing an angle
// tells nothing; the user's changes come as angleEdited.
class KQAngleControl : public QWidget
{
    Q_OBJECT

public:
    explicit KQAngleControl(QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    KQRangeSpinBox *field() const { return m_field; }
    int degrees() const;
    // While the slider is held: its steps are one gesture.
    bool isDragging() const;

    // Shows degrees (0 … 359) in the slider and the field.
    void showDegrees(int degrees);
    // Shows an angle in radians, in whole degrees.
    void showAngle(double radians);

signals:
    // The user set degrees (0 … 359) with the slider, the field or its arrows.
    void angleEdited(int degrees);

private:
    void edited(int degrees);

    QSlider *m_slider;
    KQRangeSpinBox *m_field;
};
