#include "editor/KQCanvasView.h"

#include "core/KQDataManager.h"
#include "core/KQImageBrowserItem.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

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
    if (photo != m_photo) {
        m_detail.clear();
        m_bitmapAskedFor.reset();
    }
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

namespace {

// Its own threads, so that a busy global pool (thumbnails, a run) never
// keeps the shown photo waiting.
QThreadPool &canvasBitmapPool()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

// Asks a pool thread for a canvas bitmap that takes decoding, once a photo
// shown; true while it is to come.
bool KQCanvasView::isBitmapToCome()
{
    KQDataManager &data = KQDataManager::dataManager();
    const qint64 index = m_photo->index();
    if (!data.keptCacheAtIndex(index).isNull())
        return false;
    const KQImageBrowserItemPtr entry = data.itemAtIndex(index);
    if (!entry || (entry->repType != KQRepresentationType::Path && !entry->remakeBitmap))
        return false; // the entry holds it: nothing to decode
    if (m_bitmapAskedFor == m_photo)
        return true;
    m_bitmapAskedFor = m_photo;
    QPointer<KQCanvasView> self(this);
    const KQPhotoPtr photo = m_photo;
    canvasBitmapPool().start([self, photo, index] {
        const bool isDecoded = !KQDataManager::dataManager().cacheAtIndex(index).isNull();
        QMetaObject::invokeMethod(
            qApp,
            [self, photo, isDecoded] {
                if (!self || self->m_photo != photo)
                    return;
                // A bitmap let go of later is asked for again; one that
                // failed is not.
                if (isDecoded)
                    self->m_bitmapAskedFor.reset();
                self->redraw();
            },
            Qt::QueuedConnection);
    });
    return true;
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
    if (!m_photo || width() <= 0 || height() <= 0 || isBitmapToCome())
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
