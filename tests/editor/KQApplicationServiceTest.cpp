#include "app/KQApplicationService.h"

#include "EditorTestSupport.h"
#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <future>
#include <gtest/gtest.h>

// These run on a private session bus (dbus-run-session, see CMakeLists.txt).
namespace {

class ApplicationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        EditorTestSupport::resetSharedState();
    }
    void TearDown() override { EditorTestSupport::resetSharedState(); }
    QTemporaryDir folder;
};

// Spins the event loop until done() or 20 s have passed.
bool waitFor(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

TEST_F(ApplicationServiceTest, aSecondStartHandsItsPhotosToTheEditorThatOwnsTheName)
{
    KQAppDelegate delegate(KQAppInformation::fromFiles({}, {}));
    delegate.applicationDidFinishLaunching();
    KQApplicationService service;
    ASSERT_EQ(
        service.registerOn(QDBusConnection::sessionBus()), KQApplicationService::Registration::Registered);
    delegate.answer(&service);

    // The second start has a connection of its own, and finds the name taken.
    const QDBusConnection second
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second start"));
    KQApplicationService other;
    EXPECT_EQ(other.registerOn(second), KQApplicationService::Registration::Taken);

    const QStringList photos {EditorTestSupport::writePhoto(folder.path(), "first.jpg", {640, 480}),
        EditorTestSupport::writePhoto(folder.path(), "second.jpg", {480, 640})};
    // It waits for the answer, so it calls from a thread of its own.
    std::future<bool> forwarded = std::async(std::launch::async, [&] {
        QString error;
        return KQApplicationService::forward(second, photos, {}, &error);
    });
    ASSERT_TRUE(
        waitFor([&] { return forwarded.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(forwarded.get());
    EXPECT_TRUE(waitFor([] { return KQDataManager::dataManager().photoCount() == 2; }))
        << "photos in the editor: " << KQDataManager::dataManager().photoCount();
    for (const QString &photo : photos)
        EXPECT_TRUE(KQDataManager::dataManager().isHasItem(photo)) << photo.toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("second start"));
}
