#pragma once

#include "core/KQPhoto.h"

#include <QImage>
#include <QWidget>

// The bottom layer of the preview: the photo, filling the widget, which the
// preview places on the canvas rectangle. The photo draws itself (its canvas
// bitmap fitted into its previewRect); the result is kept at the screen's
// resolution until the photo or the size changes, so a repaint is one copy.
class KQCanvasView : public QWidget
{
    Q_OBJECT

public:
    explicit KQCanvasView(QWidget *parent = nullptr);

    KQPhotoPtr photo() const { return m_photo; }
    // photo is not owned in the sense of the list: the view keeps it alive
    // only while it shows it. Null shows nothing.
    void setPhoto(const KQPhotoPtr &photo);
    // Forgets the cached drawing (the photo's bitmap changed).
    void redraw();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KQPhotoPtr m_photo;
    QImage m_drawn;
};
