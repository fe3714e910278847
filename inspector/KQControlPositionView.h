#pragma once

#include "inspector/KQPositionPad.h"

#include <QSizeF>
#include <QWidget>

// The position pad's circle, drawn and moved with the mouse by the rule of
// KQPositionPad. Every step that moves the circle is announced: the signal
// circleMoved and "KQCirclePositionChanged" with the ratio (a QSizeF).
class KQControlPositionView : public QWidget
{
    Q_OBJECT

public:
    explicit KQControlPositionView(QWidget *parent = nullptr);

    const KQPositionPad &pad() const { return m_pad; }
    // The circle put where ratio says, without announcing it; nothing while
    // the circle is held.
    void overlayPositionChanged(const QSizeF &ratio);
    // The ratio the circle stands for now.
    QSizeF calculatePositionRatio() const { return m_pad.ratio(); }

signals:
    // A press began a drag of the circle.
    void circlePressed();
    void circleMoved(const QSizeF &ratio);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void announce(const std::optional<QSizeF> &ratio);

    KQPositionPad m_pad;
};
