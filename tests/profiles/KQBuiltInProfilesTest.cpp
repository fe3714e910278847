/*
 * Loads the built-in profiles from the resource folder and looks profiles up by name. The first
 * test lists the library's entries, checks each preview picture, then performs the profile on an
 * overlay manager and checks what landed there. The second puts a user profile beside a built-in
 * one of the same name and checks which of them each spelling finds.
 */
#include "core/KQOverlayManager.h"
#include "profiles/KQProfileLibrary.h"
#include "tests/profiles/ProfileTestSupport.h"

#include <QImageReader>
#include <QMap>

namespace {

const QString Resources = QStringLiteral(OVELIN_RESOURCES_DIR);

TEST(KQBuiltInProfiles, everyGroupHasFourProfilesThatLoadWithAPreview)
{
    const QList<KQProfileEntry> entries
        = KQProfileLibrary::profiles({.userDataFolder = {}, .resourceFolder = Resources});
    // Counts entries by group name. A group that yields no entry reads as 0 at the end and fails
    // the lower bound of 4 there.
    QMap<QString, int> perGroup;
    for (const KQProfileEntry &entry : entries) {
        SCOPED_TRACE((entry.group + "/" + entry.name).toStdString());
        ++perGroup[entry.group];
        // Format and size come from the reader's look at the file, without decoding the whole
        // picture.
        QImageReader preview(entry.previewPath);
        EXPECT_EQ(preview.format(), "jpeg");
        EXPECT_EQ(preview.size(), QSize(400, 300));
        // Built-in stickers are found in the resources, never copied (git keeps
        // no empty folder, so the package's "Stickers" may be missing).
        EXPECT_TRUE(QDir(entry.packagePath + "/Stickers").isEmpty());

        // The profile is performed from its preview path, not its package path. It fills this
        // fresh manager, so the overlays checked below come from this entry alone.
        KQOverlayManager manager;
        const KQDecodedLayout applied = KQProfilePackage::performProfile(entry.previewPath, manager,
            {.context = ProfileTest::canvas(2),
                .photo = nullptr,
                .locations = {.userDataFolder = {}, .resourceFolder = Resources},
                .tokenContext = {}});
        ASSERT_TRUE(applied.isReadable()) << applied.reason.toStdString();
        ASSERT_GE(manager.overlays().size(), 1);
        for (const KQOverlayPtr &overlay : manager.overlays()) {
            EXPECT_GT(overlay->frame().width(), 0);
            EXPECT_GT(overlay->frame().height(), 0);
            if (const auto *image = dynamic_cast<const KQImage *>(overlay.get())) {
                EXPECT_TRUE(QFileInfo(image->imagePath()).isFile()) << image->imagePath().toStdString();
            }
        }
    }
    for (const char *group : {"Text", "Script", "Text & Image", "Info Stamp"})
        EXPECT_GE(perGroup.value(group), 4) << group;
}

TEST(KQBuiltInProfiles, namesFindUserProfilesFirstAndRefuseUnknownOnes)
{
    TemporaryFolder root;
    // The copied package gives "Bold Corner" two homes. The bare name must find the user's copy,
    // "text/bold corner" the built-in one by group and without regard to case, and a full package
    // path exactly that package.
    const KQProfileLocations locations {.userDataFolder = root.path(), .resourceFolder = Resources};
    const QString mine = locations.myProfilesFolder() + "/Bold Corner.ovlt";
    QDir().mkpath(mine);
    QFile::copy(Resources + "/Profile/Text/Bold Corner.ovlt/info.xml", mine + "/info.xml");
    QFile::copy(Resources + "/Profile/Text/Bold Corner.ovlt/Bold Corner.jpg", mine + "/Bold Corner.jpg");

    QString error;
    EXPECT_EQ(KQProfileLibrary::findProfile("Bold Corner", locations, &error)->group, "My Profiles");
    EXPECT_EQ(KQProfileLibrary::findProfile("text/bold corner", locations, &error)->group, "Text");
    EXPECT_EQ(KQProfileLibrary::findProfile("camera line", locations, &error)->group, "Info Stamp");
    EXPECT_EQ(KQProfileLibrary::findProfile(mine, locations, &error)->packagePath, mine);
    EXPECT_FALSE(KQProfileLibrary::findProfile("No Such Profile", locations, &error));
    EXPECT_TRUE(error.contains("No Such Profile"));
}

} // namespace
