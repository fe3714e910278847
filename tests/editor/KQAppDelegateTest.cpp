/*
 * Starts the app delegate as the program does and checks what follows from it: first-start
 * settings, View menu items, Help menu links and applying a profile. Most tests build a delegate
 * from given or empty metainfo, let it finish launching and then act through its menus or methods.
 * Alerts and link opening are replaced by callbacks, so nothing waits for a user or leaves the
 * process. Settings, watermarks and undo history are shared by the whole process, so tests set or
 * clear what they rely on.
 */
#include "app/KQAppDelegate.h"

#include "EditorTestSupport.h"
#include "app/KQMainWindowController.h"
#include "core/KQOverlayManager.h"
#include "editor/operations/KQEditHistory.h"
#include "platform/KQSettingKeys.h"
#include "platform/ui/KQAlert.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The message of the alert run() shows, answered at once; empty when none is shown.
QString alertShownBy(const std::function<void()> &run, QString *informative = nullptr)
{
    QString message;
    KQAlert::setPresenter([&](QWidget *, const KQAlertRequest &request) {
        message = request.message;
        if (informative)
            *informative = request.informativeText;
        // Answers for the user at once, so run() does not wait on a dialog.
        return 0;
    });
    run();
    // The presenter refers to this function's locals, so it must be taken out before they go. When
    // no alert was shown, informative keeps the value the caller had in it.
    KQAlert::setPresenter({});
    return message;
}

KQAppInformation informationWithLinks(const QTemporaryDir &folder, const QString &urls)
{
    const QString path = folder.filePath("metainfo.xml");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version=\"1.0\"?><component type=\"desktop-application\">"
                              "<id>org.ovelin.Ovelin</id><name>Ovelin</name>%1"
                              "<developer id=\"x\"><name>Someone Else</name></developer></component>")
                   .arg(urls)
                   .toUtf8());
    // Closing flushes the buffered text; the file is read by its path on the next line.
    file.close();
    return KQAppInformation::fromFiles(path, {});
}

// Cleans up on both sides of a test: before, so that launching finds no session to restore, and
// after, so that later tests in the process see no leftovers. GoogleTest builds a new fixture for
// each test, so the folder is new each time too.
class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EditorTestSupport::resetSharedState();
        EditorTestSupport::forgetSession();
    }
    void TearDown() override
    {
        EditorTestSupport::resetSharedState();
        EditorTestSupport::forgetSession();
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(AppDelegateTest, firstStartWritesTheSettingsAndTheViewMenuFollowsThem)
{
    KQSettings &settings = KQSettings::shared();
    settings.setValue(KQSettingKeys::ByWidth, 0); // as on a first start
    // Set to the opposite of what is expected below, so that the check shows launching wrote it.
    settings.setValue(KQSettingKeys::BatchControlOverlay, false);
    KQAppDelegate delegate(KQAppInformation::fromFiles({}, {}));
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(settings.intValue(KQSettingKeys::ByWidth), 2400);
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::BatchControlOverlay));
    const KQMainMenus &menus = delegate.window()->menus();
    EXPECT_TRUE(menus.autoSnap->isChecked());
    EXPECT_TRUE(menus.autoSnapToPhoto->isChecked());
    EXPECT_FALSE(menus.autoSnapToObjects->isChecked());
    EXPECT_EQ(menus.auxiliaryLine->text(), "Hide Auxiliary Line");

    menus.autoSnapToObjects->trigger();
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::WatermarkAutoSnapToObjects));
    // The item's text names what choosing it will do, so it reads "Show" once the line is off.
    menus.auxiliaryLine->trigger();
    EXPECT_EQ(menus.auxiliaryLine->text(), "Show Auxiliary Line");
    EXPECT_FALSE(settings.boolValue(KQSettingKeys::WatermarkAuxiliaryLine));
}

TEST_F(AppDelegateTest, withTheAuxiliaryLineOffTheMenuOffersToShowItAndOneChoiceTurnsItOn)
{
    KQSettings::shared().setValue(KQSettingKeys::ByWidth, 2400); // not a first start: the key is kept
    KQSettings::shared().setValue(KQSettingKeys::WatermarkAuxiliaryLine, false);
    KQAppDelegate delegate(KQAppInformation::fromFiles({}, {}));
    delegate.applicationDidFinishLaunching();
    QAction *item = delegate.window()->menus().auxiliaryLine;
    EXPECT_EQ(item->text(), "Show Auxiliary Line");
    item->trigger();
    EXPECT_EQ(item->text(), "Hide Auxiliary Line");
    EXPECT_TRUE(KQSettings::shared().boolValue(KQSettingKeys::WatermarkAuxiliaryLine));
}

