#include "editor/strip/KQPhotoStrip.h"

#include "platform/ui/KQThumbnailGrid.h"

#include <QHBoxLayout>

KQPhotoStrip::KQPhotoStrip(KQDataManager &data, KQOverlayManager &overlays, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KQThumbnailGrid(this));
}

KQPhotoStrip::~KQPhotoStrip() = default;

void KQPhotoStrip::reload(int selectIndex) {}
void KQPhotoStrip::selectPhoto(int index) {}
int KQPhotoStrip::selectedIndex() const { return -1; }
KQThumbnailGrid *KQPhotoStrip::grid() const { return findChild<KQThumbnailGrid *>(); }
