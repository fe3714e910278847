#pragma once

#include "pictures/KQStickerLibrary.h"

#include <QFrame>

class KQThumbnailGrid;
class KQThumbnailModel;
class QPushButton;

// The sticker popover: the built-in stickers as a grid of thumbnails, and
// "From file…". Choosing a thumbnail closes the popover a moment later; once
// it is closed the chosen sticker is announced and the grid's selection
// cleared, so that the same sticker can be chosen again. Closing without a
// choice announces nothing.
class KQStickerPopover : public QFrame
{
    Q_OBJECT

public:
    explicit KQStickerPopover(const KQStickerLibrary &library, QWidget *parent = nullptr);

    KQThumbnailGrid *grid() const { return m_grid; }
    QPushButton *fromFileButton() const { return m_fromFile; }
    const QList<KQStickerLibrary::Sticker> &stickers() const { return m_stickers; }

    // Shows the popover below anchor (or at the cursor without one).
    void showBelow(QWidget *anchor);

signals:
    // A built-in sticker was chosen: the picture to draw.
    void stickerChosen(const QString &picturePath);
    // "From file…" was pressed (the popover is closed already).
    void fromFileRequested();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QList<KQStickerLibrary::Sticker> m_stickers;
    KQThumbnailModel *m_model;
    KQThumbnailGrid *m_grid;
    QPushButton *m_fromFile;
};