TEST_F(AppDelegateTest, linksComeFromTheMetainfoAndAFailedOneSaysSo)
{
    // Covers one good link, one malformed and one that is good but later refused by the opener. No
    // entry is given for AppStoreURL, which makes it the missing one.
    KQAppDelegate delegate(informationWithLinks(folder,
        "<url type=\"homepage\">https://ovelin.example.org/</url>"
        "<url type=\"help\">not a link</url>"
        "<url type=\"contact\">https://ovelin.example.org/f</url>"));
    delegate.applicationDidFinishLaunching();
    QList<QUrl> opened;
    bool canOpen = true;
    // Captures by reference, so setting canOpen to false further down changes the answer of the
    // opener already installed.
    delegate.setLinkOpener([&](const QUrl &url) {
        opened << url;
        return canOpen;
    });
    EXPECT_EQ(alertShownBy([&] { delegate.openLink("HomePageURL"); }), QString());
    EXPECT_EQ(opened, QList<QUrl> {QUrl("https://ovelin.example.org/")});
    const QString failed = "The link could not be opened.";
    // The alert names the link it is about.
    QString which;
    EXPECT_EQ(alertShownBy([&] { delegate.openLink("SupportURL"); }, &which), failed); // malformed
    EXPECT_TRUE(which.contains("SupportURL")) << which.toStdString();
    EXPECT_EQ(alertShownBy([&] { delegate.openLink("AppStoreURL"); }), failed); // missing
    canOpen = false;
    EXPECT_EQ(alertShownBy([&] { delegate.openLink("FeedbackURL"); }, &which), failed); // no handler
    // Here the link itself is well formed, so the alert is expected to show its address; for the
    // malformed one above it shows the key.
    EXPECT_TRUE(which.contains("://")) << which.toStdString();
    // Only the home page and the feedback link reached the opener; the malformed and the missing
    // one were stopped before it.
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(AppDelegateTest, anUnknownProfileIsRefusedWithTheLibrarysReason)
{
    KQAppDelegate delegate(KQAppInformation::fromFiles({}, {}));
    delegate.applicationDidFinishLaunching();
    QString error;
    // With no photos to open, the profile's name is the only thing that can be refused.
    EXPECT_FALSE(delegate.openPhotos({}, "No Such Profile Anywhere", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(KQAppInformation, theShippedMetainfoHoldsEveryLinkOfTheHelpMenu)
{
    const KQAppInformation information = KQAppInformation::installed();
    EXPECT_EQ(information.name(), "Ovelin");
    for (const char *key : {"HomePageURL", "SupportURL", "FeedbackURL", "AppStoreURL"}) {
        SCOPED_TRACE(key);
        const std::optional<QUrl> url = information.link(key);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->scheme(), "https");
    }
    // Checked apart from the loop because help is a local file, not an https address. The
    // assertion stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(information.link("HelpURL"));
    EXPECT_TRUE(information.link("HelpURL")->isLocalFile());
}

TEST_F(AppDelegateTest, aProfileAppliedIsOneUndoStep)
{
    KQAppDelegate delegate(KQAppInformation::fromFiles({}, {}));
    delegate.applicationDidFinishLaunching();
    KQEditHistory &history = KQEditHistory::editHistory();
    // Starts from an empty history, so that the single undo below can only take back the profile.
    history.clear();
    QString error;
    ASSERT_TRUE(delegate.openPhotos({}, "Classic Copyright", &error)) << error.toStdString();
    KQOverlayManager &list = KQOverlayManager::overlayManager();
    // Without watermarks from the profile, the count of 0 after the undo would prove nothing.
    ASSERT_GT(list.overlayCount(), 0);
    // Taken before the undo empties the list, to compare with what redo brings back.
    const QList<KQOverlayPtr> applied = list.overlays();
    EXPECT_EQ(history.undoStack().undoText(), "Apply Profile");
    history.undo();
    EXPECT_EQ(list.overlayCount(), 0);
    history.redo();
    EXPECT_EQ(list.overlays(), applied);
    // The fixture's clean-up does not touch the history, so the step is dropped here.
    history.clear();
}
