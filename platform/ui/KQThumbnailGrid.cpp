#include "platform/ui/KQThumbnailGrid.h"

KQThumbnailGrid::KQThumbnailGrid(QWidget *parent)
    : QListView(parent)
{
    setViewMode(QListView::IconMode);
}
