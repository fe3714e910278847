// The sticker popover: toolbar "Sticker" and Watermark ▸ Sticker….
#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "editor/KQEditController.h"
#include "editor/stickers/KQStickerPopover.h"
#include "import/KQPhotoImporter.h"
#include "pictures/KQStickerLibrary.h"
#include "platform/KQLocalized.h"

#include <QAction>
#include <QFileDialog>
#include <QStandardPaths>
#include <QToolBar>

void KQMainWindowController::setUpStickers()
{
    // The popover gets the resource folder's stickers. Both its signals end in addSticker, whose
    // second argument is false for a library sticker and true for a file the user picked.
    m_stickers
        = new KQStickerPopover(KQStickerLibrary(KQAppDelegate::profileLocations().resourceFolder), this);
    connect(m_stickers, &KQStickerPopover::stickerChosen, m_edit,
        [this](const QString &path) { m_edit->addSticker(path, false); });
    connect(m_stickers, &KQStickerPopover::fromFileRequested, this, [this] {
        QStringList patterns;
        // Each suffix is listed in the case given and in upper case, for file dialogs that tell
        // case apart: "png" gives "*.png *.PNG".
        for (const QString &suffix : KQPhotoImporter::allowedFileSuffixes())
            patterns << QStringLiteral("*.%1").arg(suffix) << QStringLiteral("*.%1").arg(suffix.toUpper());
        const QString file = QFileDialog::getOpenFileName(this, KQLocalized::text("FromFile"),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            QStringLiteral("%1 (%2)").arg(KQLocalized::text("Picture"), patterns.join(' ')));
        // Cancelling the file dialog returns an empty path, and nothing is added.
        if (!file.isEmpty())
            m_edit->addSticker(file, true);
    });

    // The local name hides the method of the same name, hence the explicit this. It is null when
    // the toolbar has no such item; the menu still works, and showBelow then gets a null widget.
    QAction *toolbarItem = this->toolbarItem(tr("Sticker"));
    const auto open = [this, toolbarItem] {
        if (m_edit->hasPhoto())
            m_stickers->showBelow(toolbarItem ? m_toolbar->widgetForAction(toolbarItem) : nullptr);
    };
    connect(m_menus.sticker, &QAction::triggered, this, open);
    // A sticker needs a photo to land on: both follow the toolbar's photo items.
    m_menus.sticker->setEnabled(true);
    if (toolbarItem) {
        toolbarItem->setEnabled(true);
        connect(toolbarItem, &QAction::triggered, this, open);
        m_photoActions << toolbarItem;
    }
    // Added outside the condition, so the menu item follows the photos even without a toolbar
    // item.
    m_photoActions << m_menus.sticker;
}
