// The session kept across restarts: each start is a new delegate and window
// over the same settings folder, the process-wide lists emptied in between
// as a new process would find them.

#include "EditorTestSupport.h"
#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "app/KQSessionKeeper.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "editor/KQEditController.h"
#include "editor/KQPreview.h"
#include "editor/operations/KQEditHistory.h"
#include "import/ui/KQImportController.h"
#include "pictures/KQImage.h"
#include "platform/KQSettingKeys.h"
#include "platform/ui/KQAlert.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Each start() and quit() pair stands for one run of the program. The folder and the recorded
// alerts outlive the runs, so a test that counts the alerts of a single run has to clear them in
// between.
class Session : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A session file left by an earlier test would be restored by the first start, so it is
        // removed along with the shared lists, and photos are set to be kept.
        resetSharedState();
        forgetSession();
        KQEditHistory::editHistory().clear();
        KQSettings::shared().setValue(KQSettingKeys::ForgetSessionPhotos, false);
        KQAlert::setPresenter([this](QWidget *, const KQAlertRequest &request) {
            alerts << request.message + " | " + request.informativeText;
            return 0;
        });
    }
    void TearDown() override
    {
        // Destroying the delegate writes the session, so it comes first and forgetSession() last.
        // In the other order the file would be left for the next test. The presenter stays until
        // the delegate is gone, as an alert may still need an answer.
        delegate.reset();
        KQAlert::setPresenter({});
        KQSettings::shared().setValue(KQSettingKeys::ForgetSessionPhotos, false);
        KQEditHistory::editHistory().clear();
        resetSharedState();
        forgetSession();
    }

    // A start of the editor with photos given on its command line (none: the session's).
    void start(const QStringList &photos = {})
    {
        // An empty list makes openPhotos() bring back the session. The import goes on in the event
        // loop after that call returns, so the helper waits until it has ended. A failed check
        // here ends start() but not the test that called it.
        delegate = std::make_unique<KQAppDelegate>(KQAppInformation::fromFiles({}, {}));
        delegate->applicationDidFinishLaunching();
        window()->resize(1200, 800);
        window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        QString error;
        ASSERT_TRUE(delegate->openPhotos(photos, {}, &error)) << error.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window()->importController()->isImporting(); }, 10000));
        QTest::qWait(50); // the import's end reaches its observers
    }
    // The program quits: the session is written, the lists are gone.
    void quit()
    {
        // The delegate has to go while the lists are still filled, because the session is written
        // from them. The session file stays, unlike in TearDown, so that the next start can find
        // it.
        delegate.reset();
        KQEditHistory::editHistory().clear();
        resetSharedState();
    }
    KQMainWindowController *window() const { return delegate->window(); }
    QAction *toolbarItem(const QString &title) const
    {
        for (QAction *action : window()->findChild<QToolBar *>()->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }
    // Moves in twenty small steps between press and release, as a hand would: an offset of (60,
    // 40) becomes steps of (3, 2). The points are in the coordinates of the preview.
    void drag(QPointF from, QPointF to)
    {
        QWidget *canvas = window()->preview();
        QTest::mouseMove(canvas, from.toPoint());
        QTest::mousePress(canvas, Qt::LeftButton, {}, from.toPoint());
        for (int i = 1; i <= 20; ++i)
            QTest::mouseMove(canvas, (from + (to - from) * i / 20).toPoint());
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to.toPoint());
    }

    QTemporaryDir folder;
    std::unique_ptr<KQAppDelegate> delegate;
    QStringList alerts;
};

} // namespace

