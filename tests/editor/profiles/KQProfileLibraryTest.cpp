/*
 * Drives the profile library window and the main window's way of applying a profile, and checks
 * the profile folder, the overlays and the settings afterwards. Library tests save profiles to a
 * temporary folder and then act through the list, the grids and the badges. Alerts go to an
 * installed presenter that answers at once, so no test waits for a user. Settings and the overlay
 * manager are shared by the process, which is why the fixtures set them before each test.
 */
#include "app/KQMainWindowController.h"
#include "core/KQOverlayManager.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/ui/KQAlert.h"
#include "profiles/ui/KQProfileImageBrowserView.h"
#include "profiles/ui/KQProfileWindowController.h"
#include "profiles/ui/KQRenameProfileWindowController.h"
#include "tests/editor/EditorTestSupport.h"
#include "text/KQText.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers every alert at once with answer, ticking its box when tick is set,
// and records the messages.
struct AnsweredAlerts
{
    // Index of the button to press: in the questions asked here, 0 goes ahead and 1 cancels.
    int answer = 0;
    bool tick = false;
    QStringList messages;
    QStringList checkBoxes;

    AnsweredAlerts()
    {
        // The presenter keeps a pointer to this object, so the object has to stay where it is
        // until its destructor removes the presenter.
        KQAlert::setPresenter([this](QWidget *, const KQAlertRequest &request) {
            messages << request.message;
            checkBoxes << request.checkBoxText;
            // Null when the alert has no check box.
            if (request.checkBoxTicked)
                *request.checkBoxTicked = tick;
            return answer;
        });
    }
    ~AnsweredAlerts() { KQAlert::setPresenter({}); }
};

class ProfileLibraryTest : public ::testing::Test
{
protected:
    // Declared before locations, whose initialiser reads its path; the folder and the profiles in
    // it are deleted with the test.
    QTemporaryDir data;
    KQProfileLocations locations {.userDataFolder = data.path(), .resourceFolder = OVELIN_RESOURCES_DIR};

    void SetUp() override
    {
        // A test that ticks a box turns its question off for the whole process, so both are turned
        // on again here.
        KQSettings::shared().setValue(KQSettingKeys::ShowApplyProfileTip, true);
        KQSettings::shared().setValue(KQSettingKeys::ShowRemoveProfileTip, true);
    }

    void saveUserProfile(const QString &name)
    {
        // A failed assertion in a helper ends only the helper; the calling test is marked failed
        // but runs on.
        ASSERT_TRUE(KQProfilePackage::saveProfile({.name = name}, locations).isSaved());
    }

    // The titles of every grid's cells, section by section.
    static QList<QStringList> titles(const KQProfileWindowController &library)
    {
        QList<QStringList> sections;
        for (const KQProfileImageBrowserView *grid : library.grids()) {
            QStringList cells;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                cells << grid->model()->index(row, 0).data(Qt::DisplayRole).toString();
            sections << cells;
        }
        return sections;
    }

    static QStringList headers(const KQProfileWindowController &library)
    {
        QStringList shown;
        // A grid without a header gives an empty string, so positions in this list still match
        // those of the grids.
        for (int s = 0; s < library.grids().size(); ++s)
            shown << (library.headerOf(s) ? library.headerOf(s)->text() : QString());
        return shown;
    }
};

} // namespace

TEST_F(ProfileLibraryTest, allShowsEachGroupUnderItsHeaderAndOnlyUserProfilesCarryABadge)
{
    KQProfileWindowController library(locations);
    library.resize(1000, 640);
    library.openSheet();
    EXPECT_EQ(headers(library), (QStringList {"▾ Text", "▾ Script", "▾ Text & Image", "▾ Info Stamp"}))
        << "no header for an empty My Profiles";

    // Saved while the library is open, so the fifth grid appears only if the library notices the
    // new profiles by itself.
    saveUserProfile("Trip");
    saveUserProfile("Beach");
    ASSERT_EQ(library.grids().size(), 5) << "saving rebuilds the library";
    EXPECT_EQ(headers(library).last(), "▾ My Profiles");
    // Beach was saved last but comes first, so the cells aren't in the order of saving.
    EXPECT_EQ(titles(library).last(), (QStringList {"Beach", "Trip"}));
    for (const KQProfileImageBrowserView *grid : library.grids()) {
        const bool isUser = grid == library.grids().last();
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            EXPECT_EQ(grid->isCustomRow(row), isUser);
    }
    EXPECT_FALSE(library.profilePath().isEmpty()) << "the first profile is selected";

    // Row 5 is the user's group. A single group is shown in one grid without a header, which the
    // helper reports as one empty string.
    library.groupList()->setCurrentRow(5);
    EXPECT_EQ(headers(library), QStringList {QString()});
    EXPECT_EQ(titles(library), (QList<QStringList> {{"Beach", "Trip"}}));
    library.groupList()->setCurrentRow(2);
    EXPECT_EQ(headers(library), QStringList {QString()});
    EXPECT_FALSE(titles(library).first().isEmpty());
}

