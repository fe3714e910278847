/*
 * Checks when the end of a batch run is told on the desktop: the run must outlast a delay and end
 * while its window is not active. The fixture claims the notification service's name on the
 * session bus through a connection of its own, so what the run controller sends arrives in the
 * stub's list. A fake engine stands in for the drawing, which leaves the delay and the active
 * window as the things the tests vary. The last test asks the bare decision function, without bus
 * or window.
 */
#include "batch/ui/KQRunNotification.h"

#include "../EditorTestSupport.h"
#include "app/KQMainWindowController.h"
#include "batch/ui/KQBatchRunController.h"
#include "batch/ui/KQBatchSummaryReport.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

// These run on a private session bus (dbus-run-session, see CMakeLists.txt).
namespace {

// A notification server that keeps what it is asked to show.
class StubNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList shown; // "summary | body", in order

public slots:
    // The parameter types make up the D-Bus signature susssasa{sv}i, and an exported slot is
    // matched by name and types, so a changed type would leave the call without a receiver. The
    // list's size after the append serves as the id: the first one is 1, since the protocol does
    // not allow 0.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
        const QStringList &, const QVariantMap &, int)
    {
        shown << summary + " | " + body;
        return uint(shown.size());
    }
};

class RunNotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        EditorTestSupport::resetSharedState();
        KQSettings::shared().setValue(KQSettingKeys::ShowSaveInfo, false);
        ASSERT_TRUE(server.isConnected());
        // The object goes on the connection before the name is claimed, so a caller that finds the
        // service also finds its object.
        ASSERT_TRUE(server.registerObject(
            QStringLiteral("/org/freedesktop/Notifications"), &stub, QDBusConnection::ExportAllSlots));
        // Fails when another process already owns the name, as a desktop's own notification daemon
        // would on an ordinary session bus.
        ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void TearDown() override
    {
        server.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        EditorTestSupport::resetSharedState();
    }

    // Runs a fake engine that writes nothing but says it wrote photoCount photos.
    void runIn(KQMainWindowController &window, qint64 notificationDelay)
    {
        KQBatchRunController *run = window.batchRun();
        run->setNotificationDelay(notificationDelay);
        run->setEngine([](KQBatchJob, KQBatchQuestions &, KQBatchProgress *, KQBatchControl *) {
            KQBatchSummary summary {.end = KQBatchSummary::End::Completed, .photoCount = 2};
            summary.results << KQBatchPhotoResult {.outputPath = "/out/a.jpg",
                .outcome = KQBatchPhotoResult::Outcome::Written}
                            << KQBatchPhotoResult {.outputPath = "/out/b.jpg",
                                   .outcome = KQBatchPhotoResult::Outcome::SkippedExisting};
            // Keeps the run going longer than the 20 ms delay of the first run below, yet far
            // shorter than the 60000 ms of the second.
            QThread::msleep(50);
            return summary;
        });
        run->start(QDir::tempPath());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !run->isRunning(); }));
    }

    QDBusConnection server
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification server"));
    StubNotifications stub;
};

} // namespace

TEST_F(RunNotificationTest, aLongRunThatEndsBehindAnotherWindowIsToldOfOnTheDesktop)
{
    KQMainWindowController window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The user goes to another window while the run goes on.
    QWidget elsewhere;
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isActiveWindow(); }));

    runIn(window, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stub.shown.isEmpty(); }, 5000)) << "no notification came";
    const KQBatchSummaryReport report = KQBatchSummaryReport::of(window.batchRun()->lastSummary());
    EXPECT_EQ(stub.shown, QStringList {report.title + " | " + report.counts});
    EXPECT_TRUE(report.counts.contains("skipped: 1")) << report.counts.toStdString();

    // A run shorter than the delay ends under the user's eyes: nothing is sent.
    stub.shown.clear();
    runIn(window, 60000);
    // That nothing comes cannot be waited for, so the event loop gets 300 ms in which a late call
    // would still show up.
    QTest::qWait(300);
    EXPECT_TRUE(stub.shown.isEmpty());
}

TEST(RunNotification, isSentOnlyForALongRunEndingWhileTheWindowIsNotActive)
{
    // The comparison is strict: 10001 ms against a delay of 10000 is worth sending, exactly 10000
    // is not.
    EXPECT_TRUE(KQRunNotification::isWorthSending(10001, 10000, false));
    EXPECT_FALSE(KQRunNotification::isWorthSending(10000, 10000, false));
    EXPECT_FALSE(KQRunNotification::isWorthSending(60000, 10000, true));
}

#include "KQRunNotificationTest.moc"
