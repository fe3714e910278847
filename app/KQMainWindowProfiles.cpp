// The main window's profile operations: the library, the save sheet and
// applying a profile.
#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "app/KQToolbarIcons.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "editor/KQEditController.h"
#include "editor/KQPreview.h"
#include "editor/operations/KQRebuildList.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/ui/KQAlert.h"
#include "profiles/KQProfileLibrary.h"
#include "profiles/KQProfilePackage.h"
#include "profiles/ui/KQProfileLibraryModel.h"
#include "profiles/ui/KQProfileWindowController.h"
#include "profiles/ui/KQSaveProfileWindowController.h"

#include <QAction>
#include <QToolBar>

namespace {

// The layout context of the canvas, or the 4:3 canvas of a first photo when
// no photo is shown.
KQLayoutContext editorContext(const KQPreview &preview)
{
    // The preview's context is the base, and the fields not set here stay as the preview gave
    // them. The photo count comes from the data manager in both cases, so the substitute canvas
    // below carries the true count too.
    KQLayoutContext context = preview.layoutContext();
    context.photoCount = KQDataManager::dataManager().photoCount();
    if (!context.hasUsableCanvas()) {
        context.canvasFrame = QRectF(0, 0, 400, 300);
        context.photoRatioOfSize = 1;
    }
    return context;
}

} // namespace

// Wires two ways of opening the library and two of saving, one from the toolbar and one from the
// menu each. The toolbar's save item is looked up by its translated title and may be missing. The
// library button is then still added, because inserting before a null action appends it at the
// end.
void KQMainWindowController::setUpProfiles()
{
    QAction *saveButton = toolbarItem(tr("Save Profile"));
    QAction *libraryButton = new QAction(
        KQToolbarIcon(QStringLiteral("document-open")), KQLocalized::text("Profiles"), m_toolbar);
    m_toolbar->insertAction(saveButton, libraryButton);
    for (QAction *open : {libraryButton, m_menus.openProfile}) {
        open->setEnabled(true);
        connect(open, &QAction::triggered, this, &KQMainWindowController::openProfileAction);
    }
    for (QAction *save : {saveButton, m_menus.saveProfile}) {
        if (!save)
            continue;
        save->setEnabled(true);
        connect(save, &QAction::triggered, this, &KQMainWindowController::openSaveProfile);
    }
    // Like the other photo items of the toolbar, saving waits for photos.
    if (saveButton)
        m_photoActions << saveButton;
    // The notification's value is ignored: applyProfile asks the library window for its selection
    // instead, so that window has to exist by then.
    KQNotificationCenter::defaultCenter().addObserver(
        KQNotification::ApplyProfile, this, [this](const QVariant &) { applyProfile(); });
}

// The library window is made at the first opening and kept, with this window as its parent. Later
// openings reuse it, and applyProfile reads the selection from the same object.
void KQMainWindowController::openProfileAction()
{
    if (!m_profileLibrary)
        m_profileLibrary = new KQProfileWindowController(KQAppDelegate::profileLocations(), this);
    m_profileLibrary->openSheet();
}

// Ends without a message when the library was never opened, when no profile is selected or when
// the confirmation is refused.
void KQMainWindowController::applyProfile()
{
    if (!m_profileLibrary || !m_profileLibrary->isSelectedProfile())
        return;
    const std::optional<KQProfileEntry> entry = m_profileLibrary->selectedProfile();
    if (!entry)
        return;
    // The second argument tells whether there are watermarks the profile would replace: with 0
    // overlays it is false.
    if (KQProfileLibraryModel::confirmApply(this, KQOverlayManager::overlayManager().overlayCount() > 0))
        applyProfileEntry(*entry);
}

// Replaces the watermarks through an undoable command, then reports a profile that could not be
// read. The selection is emptied first, so the preview does not go on editing overlays that the
// profile takes out.
void KQMainWindowController::applyProfileEntry(const KQProfileEntry &entry)
{
    m_preview->setEditingOverlays({});
    const KQProfileApplyRequest request {.context = editorContext(*m_preview),
        .photo = m_preview->photo(),
        .locations = KQAppDelegate::profileLocations(),
        .tokenContext = {}};
    // One undo step gives back the watermarks the profile replaced. The rule
    // runs once, inside push; later redos put its result back.
    KQDecodedLayout applied;
    KQEditedLayout edited = KQEditedLayout::processWide();
    // The context is copied into the function, so it stays valid after this method returns and the
    // command works with the same context as performProfile.
    edited.currentContext = [context = request.context] { return context; };
    // The rule leaves its list argument alone, since performProfile gets the overlay manager
    // itself. It holds applied by reference, a local of this method, so it must not run after
    // perform has returned; the path and the request are copies. Its result is true even for an
    // unreadable profile, and the outcome comes out through applied.
    m_edit->perform(new KQRebuildList(edited, KQLocalized::text("Apply Profile"),
        [&applied, previewPath = entry.previewPath, request](QList<KQOverlayPtr> &) {
            applied
                = KQProfilePackage::performProfile(previewPath, KQOverlayManager::overlayManager(), request);
            return true;
        }));
    if (!applied.isReadable())
        KQAlert::run(this,
            {.message = KQLocalized::text("FailedApplyProfile").arg(entry.name),
                .informativeText = applied.reason,
                .buttons = {}});
}

// The sheet is opened without waiting for it, so the saving happens in the accepted handler.
// Cancelling runs nothing, and the sheet deletes itself on closing.
void KQMainWindowController::openSaveProfile()
{
    const KQProfileLocations locations = KQAppDelegate::profileLocations();
    auto *sheet = new KQSaveProfileWindowController(locations, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::accepted, this, [this, sheet, locations] {
        // Overlays, context and photo are read when the sheet is accepted, not when it was opened.
        // Without a photo the index is -1.
        const KQProfileSaveResult saved = KQProfilePackage::saveProfile(
            {.name = sheet->name(),
                .overlays = KQOverlayManager::overlayManager().overlays(),
                .context = editorContext(*m_preview),
                .photoIndex = m_preview->photo() ? m_preview->shownIndex() : -1,
                .photo = m_preview->photo()},
            locations);
        if (saved.isSaved())
            return;
        // A data failure names its own argument in the alert. The other failures name the profile
        // file: for the name "Summer" that is "Summer.ovlt".
        const bool isDataFailure = saved.status == KQProfileSaveResult::Status::DataFailed;
        KQAlert::run(this,
            {.message
                = KQLocalized::text("FailedSaveProfile")
                      .arg(isDataFailure ? saved.alertArgument : sheet->name() + QStringLiteral(".ovlt")),
                .informativeText = saved.message,
                .buttons = {KQLocalized::text("OK")}});
    });
    sheet->open();
}