TEST_F(ProfileLibraryTest, theSliderZoomsTheCellsWithoutWritingTheSetting)
{
    KQSettings::shared().setValue(KQSettingKeys::TemplateZoom, 0.5);
    KQProfileWindowController library(locations);
    library.openSheet();
    // The setting is a fraction and the slider a percentage, so 0.5 shows as 50.
    EXPECT_EQ(library.zoomSlider()->value(), 50);
    const int before = library.grids().first()->gridSize().width();
    library.zoomSlider()->setValue(100);
    EXPECT_GT(library.grids().first()->gridSize().width(), before);
    // Moving the slider to 100 changes only the open window; the stored value is still the one set
    // above.
    EXPECT_EQ(KQSettings::shared().doubleValue(KQSettingKeys::TemplateZoom), 0.5);
}

TEST_F(ProfileLibraryTest, theDeleteBadgeAsksFirstAndTheBoxStopsTheQuestion)
{
    saveUserProfile("Trip");
    saveUserProfile("Beach");
    KQProfileWindowController library(locations);
    library.resize(1000, 640);
    library.groupList()->setCurrentRow(5);
    library.openSheet();
    library.groupList()->setCurrentRow(5);
    // Lets pending layout work finish, so that the badge rectangles used for the clicks are up to
    // date.
    QApplication::processEvents();
    KQProfileImageBrowserView *grid = library.grids().first();
    // Fetches the grid again after every click, because a deletion can rebuild the library and
    // leave the old pointer dangling.
    const auto clickBadge = [&](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->badgeRect(row).center());
        QApplication::processEvents();
        grid = library.grids().first();
    };

    AnsweredAlerts alerts;
    alerts.answer = 1; // Cancel
    clickBadge(0);
    EXPECT_EQ(alerts.messages, QStringList {"Remove this profile?"});
    // Row 0 is Beach, and cancelling has to leave both its package and the setting alone.
    EXPECT_TRUE(QFileInfo::exists(locations.myProfilesFolder() + "/Beach.ovlt"));
    EXPECT_TRUE(KQSettings::shared().boolValue(KQSettingKeys::ShowRemoveProfileTip));

    alerts.answer = 0;
    // The tick is combined with the confirming answer, so this click deletes Beach and also turns
    // the question off.
    alerts.tick = true;
    clickBadge(0);
    EXPECT_FALSE(QFileInfo::exists(locations.myProfilesFolder() + "/Beach.ovlt"));
    EXPECT_EQ(titles(library), (QList<QStringList> {{"Trip"}}));
    EXPECT_FALSE(KQSettings::shared().boolValue(KQSettingKeys::ShowRemoveProfileTip));

    alerts.messages.clear();
    // Trip has moved up to row 0. It is deleted with no alert, which leaves the folder empty.
    clickBadge(0);
    EXPECT_TRUE(alerts.messages.isEmpty()) << "the box turned the question off";
    EXPECT_TRUE(QDir(locations.myProfilesFolder()).isEmpty());
}

TEST_F(ProfileLibraryTest, aPressTakenOffTheBadgeOrOnABuiltInProfileDeletesNothing)
{
    saveUserProfile("Trip");
    KQProfileWindowController library(locations);
    library.resize(1000, 640);
    library.openSheet();
    QApplication::processEvents();
    AnsweredAlerts alerts;
    KQProfileImageBrowserView *user = library.grids().last();
    const QPoint badge = user->badgeRect(0).center();
    // Press and release are sent separately so that the release can land 60 pixels below the
    // badge. The press alone only marks the badge as pressed.
    QTest::mousePress(user->viewport(), Qt::LeftButton, {}, badge);
    EXPECT_EQ(user->pressedBadge(), 0);
    QTest::mouseRelease(user->viewport(), Qt::LeftButton, {}, badge + QPoint(0, 60));
    KQProfileImageBrowserView *builtIn = library.grids().first();
    // Clicks where a badge would be on a built-in profile, whose rows carry none.
    QTest::mouseClick(builtIn->viewport(), Qt::LeftButton, {}, builtIn->badgeRect(0).center());
    // Handles queued events first, so that a late alert or deletion would still be caught by the
    // checks.
    QApplication::processEvents();
    EXPECT_TRUE(alerts.messages.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(locations.myProfilesFolder() + "/Trip.ovlt"));
}

