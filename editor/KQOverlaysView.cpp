/*
 * Paints the watermarks of the shared list through KQLayout with the context last given to
 * setContext, which also schedules the repaint.
 */
#include "editor/KQOverlaysView.h"

#include "core/KQLayout.h"
#include "core/KQOverlayManager.h"

#include <QPaintEvent>
#include <QPainter>

KQOverlaysView::KQOverlaysView(KQOverlayManager &overlays, QWidget *parent)
    : QWidget(parent)
    , m_overlays(overlays)
{
    // Mouse events fall through to the preview, which handles the gestures.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KQOverlaysView::setContext(const KQLayoutContext &context)
{
    m_context = context;
    update();
}

void KQOverlaysView::paintEvent(QPaintEvent *event)
{
    if (!m_context.hasUsableCanvas())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Limits the drawing to the part of the photo that needs repainting.
    painter.setClipRect(m_context.canvasFrame & QRectF(event->rect()));
    KQLayout(m_overlays.overlays(), m_context).drawOverlays(painter);
}
