/*
 * Checks the Open Recent submenu of a real editor window against the desktop's recent-files list.
 * The test deletes that list, imports one photo and adds a second entry directly, reading the menu
 * after each step. It then triggers the top entry and expects that photo to join the batch. The
 * list and the shared editor state are reset at the end.
 */
#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "import/ui/KQImportController.h"
#include "platform/KQRecentFiles.h"
#include "tests/editor/EditorTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList titlesOf(QMenu *menu)
{
    // The menu is never popped up here, so the signal is emitted by hand before the entries are
    // read.
    emit menu->aboutToShow();
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles << action->text() + (action->isEnabled() ? "" : " (disabled)");
    return titles;
}

// Waits (20 s at most) until the batch holds count photos.
bool waitForPhotos(qint64 count)
{
    const QDeadlineTimer deadline(20000);
    while (KQDataManager::dataManager().photoCount() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Equality, not "at least": if 3 photos arrive while 2 are awaited, the loop ends at once and
    // the result is false.
    return KQDataManager::dataManager().photoCount() == count;
}

} // namespace

TEST(OpenRecent, listsWhatThisEditorOpenedNewestFirstAndOpensItAgain)
{
    QFile::remove(KQRecentFiles::desktopListPath());
    QTemporaryDir folder;
    auto window = EditorTestSupport::openWindowWithPhoto(folder.path(), {640, 480});
    ASSERT_TRUE(window);
    QMenu *menu = window->menus().openRecent;
    EXPECT_EQ(titlesOf(menu), QStringList {"No Recent Photos (disabled)"});

    const QString opened = EditorTestSupport::writePhoto(folder.path(), "opened.jpg", {480, 640});
    window->importController()->importPaths({opened});
    ASSERT_TRUE(waitForPhotos(2));
    EXPECT_EQ(titlesOf(menu), QStringList {"opened.jpg"});

    // Opened in an earlier session, and used after opened.jpg.
    const QString earlier = EditorTestSupport::writePhoto(folder.path(), "earlier.jpg", {480, 640});
    ASSERT_TRUE(KQRecentFiles().add({earlier}, KQImportController::recentFilesApplication, "'ovelin %u'"));
    ASSERT_EQ(titlesOf(menu), (QStringList {"earlier.jpg", "opened.jpg"}));
    menu->actions().first()->trigger();
    EXPECT_TRUE(waitForPhotos(3));
    EXPECT_TRUE(KQDataManager::dataManager().isHasItem(earlier));
    QFile::remove(KQRecentFiles::desktopListPath());
    EditorTestSupport::resetSharedState();
}
