/*
 * Adds two fixed points to the shared gradient base, set once at construction and read back by the
 * accessors and by geometry(), which supplies the base with the Qt gradient.
 */
#pragma once

#include "svg/KQSVGGradient.h"

#include <QPointF>

// A linear gradient from startPosition to endPosition.
class KQSVGLinearGradient : public KQSVGGradient
{
public:
    KQSVGLinearGradient(QString identifier, std::optional<QTransform> gradientTransform,
        QPointF startPosition, QPointF endPosition);

    QPointF startPosition() const { return m_startPosition; }
    QPointF endPosition() const { return m_endPosition; }

protected:
    QGradient geometry() const override;

private:
    QPointF m_startPosition;
    QPointF m_endPosition;
};
