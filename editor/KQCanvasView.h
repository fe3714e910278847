#pragma once

#include "core/KQPhoto.h"
#include "editor/KQPhotoDetail.h"

#include <QImage>
#include <QWidget>

// The bottom layer of the preview: the photo, filling the widget, which the
// preview places on the canvas rectangle. The photo draws itself (its canvas
// bitmap fitted into its previewRect). A canvas of at most a few screens is
// kept drawn at the screen's resolution, so a repaint is one copy; a larger
// one (a fixed zoom on a large photo) is drawn where it is exposed only.
// Where the canvas shows more pixels than the bitmap has, the photo's own
// pixels (KQPhotoDetail) are drawn over it as soon as they are decoded. A
// bitmap the list has not decoded yet is decoded on a pool thread: the canvas
// stays empty for that while and the main thread never waits.
class KQCanvasView : public QWidget
{
    Q_OBJECT

public:
    // Canvases up to this many device pixels are kept drawn whole.
    static constexpr qint64 maxKeptPixels = qint64(16) * 1024 * 1024;

    explicit KQCanvasView(QWidget *parent = nullptr);

    KQPhotoPtr photo() const { return m_photo; }
    // photo is not owned in the sense of the list: the view keeps it alive
    // only while it shows it. Null shows nothing.
    void setPhoto(const KQPhotoPtr &photo);
    // Forgets the cached drawing (the photo's bitmap or the canvas size changed).
    void redraw();

    const KQPhotoDetail &detail() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void askForDetail();
    bool isBitmapToCome();
    void drawPhoto(QPainter &painter, const QRectF &exposed) const;

    KQPhotoPtr m_photo;
    // The photo whose canvas bitmap a pool thread decodes or decoded.
    KQPhotoPtr m_bitmapAskedFor;
    QImage m_drawn;
    KQPhotoDetail m_detail;
};
