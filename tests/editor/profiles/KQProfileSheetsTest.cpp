/*
 * Checks how the sheets for saving and renaming a profile treat the names typed into them. Each
 * test starts with the profiles Trip and Beach in a temporary folder, types a name, confirms, and
 * looks at whether the sheet closed, which alert came up and what is on disk. The sheets differ on
 * a taken name: saving offers to replace the profile, renaming refuses.
 */
#include "platform/ui/KQAlert.h"
#include "profiles/KQProfileLibrary.h"
#include "profiles/ui/KQRenameProfileWindowController.h"
#include "profiles/ui/KQSaveProfileWindowController.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ProfileSheetsTest : public ::testing::Test
{
protected:
    QTemporaryDir data;
    KQProfileLocations locations {.userDataFolder = data.path(), .resourceFolder = {}};
    QStringList messages;
    QList<QStringList> buttons;
    // Index of the button that the presenter presses, so 0 is Replace and 1 is Cancel in the save
    // question.
    int answer = 0;

    void SetUp() override
    {
        for (const char *name : {"Trip", "Beach"})
            ASSERT_TRUE(KQProfilePackage::saveProfile({.name = name}, locations).isSaved());
        KQAlert::setPresenter([this](QWidget *, const KQAlertRequest &request) {
            messages << request.message;
            buttons << request.buttons;
            return answer;
        });
    }
    // The presenter points to this fixture and has to be gone before the fixture is destroyed.
    void TearDown() override { KQAlert::setPresenter({}); }

    // Types name into sheet and presses OK; whether the sheet closed.
    static bool confirmWith(KQProfileNameSheet &sheet, const QString &name)
    {
        // Opens the sheet on every call, since an accepted name closes it and the same sheet is
        // used for several names.
        sheet.open();
        sheet.nameField()->setText(name);
        sheet.confirm();
        return !sheet.isVisible();
    }
};

} // namespace

TEST_F(ProfileSheetsTest, theSaveSheetRefusesAnEmptyNameAndAsksBeforeReplacing)
{
    KQSaveProfileWindowController sheet(locations);
    EXPECT_FALSE(confirmWith(sheet, ""));
    EXPECT_EQ(messages, QStringList {"The name is empty."});

    answer = 1; // Cancel
    EXPECT_FALSE(confirmWith(sheet, "Trip"));
    EXPECT_EQ(messages.last(), "Trip exists already.");
    EXPECT_EQ(buttons.last(), (QStringList {"Replace", "Cancel"}));
    EXPECT_EQ(sheet.name(), "Trip") << "the sheet keeps the name";
    EXPECT_FALSE(sheet.isSaveProfile());

    answer = 0; // Replace
    EXPECT_TRUE(confirmWith(sheet, "Trip"));
    EXPECT_TRUE(sheet.isSaveProfile());
    EXPECT_TRUE(QFileInfo::exists(locations.myProfilesFolder() + "/Trip.ovlt"))
        << "the old package stays until the new one takes its place";

    // Island is a new name, so the sheet has to close without asking anything.
    messages.clear();
    EXPECT_TRUE(confirmWith(sheet, "Island"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ProfileSheetsTest, theRenameSheetRefusesTakenEmptyAndUnusableNames)
{
    const std::optional<KQProfileEntry> trip
        = KQProfileLibrary::findProfile("My Profiles/Trip", locations, nullptr);
    // The entry is dereferenced below, so the test can't go on without it.
    ASSERT_TRUE(trip);
    KQRenameProfileWindowController sheet(*trip, locations);
    // The last name would lead out of the profile folder, so it is refused although no such
    // profile exists.
    const std::pair<const char *, const char *> refusals[] = {
        {"Beach", "A file of that name exists"},
        {"", "The name is empty."},
        {"../Elsewhere", "This name cannot be used for a profile."},
    };
    for (const auto &[name, message] : refusals) {
        EXPECT_FALSE(confirmWith(sheet, name)) << name;
        EXPECT_EQ(messages.last(), message);
    }
    // None of the refused names may have touched the package on disk.
    EXPECT_TRUE(QFileInfo::exists(trip->packagePath));

    EXPECT_TRUE(confirmWith(sheet, "Island"));
    EXPECT_TRUE(QFileInfo(locations.myProfilesFolder() + "/Island.ovlt/Island.jpg").isFile());
    EXPECT_FALSE(QFileInfo::exists(trip->packagePath));
}
