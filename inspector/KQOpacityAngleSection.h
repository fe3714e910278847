#pragma once

#include "inspector/KQAngleControl.h"
#include "inspector/KQInspectorSection.h"
#include "inspector/KQRangeField.h"

class QSlider;

// The opacity (0 … 100 %) and the angle (whole degrees, KQAngleControl) of
// the selection, each a slider beside a field with arrows; a typed opacity
// is held to 0 … 100. Several selected show 100 and 0 and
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
    QSlider *angleSlider() const { return m_angle->slider(); }
    KQRangeSpinBox *angleField() const { return m_angle->field(); }

private:
    void opacityChanged(int percent);
    void overlayAngleChanged(int degrees);
    void updateOpacity(const QList<KQOverlayPtr> &selection);
    void updateRotateAngle(const QList<KQOverlayPtr> &selection);
    int gestureOf(const QSlider *slider) const;

    QSlider *m_opacitySlider;
    KQRangeSpinBox *m_opacityField;
    KQAngleControl *m_angle;
    int m_sliderGesture = 0;
    bool m_isApplying = false;
};
