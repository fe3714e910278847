#pragma once

#include "core/KQLayoutContext.h"

#include <QWidget>

class KQOverlayManager;

// The middle layer of the preview: the layout's watermarks, drawn by the
// same code that draws them on an output image, clipped to the photo.
class KQOverlaysView : public QWidget
{
    Q_OBJECT

public:
    explicit KQOverlaysView(KQOverlayManager &overlays, QWidget *parent = nullptr);

    // The canvas and scale the watermarks were laid out for; nothing is drawn
    // until it has a usable canvas.
    void setContext(const KQLayoutContext &context);
    const KQLayoutContext &context() const { return m_context; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KQOverlayManager &m_overlays;
    KQLayoutContext m_context;
};
