#include "editor/KQCanvasView.h"

#include "core/KQDataManager.h"
#include "core/KQImageBrowserItem.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

KQCanvasView::KQCanvasView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_detail, &KQPhotoDetail::ready, this, [this] {
        m_drawn = QImage();
        update();
    });
}

void KQCanvasView::setPhoto(const KQPhotoPtr &photo)
{
    if (photo != m_photo)
        m_detail.clear();
    m_photo = photo;
    redraw();
}

void KQCanvasView::redraw()
{
    m_drawn = QImage();
    askForDetail();
    update();
}

// Photos drawn from their file only: a vector page or a frame of a
// multi-frame file keeps its bitmap.
void KQCanvasView::askForDetail()
{
    if (!m_photo || width() <= 0) {
        m_detail.clear();
        return;
    }
    KQDataManager &data = KQDataManager::dataManager();
    const KQImageBrowserItemPtr entry = data.itemAtIndex(m_photo->index());
    const QImage bitmap = data.keptCacheAtIndex(m_photo->index());
    if (!entry || entry->repType != KQRepresentationType::Path || bitmap.isNull()) {
        m_detail.clear();
        return;
    }
    const QSizeF photoSize = m_photo->photoSize();
    m_detail.want({.path = entry->path,
        .properties = entry->propertiesDic,
        .photoSize = photoSize,
        .devicePixelsPerPhotoPixel = photoSize.width() > 0
            ? m_photo->previewRect().width() * devicePixelRatioF() / photoSize.width()
            : 0,
        .bitmapLongSide = std::max(bitmap.width(), bitmap.height())});
}

void KQCanvasView::drawPhoto(QPainter &painter, const QRectF &exposed) const
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage &detail = m_detail.image();
    const QRectF preview = m_photo->previewRect();
    const QSizeF photoSize = m_photo->photoSize();
    if (detail.isNull() || photoSize.width() <= 0 || preview.width() <= 0) {
        m_photo->drawInContext(painter);
        return;
    }
    // Widget units per detail pixel, the same across and down: the canvas
    // keeps the photo's aspect ratio.
    const double unitsPerPixel = preview.width() / (photoSize.width() * m_detail.scale());
    const QRectF target = exposed & QRectF(0, 0, preview.width(), preview.height());
    const QRectF source(target.x() / unitsPerPixel, target.y() / unitsPerPixel,
        target.width() / unitsPerPixel, target.height() / unitsPerPixel);
    painter.drawImage(target, detail, source);
}

void KQCanvasView::resizeEvent(QResizeEvent *)
{
    // A new zoom: the detail it needs, or none.
    askForDetail();
}

void KQCanvasView::paintEvent(QPaintEvent *event)
{
    if (!m_photo || width() <= 0 || height() <= 0)
        return;
    const double ratio = devicePixelRatioF();
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    QPainter painter(this);
    if (qint64(pixels.width()) * pixels.height() > maxKeptPixels) {
        painter.setClipRect(event->rect());
        drawPhoto(painter, QRectF(event->rect()));
        return;
    }
    if (m_drawn.size() != pixels) {
        m_drawn = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_drawn.fill(Qt::transparent);
        m_drawn.setDevicePixelRatio(ratio);
        QPainter drawn(&m_drawn);
        drawPhoto(drawn, QRectF(rect()));
    }
    painter.drawImage(QPointF(0, 0), m_drawn);
}
