#pragma once

#include "inspector/KQInspectorSection.h"
#include "inspector/KQRangeField.h"

class QSlider;

// The opacity (0 … 100 %) and the angle (whole degrees) of the selection,
// each a slider beside a field with arrows. The angle's slider reads 360 as
// 0, its arrows wrap round and a typed value outside 0 … 359 becomes 0; a
// typed opacity is held to 0 … 100. Several selected show 100 and 0 and
// take the value set. Each change is "Opacity" or "Rotate", one slider drag
// one step; the angle reaches the per-photo entries either way. Hidden with
// nothing selected.
class KQOpacityAngleSection : public KQInspectorSection
{
    Q_OBJECT

public:
    explicit KQOpacityAngleSection(KQEditController *controller, QWidget *parent = nullptr);

    bool showSelection(const QList<KQOverlayPtr> &selection) override;

    QSlider *opacitySlider() const { return m_opacitySlider; }
    KQRangeSpinBox *opacityField() const { return m_opacityField; }
    QSlider *angleSlider() const { return m_angleSlider; }
    KQRangeSpinBox *angleField() const { return m_angleField; }

private:
    void opacityChanged(int percent);
    void overlayAngleChanged(int degrees);
    void updateOpacity(const QList<KQOverlayPtr> &selection);
    void updateRotateAngle(const QList<KQOverlayPtr> &selection);
    int gestureOf(const QSlider *slider) const;

    QSlider *m_opacitySlider;
    KQRangeSpinBox *m_opacityField;
    QSlider *m_angleSlider;
    KQRangeSpinBox *m_angleField;
    int m_sliderGesture = 0;
    bool m_isApplying = false;
};
