/*
 * Carries the watermarks and photo list from one run to the next. On restoring, the watermarks go
 * in at once, while the photos pass through the import controller and get their adjustments when
 * it has finished. Once keeping has started, the signals of changes restart one timer, and its
 * timeout writes the whole current state, not a difference. Quitting writes as well, and
 * destruction does so if a write is still waiting.
 */
#include "app/KQSessionKeeper.h"

#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "editor/KQEditController.h"
#include "editor/KQPreview.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/strip/KQPhotoStrip.h"
#include "import/ui/KQImportController.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/ui/KQAlert.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTimer>

#include <cstdio>

namespace {

// The photos' identities (a frame's names it below its file), in list order.
QStringList photoPaths()
{
    // The lock is held until the paths are copied, so the list cannot change under the loop for
    // code that takes the same lock.
    KQDataManager &data = KQDataManager::dataManager();
    QMutexLocker lock(&data.itemsLock());
    QStringList paths;
    for (const KQImageBrowserItemPtr &item : data.items())
        paths << item->path;
    return paths;
}

// The files to import for them: each once, in order, those still there.
QStringList filesOf(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        // A frame's path names the frame below its file.
        QString file = path;
        // Cuts one trailing part at a time until a file is found. With a file "/a/b.tif", the path
        // "/a/b.tif/3" is cut once, and its frames 3 and 4 give one entry. For a vanished
        // "/a/x.jpg" the steps are "/a" and then an empty path, which is no file, so it is
        // dropped.
        while (!file.isEmpty() && !QFileInfo(file).isFile() && file.contains(QLatin1Char('/')))
            file.truncate(file.lastIndexOf(QLatin1Char('/')));
        if (QFileInfo(file).isFile() && !files.contains(file))
            files << file;
    }
    return files;
}

} // namespace

KQSessionKeeper::KQSessionKeeper(KQMainWindowController &window, QString path, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_path(std::move(path))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(quietMilliseconds);
    connect(m_timer, &QTimer::timeout, this, [this] { save(); });
}

KQSessionKeeper::~KQSessionKeeper()
{
    // This still reads the window's editor, which therefore has to exist here.
    if (isSavePending())
        save();
}

void KQSessionKeeper::restore(bool reopenPhotos)
{
    const KQProfileLocations locations = KQAppDelegate::profileLocations();
    KQProfileDecodingContext context {.layout = m_window.editController()->layout().context(),
        .userDataFolder = locations.userDataFolder,
        .resourceFolder = locations.resourceFolder,
        .packageFolder = {},
        .tokenContext = {}};
    const KQSessionRead read = KQEditorSession::readFile(m_path, context);
    // Returning here leaves the overlay manager untouched. The alert is opened with an empty
    // callback, as no answer is needed.
    if (!read.reason.isEmpty()) {
        KQAlert::open(&m_window,
            {.message = KQLocalized::text("SessionDamaged"),
                .informativeText
                = KQLocalized::text("SessionDamagedTip")
                      .arg(read.reason, QFileInfo(m_path).fileName() + QStringLiteral(".bad")),
                .buttons = {KQLocalized::text("OK")}},
            [](int) {});
        return;
    }
    if (read.contents.overlays.isEmpty() && read.contents.photoPaths.isEmpty())
        return;
    KQOverlayManager &overlays = KQOverlayManager::overlayManager();
    overlays.removeAllOverlay();
    // Going from last to first and inserting at 0 keeps the stored order: for A, B, C the inserts
    // are C, B, A, and the list ends as A, B, C.
    for (qsizetype k = read.contents.overlays.size() - 1; k >= 0; --k)
        overlays.insertOverlay(read.contents.overlays.at(k), 0);
    KQOverlaysChange::everything().post();

    const QStringList files = reopenPhotos ? filesOf(read.contents.photoPaths) : QStringList();
    KQImportController *import = m_window.importController();
    if (files.isEmpty() || !import)
        return;
    // Connected before the import starts, so its end cannot be missed, and for one time only, so
    // later imports do not apply the old adjustments again. The contents are copied because read
    // is gone by then. The adjustments are applied against the paths present after the import;
    // badges and preview are refreshed afterwards to show them.
    connect(
        import, &KQImportController::importFinished, this,
        [this, contents = read.contents] {
            KQEditorSession::applyAdjustments(contents, photoPaths());
            m_window.photoStrip()->updateBadges();
            m_window.preview()->showFrameAtIndex(m_window.photoStrip()->selectedIndex());
        },
        Qt::SingleShotConnection);
    import->importPaths(files);
}

void KQSessionKeeper::startKeeping()
{
    // A second call does nothing; otherwise the signals would be connected twice.
    if (std::exchange(m_isKeeping, true))
        return;
    connect(&m_window.editController()->history().undoStack(), &QUndoStack::indexChanged, this,
        &KQSessionKeeper::scheduleSave);
    if (KQImportController *import = m_window.importController()) {
        connect(import, &KQImportController::importFinished, this, &KQSessionKeeper::scheduleSave);
        connect(import, &KQImportController::photoCountChanged, this, &KQSessionKeeper::scheduleSave);
    }
    connect(m_window.photoStrip(), &KQPhotoStrip::photoMoved, this, &KQSessionKeeper::scheduleSave);
    KQNotificationCenter::defaultCenter().addObserver(
        KQNotification::OverlaysChanged, this, [this](const QVariant &) { scheduleSave(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { save(); });
}

bool KQSessionKeeper::isSavePending() const
{
    return m_timer->isActive();
}

void KQSessionKeeper::scheduleSave()
{
    // Starting a running timer begins its interval anew: changes at 0, 0.4 and 0.9 seconds lead to
    // one write at 1.9 seconds.
    m_timer->start();
}

bool KQSessionKeeper::save(QString *error)
{
    // A direct save also covers a waiting one, so the timer is stopped. It is not started again on
    // failure; the next change does that.
    m_timer->stop();
    QString reason;
    const bool saved = KQEditorSession::writeFile(m_path, KQOverlayManager::overlayManager().overlays(),
        photoPaths(), m_window.editController()->layout().context(), &reason);
    if (!saved)
        std::fprintf(stderr, "ovelin: the session could not be kept: %s\n", reason.toLocal8Bit().constData());
    if (error)
        *error = reason;
    return saved;
}
