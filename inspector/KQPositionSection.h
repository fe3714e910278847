#pragma once

#include "inspector/KQInspectorSection.h"
#include "inspector/KQRangeField.h"

#include <array>

class KQWaterMarkPositionButton;
class QComboBox;
class QWidget;

// Where the selection sits on the photo: the nine-position grid, the unit
// of the offsets (percentage or photo pixels) and the horizontal and
// vertical offsets from the chosen anchor. Several watermarks are placed as
// one block. Hidden with nothing selected and for a lone pattern text,
// which covers the whole photo.
//
// A grid button moves the selection flush to its point ("Align"); an offset
// moves it ("Offset"); the unit is "Offset Unit". Percentages apply when
// their field's editing ends or by its arrows (0.25 % a press, within
// ±100 %); pixels apply as they are typed (one photo pixel a press, within
// ±5000; a lone "-" waits for its digits).
class KQPositionSection : public KQInspectorSection
{
    Q_OBJECT

public:
    explicit KQPositionSection(KQEditController *controller, QWidget *parent = nullptr);

    bool showSelection(const QList<KQOverlayPtr> &selection) override;

    KQWaterMarkPositionButton *positionButton(KQAlignment alignment) const { return m_buttons.at(alignment); }
    QComboBox *unitPopup() const { return m_unit; }
    KQRangeDoubleSpinBox *xPercentageField() const { return m_xPercentage; }
    KQRangeDoubleSpinBox *yPercentageField() const { return m_yPercentage; }
    KQRangeSpinBox *xPixelField() const { return m_xPixel; }
    KQRangeSpinBox *yPixelField() const { return m_yPixel; }

private:
    void selectWatermarkPosition(KQAlignment alignment);
    void changeUnit(int index);
    void changeOffset(Qt::Orientation axis, double value);
    // Fills the controls from the selection (the observed notifications).
    void updateWatermarkAlignment(const QList<KQOverlayPtr> &selection);
    void updateXAndYOffset(const QList<KQOverlayPtr> &selection);
    void showUnit();

    std::array<KQWaterMarkPositionButton *, 9> m_buttons {};
    QComboBox *m_unit;
    QWidget *m_percentageFields;
    QWidget *m_pixelFields;
    KQRangeDoubleSpinBox *m_xPercentage;
    KQRangeDoubleSpinBox *m_yPercentage;
    KQRangeSpinBox *m_xPixel;
    KQRangeSpinBox *m_yPixel;
    // The edits of one field in a row, until the selection changes or
    // another field is edited, are one undo step.
    int m_offsetGesture = 0;
    Qt::Orientation m_offsetGestureAxis = Qt::Horizontal;
    bool m_isApplying = false;
};
