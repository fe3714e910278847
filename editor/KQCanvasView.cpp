/*
 * Paints a photo through a cached image, which setPhoto() and redraw() drop and the next paint
 * rebuilds.
 */
#include "editor/KQCanvasView.h"

#include <QPainter>

KQCanvasView::KQCanvasView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KQCanvasView::setPhoto(const KQPhotoPtr &photo)
{
    m_photo = photo;
    redraw();
}

void KQCanvasView::redraw()
{
    m_drawn = QImage();
    update();
}

void KQCanvasView::paintEvent(QPaintEvent *)
{
    if (!m_photo || width() <= 0 || height() <= 0)
        return;
    const double ratio = devicePixelRatioF();
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    // A dropped cache has size 0 x 0, so this one test covers both a resize and a redraw.
    if (m_drawn.size() != pixels) {
        m_drawn = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_drawn.fill(Qt::transparent);
        // Lets the photo draw in widget units: at ratio 1.5, 200 units fill 300 pixels.
        m_drawn.setDevicePixelRatio(ratio);
        QPainter painter(&m_drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        m_photo->drawInContext(painter);
    }
    QPainter(this).drawImage(QPointF(0, 0), m_drawn);
}