TEST_F(Session, theLayoutItsAdjustmentsAndThePhotosComeBackAfterARestart)
{
    const QString a = writePhoto(folder.path(), "a.jpg", {800, 600});
    const QString b = writePhoto(folder.path(), "b.jpg", {600, 800});
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    const QString logoPath = folder.filePath("logo.png");
    ASSERT_TRUE(logo.save(logoPath));

    start({a, b});
    ASSERT_EQ(KQDataManager::dataManager().photoCount(), 2);
    window()->editController()->addSticker(logoPath, true);
    ASSERT_EQ(KQOverlayManager::overlayManager().overlayCount(), 1);
    const KQOverlayPtr mark = KQOverlayManager::overlayManager().overlayAtIndex(0);
    // A copy taken before the drag, to show later that moving the mark on one photo left the
    // shared position alone.
    const KQLayoutEntry shared = mark->baseEntry();
    // Moved on the first photo alone.
    window()->preview()->showFrameAtIndex(0);
    // Switches the scope before the drag, so that the move is stored for the first photo and not
    // in the shared entry.
    toolbarItem("This Photo")->trigger();
    const QPointF centre = mark->frame().center();
    drag(centre, centre + QPointF(60, 40));
    ASSERT_TRUE(mark->isAdjustedOnPhoto(0));
    const KQLayoutEntry adjusted = mark->entryOfPhoto(0);
    // The change is waiting to be saved and not yet written, so the quit below also shows that a
    // pending save is not lost.
    EXPECT_TRUE(delegate->sessionKeeper()->isSavePending());
    quit();
    ASSERT_TRUE(QFile::exists(KQAppDelegate::sessionPath()));

    // No photos are given, so whatever is found from here on came out of the session file.
    start();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    ASSERT_EQ(KQDataManager::dataManager().photoCount(), 2);
    ASSERT_EQ(KQOverlayManager::overlayManager().overlayCount(), 1);
    const KQOverlayPtr back = KQOverlayManager::overlayManager().overlayAtIndex(0);
    // The cast is not checked at run time. It relies on the one overlay being the picture that
    // addSticker() made.
    EXPECT_EQ(static_cast<const KQImage *>(back.get())->imagePath(), logoPath);
    // Compares ratios and not pixels, and for exact equality, so saving and reading back must not
    // change them.
    EXPECT_EQ(back->baseEntry().ratioOfFrameByAlignment, shared.ratioOfFrameByAlignment);
    EXPECT_EQ(back->entryOfPhoto(0).ratioOfFrameByAlignment, adjusted.ratioOfFrameByAlignment);
    EXPECT_TRUE(back->isAdjustedOnPhoto(0));
    EXPECT_FALSE(back->isAdjustedOnPhoto(1));

    // Photos given on the command line take the place of the session's.
    quit();
    // The photo count falls from two to one while the mark stays: the command line replaces the
    // photos but not the layout.
    start({b});
    EXPECT_EQ(KQDataManager::dataManager().photoCount(), 1);
    EXPECT_EQ(KQOverlayManager::overlayManager().overlayCount(), 1);
}

TEST_F(Session, photosThatWentAndThePreferenceLeaveThePhotosOut)
{
    const QString a = writePhoto(folder.path(), "a.jpg", {800, 600});
    const QString b = writePhoto(folder.path(), "b.jpg", {800, 600});
    start({a, b});
    window()->editController()->addSticker(
        QStringLiteral(OVELIN_RESOURCES_DIR "/Stickers/copyright-badge-dark.png"), false);
    quit();

    // Removed between two runs, so the session still names the file. The start has to leave it
    // out, keep the other photo and keep the sticker.
    QFile::remove(a);
    start();
    EXPECT_EQ(KQDataManager::dataManager().photoCount(), 1);
    EXPECT_EQ(KQOverlayManager::overlayManager().overlayCount(), 1);
    quit();

    // Set after the run has ended, so it is the start that has to obey it: no photos, but the
    // layout as before.
    KQSettings::shared().setValue(KQSettingKeys::ForgetSessionPhotos, true);
    start();
    EXPECT_EQ(KQDataManager::dataManager().photoCount(), 0);
    EXPECT_EQ(KQOverlayManager::overlayManager().overlayCount(), 1);
}

TEST_F(Session, aDamagedSessionIsKeptAsideAndTheEditorStartsCleanSayingSoOnce)
{
    const QString path = KQAppDelegate::sessionPath();
    // The first text is well-formed JSON with a layout that cannot be read back, the second is not
    // JSON at all. Its length is given because the text has a zero byte inside, where a plain C
    // string would end.
    for (const QByteArray &damage : {QByteArray("{\"version\": 1, \"layout\": \"bm90IGFuIGFyY2hpdmU=\"}"),
             QByteArray("\x89garbage\x00\xff", 11)}) {
        SCOPED_TRACE(damage.toStdString());
        // Removes the copy from the previous round, so that the one compared below was made in
        // this round.
        QFile::remove(path + ".bad");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damage);
        file.close();

        start();
        QTest::qWait(50); // the alert is answered from the event loop
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts.first().contains("session.json.bad")) << alerts.first().toStdString();
        EXPECT_EQ(KQOverlayManager::overlayManager().overlayCount(), 0);
        QFile aside(path + ".bad");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        // The damaged file has to be kept byte for byte, not rewritten or cut.
        EXPECT_EQ(aside.readAll(), damage);
        quit();
        // Cleared after the quit, so that the list shows the alerts of the next start alone.
        alerts.clear();

        // The next start finds no damaged file and says nothing.
        start();
        // Gives a late alert the same time to appear as above. Without the wait an empty list
        // would prove little.
        QTest::qWait(50);
        EXPECT_TRUE(alerts.isEmpty());
        quit();
    }
}