TEST_F(ProfileLibraryTest, renameFromTheMenuRenamesTheSelectedUserProfile)
{
    saveUserProfile("Trip");
    KQProfileWindowController library(locations);
    library.groupList()->setCurrentRow(5);
    library.openSheet();
    library.groupList()->setCurrentRow(5);
    library.renameSelected();
    // The rename sheet is a child of the library and is still open when renameSelected() returns,
    // so the test can fill it in.
    auto *sheet = library.findChild<KQRenameProfileWindowController *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->name(), "Trip");
    sheet->nameField()->setText("Beach");
    sheet->confirm();
    QApplication::processEvents();
    // A profile is a folder with an image of the same name inside, so a rename has to change both.
    EXPECT_TRUE(QFileInfo(locations.myProfilesFolder() + "/Beach.ovlt/Beach.jpg").isFile());
    EXPECT_EQ(titles(library), (QList<QStringList> {{"Beach"}}));
}

// Runs against the process-wide overlay manager, so shared state is reset both before and after
// each test to keep overlays from leaking into others.
class ApplyProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EditorTestSupport::resetSharedState();
        KQSettings::shared().setValue(KQSettingKeys::ShowApplyProfileTip, true);
    }
    void TearDown() override { EditorTestSupport::resetSharedState(); }

    // Opens the library of window, picks the first built-in profile and chooses it.
    static void chooseFirstProfile(KQMainWindowController &window)
    {
        window.openProfileAction();
        KQProfileWindowController *library = window.profileLibrary();
        ASSERT_NE(library, nullptr);
        library->selectProfile(0);
        library->choose();
        // Runs queued events so that the outcome is in place before the caller checks it.
        QApplication::processEvents();
    }

    // Puts a watermark in the shared layout, which is what makes applying a profile ask first, and
    // returns it so that a test can look for this very object.
    static KQOverlayPtr ownWatermark()
    {
        auto text = std::make_shared<KQText>();
        text->setFrame({10, 10, 50, 20});
        KQOverlayManager::overlayManager().addOverlay(text);
        return text;
    }
};

TEST_F(ApplyProfileTest, aLayoutWithWatermarksAsksAndCancelAppliesNothing)
{
    KQMainWindowController window;
    const KQOverlayPtr own = ownWatermark();
    AnsweredAlerts alerts;
    alerts.answer = 1;
    chooseFirstProfile(window);
    EXPECT_EQ(alerts.messages, QStringList {"Replace the watermarks?"});
    EXPECT_EQ(alerts.checkBoxes, QStringList {"Do not show again"});
    ASSERT_EQ(KQOverlayManager::overlayManager().overlayCount(), 1);
    EXPECT_EQ(KQOverlayManager::overlayManager().overlayAtIndex(0), own);
    EXPECT_TRUE(KQSettings::shared().boolValue(KQSettingKeys::ShowApplyProfileTip));

    // OK with the box not ticked: applied, and the question stays.
    alerts.answer = 0;
    chooseFirstProfile(window);
    EXPECT_EQ(alerts.messages.size(), 2);
    // An index of -1 means the watermark is no longer in the list: the profile replaced it.
    EXPECT_EQ(KQOverlayManager::overlayManager().indexOfOverlay(own.get()), -1);
    EXPECT_GT(KQOverlayManager::overlayManager().overlayCount(), 0);
    EXPECT_TRUE(KQSettings::shared().boolValue(KQSettingKeys::ShowApplyProfileTip));
}

TEST_F(ApplyProfileTest, aTickedBoxStopsTheQuestionAndAnEmptyLayoutIsNotAsked)
{
    KQMainWindowController window;
    AnsweredAlerts alerts;
    chooseFirstProfile(window);
    EXPECT_TRUE(alerts.messages.isEmpty()) << "nothing to replace";
    // The number of overlays the profile brings. Applying the same profile again has to give the
    // same number, while adding to the layout would give more.
    const qsizetype applied = KQOverlayManager::overlayManager().overlayCount();
    EXPECT_GT(applied, 0);

    alerts.tick = true;
    chooseFirstProfile(window);
    EXPECT_EQ(alerts.messages.size(), 1);
    EXPECT_FALSE(KQSettings::shared().boolValue(KQSettingKeys::ShowApplyProfileTip));
    EXPECT_EQ(KQOverlayManager::overlayManager().overlayCount(), applied) << "replaced, not added to";

    // The layout has watermarks again, but the ticked box has turned the question off, so the
    // count of messages stays at 1.
    chooseFirstProfile(window);
    EXPECT_EQ(alerts.messages.size(), 1);
}

TEST_F(ApplyProfileTest, cancellingTheLibraryAppliesNothing)
{
    KQMainWindowController window;
    window.openProfileAction();
    window.profileLibrary()->cancel();
    // Called directly after the cancel, to show that no choice is left over for it to apply.
    window.applyProfile();
    EXPECT_EQ(KQOverlayManager::overlayManager().overlayCount(), 0);
}
