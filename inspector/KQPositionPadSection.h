#pragma once

#include "inspector/KQInspectorSection.h"

class KQControlPositionView;

// The position pad: dragging its circle moves the selection (one watermark,
// or several as one block) to the same place inside the photo, the circle's
// ratio of the pad being the block's ratio of the room the photo leaves it;
// one press-to-release is one "Move". The circle follows the selection when
// it changes and while the canvas moves it. Hidden where the position grid
// is (nothing selected, a lone pattern text).
class KQPositionPadSection : public KQInspectorSection
{
    Q_OBJECT

public:
    explicit KQPositionPadSection(KQEditController *controller, QWidget *parent = nullptr);

    bool showSelection(const QList<KQOverlayPtr> &selection) override;

    KQControlPositionView *positionView() const { return m_view; }

private:
    void follow(const QList<KQOverlayPtr> &selection);
    void circlePositionChanged(const QSizeF &ratio);

    KQControlPositionView *m_view;
    int m_dragGesture = 0;
    bool m_isApplying = false;
};
