/*
 * Runs the editor from start-up to shutdown: the constructor writes the settings' start values,
 * applicationDidFinishLaunching builds the window and connects its menu items, and openPhotos
 * restores the session, imports photos and applies a profile. They have to be called in that
 * order, since openPhotos, answer and the menu handlers use m_window, which is null until the
 * window is built. The View menu handlers write to the shared KQSettings, from which the menu's
 * states are read at start-up. Help links and the rating alert's link both go through openLink,
 * and so through the replaceable m_openLink.
 */
#include "app/KQAppDelegate.h"

#include "app/KQApplicationService.h"
#include "app/KQMainWindowController.h"
#include "app/KQRatePrompt.h"
#include "app/KQSessionKeeper.h"
#include "batch/ui/KQBatchRunController.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "editor/KQPreview.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQRebuildList.h"
#include "import/KQPhotoImporter.h"
#include "import/ui/KQImportController.h"
#include "platform/KQFileSystem.h"
#include "platform/KQLocalized.h"
#include "platform/KQResourceFolders.h"
#include "platform/KQSettingKeys.h"
#include "platform/ui/KQAlert.h"
#include "profiles/KQProfileLibrary.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>

KQAppDelegate::KQAppDelegate(KQAppInformation information, QObject *parent)
    : QObject(parent)
    , m_information(std::move(information))
    , m_openLink([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    KQSettings::shared().writeStartValues();
    KQSettings::shared().sync();
}

KQAppDelegate::~KQAppDelegate()
{
    // The keeper was built on *m_window, so it has to go while the window still exists; the
    // explicit reset holds that order even if the members are rearranged.
    m_session.reset();
}

QString KQAppDelegate::sessionPath()
{
    return KQEditorSession::sessionPath(KQSettings::shared().folder());
}

void KQAppDelegate::applicationDidFinishLaunching()
{
    m_window = std::make_unique<KQMainWindowController>();
    // A roomy first size that still fits the screen (never below the window's minimum).
    const QSize available = m_window->screen()->availableGeometry().size();
    // Each side is bounded on its own: an available area of 1280 x 800 gives at most 1152 x 720,
    // while 1920 x 1080 allows 1728 x 972 and leaves 1400 x 900 as it is.
    m_window->resize(QSize(1400, 900).boundedTo(available * 0.9));
    const KQMainMenus &menus = m_window->menus();
    const KQSettings &settings = KQSettings::shared();
    // setChecked emits toggled but not triggered, and the handlers listen to triggered, so loading
    // the states writes nothing back to the settings.
    menus.autoSnap->setChecked(settings.boolValue(KQSettingKeys::WatermarkAutoSnap));
    menus.autoSnapToObjects->setChecked(settings.boolValue(KQSettingKeys::WatermarkAutoSnapToObjects));
    menus.autoSnapToPhoto->setChecked(settings.boolValue(KQSettingKeys::WatermarkAutoSnapToPhoto));
    // This item is not checkable: its title carries the state and names what a click would do, so
    // a visible line reads "Hide Auxiliary Line". auxiliaryLine() reads the state back from that
    // title.
    menus.auxiliaryLine->setText(
        KQLocalized::text(settings.boolValue(KQSettingKeys::WatermarkAuxiliaryLine) ? "Hide Auxiliary Line"
                                                                                    : "Show Auxiliary Line"));
    connectMenus();
}

// Call it once per window. A second call would connect the items twice, and one click on the
// auxiliary line would then switch it and switch it back.
void KQAppDelegate::connectMenus()
{
    const KQMainMenus &menus = m_window->menus();
    connect(menus.autoSnap, &QAction::triggered, this, &KQAppDelegate::autoSnapAction);
    connect(menus.autoSnapToPhoto, &QAction::triggered, this, &KQAppDelegate::autoSnapToPhotoAction);
    connect(menus.autoSnapToObjects, &QAction::triggered, this, &KQAppDelegate::autoSnapToObjectsAction);
    connect(menus.auxiliaryLine, &QAction::triggered, this, &KQAppDelegate::auxiliaryLine);
    const std::pair<QAction *, const char *> links[] = {
        {menus.help, "HelpURL"},
        {menus.support, "SupportURL"},
        {menus.homePage, "HomePageURL"},
        {menus.feedback, "FeedbackURL"},
        {menus.rate, "AppStoreURL"},
    };
    // Each lambda holds its own QString of the key, because the array and the loop's bindings end
    // with this function.
    for (const auto &[item, key] : links)
        connect(item, &QAction::triggered, this, [this, key = QString::fromLatin1(key)] { openLink(key); });
    connect(menus.about, &QAction::triggered, this, &KQAppDelegate::showAbout);
    connect(m_window->batchRun(), &KQBatchRunController::saveInfoClosed, this, &KQAppDelegate::ratePrompt);
}

void KQAppDelegate::ratePrompt()
{
    // The answer callback shares ownership of the prompt, which therefore lives as long as the
    // callback does, even when the answer comes after this function has returned.
    auto prompt
        = std::make_shared<KQRatePrompt>(KQSettings::shared(), QCoreApplication::applicationVersion());
    if (!prompt->sheetClosed())
        return;
    const QString name = m_information.name();
    KQAlert::open(m_window.get(),
        {.message = KQLocalized::text("Rate").arg(name),
            .informativeText = KQLocalized::text("RateTip").arg(name),
            .buttons
            = {KQLocalized::text("RateNow"), KQLocalized::text("NoRate"), KQLocalized::text("RateLater")},
            .style = KQAlertRequest::Style::Information},
        [this, prompt](int answer) {
            // The button's index is cast straight to Answer, so the order of the buttons above and
            // the order of the enum belong together; the clamp keeps the cast within the three
            // buttons.
            const auto chosen = KQRatePrompt::Answer(std::clamp(answer, 0, 2));
            prompt->answer(chosen);
            // link() also gives nothing for a value that is not an absolute URL, so a malformed
            // rating link leads to the home page just as a missing one does.
            if (chosen == KQRatePrompt::Answer::RateNow)
                openLink(m_information.link(QStringLiteral("AppStoreURL")) ? QStringLiteral("AppStoreURL")
                                                                           : QStringLiteral("HomePageURL"));
        });
}

KQProfileLocations KQAppDelegate::profileLocations()
{
    return {.userDataFolder = KQFileSystem::userDataFolder(),
        .resourceFolder = KQProfileLibrary::resourceFolderAmong(KQResourceFolderCandidates())};
}

bool KQAppDelegate::openPhotos(const QStringList &inputs, const QString &profile, QString *error)
{
    // The profile is looked up before anything is changed: an unknown name returns false with the
    // session and the window untouched.
    std::optional<KQProfileEntry> entry;
    if (!profile.isEmpty()) {
        entry = KQProfileLibrary::findProfile(profile, profileLocations(), error);
        if (!entry)
            return false;
    }
    m_session = std::make_unique<KQSessionKeeper>(*m_window, sessionPath());
    // A bare `ovelin` passes true unless ForgetSessionPhotos is set; `ovelin a.jpg` passes false,
    // so the old photos do not mix with the new ones.
    m_session->restore(
        inputs.isEmpty() && !KQSettings::shared().boolValue(KQSettingKeys::ForgetSessionPhotos));
    // Keeping starts after the restore, so that the saved session is read before a new one can
    // replace it.
    m_session->startKeeping();
    KQImportController *import = m_window->importController();
    // With nothing to import there is no importFinished to wait for, so the profile is applied
    // right here.
    if (inputs.isEmpty() || !import) {
        if (entry)
            applyProfile(*entry);
        return true;
    }
    // The profile waits for the photos: each gets its entries from it.
    if (entry) {
        // Connected before importPaths so that even an import that ends at once is noticed. The
        // single shot keeps later imports from applying this profile again, and the entry is
        // copied because the local one is gone by then.
        connect(
            import, &KQImportController::importFinished, this,
            [this, entry = *entry] { applyProfile(entry); }, Qt::SingleShotConnection);
    }
    // Paths of the command line are relative to the working folder.
    QStringList paths;
    // Started in /home/me, "trip/a.jpg" becomes "/home/me/trip/a.jpg"; a path that is absolute
    // already keeps its place.
    for (const QString &input : inputs)
        paths << QFileInfo(input).absoluteFilePath();
    import->importPaths(paths);
    // True means that the import was started, not that its photos could be read.
    return true;
}

void KQAppDelegate::answer(KQApplicationService *service)
{
    // The window is the context object, so the connection ends with it and the captured raw
    // pointer is not used afterwards. The window must have been built before this call.
    connect(service, &KQApplicationService::activated, m_window.get(), [window = m_window.get()] {
        window->show();
        window->raise();
        window->activateWindow();
    });
    connect(service, &KQApplicationService::openRequested, this,
        [this](const QStringList &photos, const QString &profile) {
            QString reason;
            // The instance that forwarded the profile found it; one removed
            // since is told on this editor's terminal.
            if (!openPhotos(photos, profile, &reason))
                std::fprintf(stderr, "ovelin: %s\n", reason.toLocal8Bit().constData());
        });
}

void KQAppDelegate::applyProfile(const KQProfileEntry &entry)
{
    m_window->applyProfileEntry(entry);
}

void KQAppDelegate::openLink(const QString &key)
{
    const std::optional<QUrl> url = m_information.link(key);
    // The opener runs only with a URL that link() accepted; no URL and a false from the opener
    // both end in the alert.
    if (url && m_openLink(*url))
        return;
    KQAlert::run(m_window.get(),
        {.message = KQLocalized::text("FailedOpenURL"),
            .informativeText = {},
            .buttons = {KQLocalized::text("OK")},
            .style = KQAlertRequest::Style::Information});
}

namespace {

// Stores the state the item already has: a checkable QAction changes its check mark before it
// emits triggered, so isChecked() is the new value.
void flip(QAction *item, const KQSetting &setting)
{
    KQSettings::shared().setValue(setting, item->isChecked());
}

} // namespace

void KQAppDelegate::autoSnapAction()
{
    flip(m_window->menus().autoSnap, KQSettingKeys::WatermarkAutoSnap);
}

void KQAppDelegate::autoSnapToPhotoAction()
{
    flip(m_window->menus().autoSnapToPhoto, KQSettingKeys::WatermarkAutoSnapToPhoto);
}

void KQAppDelegate::autoSnapToObjectsAction()
{
    flip(m_window->menus().autoSnapToObjects, KQSettingKeys::WatermarkAutoSnapToObjects);
}

void KQAppDelegate::auxiliaryLine()
{
    QAction *item = m_window->menus().auxiliaryLine;
    const QString show = KQLocalized::text("Show Auxiliary Line"),
                  hide = KQLocalized::text("Hide Auxiliary Line");
    // A title that is neither of the two tells no state, so nothing is changed.
    if (item->text() != show && item->text() != hide)
        return;
    // The title "Show" means the line is hidden now: the click stores true and turns the title to
    // "Hide". From "Hide" it stores false.
    const bool shows = item->text() == show;
    item->setText(shows ? hide : show);
    KQSettings::shared().setValue(KQSettingKeys::WatermarkAuxiliaryLine, shows);
}

void KQAppDelegate::showAbout()
{
    // Name and version go in through one arg() call, so a "%2" inside the name would not be taken
    // for a placeholder.
    QMessageBox::about(m_window.get(), tr("About %1").arg(m_information.name()),
        tr("<b>%1</b> %2<br>Watermarks for batches of photos.")
            .arg(m_information.name(), QCoreApplication::applicationVersion()));
}
