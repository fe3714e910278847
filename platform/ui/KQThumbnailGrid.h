#pragma once

#include <QListView>

// A scrolling grid of titled thumbnails, built on QListView in icon mode:
// the photo strip, the profile grid and the sticker popover. The model
// supplies the items (see KQThumbnailModel); KQThumbnailDelegate draws the cells.
class KQThumbnailGrid : public QListView
{
    Q_OBJECT

public:
    explicit KQThumbnailGrid(QWidget *parent = nullptr);
};
