#pragma once

#include "core/KQAlignment.h"

#include <QAbstractButton>

// One of the nine buttons of the position grid: a square with a mark at
// the point of the photo it stands for, filled while it is the one chosen.
class KQWaterMarkPositionButton : public QAbstractButton
{
    Q_OBJECT

public:
    KQWaterMarkPositionButton(KQAlignment alignment, QWidget *parent = nullptr);

    KQAlignment alignment() const { return m_alignment; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KQAlignment m_alignment;
};
