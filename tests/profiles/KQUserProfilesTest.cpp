/*
 * Exercises checking, deleting and renaming saved profiles on real folders. Each test that touches
 * the disk makes its own ProfileFolders, saves small one-picture profiles into it, calls
 * KQUserProfiles and then looks at what is left, both through the profile library and directly in
 * the file system. Refused calls must report an error and leave the stored files as they were. The
 * last test needs no files, because it only passes path strings.
 */
#include "profiles/KQUserProfiles.h"

#include "core/KQOverlayManager.h"
#include "pictures/KQImage.h"
#include "profiles/KQProfileLibrary.h"
#include "tests/profiles/ProfileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace ProfileTest;

namespace {

// A saved profile "name" in the folders' "My Profiles" holding one user picture.
QString saveUserProfile(const ProfileFolders &folders, const QString &name)
{
    // The picture counts as the user's own, so saving puts a copy into the package and the tests
    // can follow its path. The frame is set before the ratio is taken from it.
    auto image = std::make_shared<KQImage>(folders.logo);
    image->setFromFinder(true);
    image->setOldPath(folders.logo);
    image->setFrame({0, 0, 50, 50});
    image->updateAlignmentAndRatio(canvas(0));
    image->fillPhotoEntries(1);
    auto photo = std::make_shared<KQPhoto>();
    // 2000 × 1600 photo pixels at 0.5 canvas units each fill the 1000 × 800 canvas exactly.
    photo->setPhotoSize({2000, 1600});
    const KQProfileSaveResult saved = KQProfilePackage::saveProfile(
        {.name = name, .overlays = {image}, .context = canvas(1), .photoIndex = 0, .photo = photo},
        folders.locations);
    EXPECT_TRUE(saved.isSaved()) << saved.message.toStdString();
    return saved.packagePath;
}

// Lists whatever the library finds as "group/name", built-in profiles included, in the library's
// own order.
QStringList userProfileNames(const ProfileFolders &folders)
{
    QStringList names;
    for (const KQProfileEntry &entry : KQProfileLibrary::profiles(folders.locations))
        names << entry.group + "/" + entry.name;
    return names;
}

} // namespace

TEST(KQUserProfiles, checksANameAgainstTheSavedProfiles)
{
    ProfileFolders folders;
    saveUserProfile(folders, "Trip");
    using Check = KQUserProfiles::NameCheck;
    // Names are compared with case, so "trip" is free beside "Trip". A separator or a leading dot
    // makes a name invalid, while an empty name has a result of its own here; renameProfile()
    // answers Invalid for it.
    const std::pair<QString, Check> cases[] = {
        {"", Check::Empty},
        {"Trip", Check::Taken},
        {"Beach", Check::Free},
        {"trip", Check::Free},
        {"a/b", Check::Invalid},
        {"..", Check::Invalid},
        {".hidden", Check::Invalid},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(KQUserProfiles::checkName(name, folders.locations), expected) << name.toStdString();
}

TEST(KQUserProfiles, deletesOnlyASavedPackageAndLeavesNothingListed)
{
    ProfileFolders folders;
    const QString trip = saveUserProfile(folders, "Trip");
    const QString beach = saveUserProfile(folders, "Beach");
    QDir().mkpath(folders.root.filePath("res/Profile/Text/Bold"));
    // An empty archive and a preview are enough for the library to list this as the built-in
    // profile Text/Bold.
    QFile archive(folders.root.filePath("res/Profile/Text/Bold/info.xml"));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.close();
    // Has to happen before Trip is deleted below, since its preview is the source of the copy.
    QFile::copy(trip + "/Trip.jpg", folders.root.filePath("res/Profile/Text/Bold/Bold.jpg"));

    QString error;
    // A built-in profile, a path outside "My Profiles" and one leading out of it are refused.
    for (const QString &refused :
        {folders.root.filePath("res/Profile/Text/Bold"), folders.root.filePath("user"),
            folders.myProfiles() + "/../My Profiles/../../user", folders.myProfiles() + "/Missing.ovlt"}) {
        // The fourth path lies inside "My Profiles" but names no existing package, and is refused
        // like the others.
        EXPECT_FALSE(KQUserProfiles::deleteProfile(refused, folders.locations, &error))
            << refused.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QFile::exists(folders.logo));

    ASSERT_TRUE(KQUserProfiles::deleteProfile(trip, folders.locations, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(trip));
    EXPECT_EQ(userProfileNames(folders), (QStringList {"Text/Bold", "My Profiles/Beach"}));
    // Hidden entries are listed too, so a package that was only moved aside under a hidden name
    // would show up here.
    EXPECT_EQ(QDir(folders.myProfiles()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {"Beach.ovlt"});
    // The package held a copy of the logo; the user's own file must outlive it.
    EXPECT_TRUE(QFile::exists(folders.logo));
}

TEST(KQUserProfiles, deletingAPackageWithALinkInsideRemovesTheLinkNotItsTarget)
{
    ProfileFolders folders;
    const QString trip = saveUserProfile(folders, "Trip");
    // The link points to the folder with the user's pictures. A removal that followed it would
    // delete logo.png and photo.png, which are checked below.
    ASSERT_TRUE(QFile::link(folders.root.filePath("user"), trip + "/Stickers/outside"));
    ASSERT_TRUE(KQUserProfiles::deleteProfile(trip, folders.locations));
    EXPECT_TRUE(QFile::exists(folders.logo));
    EXPECT_TRUE(QFile::exists(folders.photo));
}

TEST(KQUserProfiles, renamesThePackageInOneMoveAndItsPicturesFollow)
{
    ProfileFolders folders;
    const QString trip = saveUserProfile(folders, "Trip");
    QString error;
    ASSERT_EQ(KQUserProfiles::renameProfile(trip, "Beach", folders.locations, &error),
        KQUserProfiles::Rename::Renamed)
        << error.toStdString();

    const QString beach = folders.myProfiles() + "/Beach.ovlt";
    EXPECT_FALSE(QFileInfo::exists(trip));
    // The preview bears the profile's name, so it has to be renamed along with the folder.
    EXPECT_TRUE(QFileInfo(beach + "/Beach.jpg").isFile());
    EXPECT_FALSE(QFileInfo::exists(beach + "/Trip.jpg"));
    EXPECT_EQ(userProfileNames(folders), QStringList {"My Profiles/Beach"});

    KQOverlayManager manager;
    KQProfileApplyRequest request {
        .context = canvas(1), .photo = {}, .locations = folders.locations, .tokenContext = {}};
    // Applying the renamed profile shows that the picture path is found relative to the package's
    // new place; a path still pointing into Trip.ovlt would lead nowhere.
    KQProfilePackage::performProfile(beach + "/Beach.jpg", manager, request);
    // Ends the test on a wrong count, before index 0 is used.
    ASSERT_EQ(manager.overlayCount(), 1);
    EXPECT_EQ(static_cast<const KQImage *>(manager.overlayAtIndex(0).get())->imagePath(),
        beach + "/Stickers/Stickers_0.png");
}

TEST(KQUserProfiles, refusesARenameOntoAnotherProfileOrABadNameAndChangesNothing)
{
    ProfileFolders folders;
    const QString trip = saveUserProfile(folders, "Trip");
    const QString beach = saveUserProfile(folders, "Beach");
    // Taken before the refused renames, so that Beach's archive can be compared byte for byte
    // afterwards.
    const QByteArray beachArchive = [&] {
        QFile file(beach + "/info.xml");
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    using Rename = KQUserProfiles::Rename;
    const std::pair<QString, Rename> cases[] = {
        {"Beach", Rename::Taken},
        {"", Rename::Invalid},
        {"../Beach", Rename::Invalid},
        {".x", Rename::Invalid},
    };
    for (const auto &[name, expected] : cases) {
        // Declared inside the loop, so each refusal has to fill in its own message.
        QString error;
        EXPECT_EQ(KQUserProfiles::renameProfile(trip, name, folders.locations, &error), expected)
            << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // Beach comes before Trip although it was saved second, so the list is not in order of saving.
    EXPECT_EQ(userProfileNames(folders), (QStringList {"My Profiles/Beach", "My Profiles/Trip"}));
    QFile file(beach + "/info.xml");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), beachArchive);
    EXPECT_TRUE(QFileInfo(trip + "/Trip.jpg").isFile());
}

TEST(KQUserProfiles, tellsAUserProfileByItsFolder)
{
    // Neither the folder nor the .jpg ending is enough: the third path lies in "My Profiles" but
    // not in an .ovlt package, so it is not a user profile's preview.
    EXPECT_TRUE(KQUserProfiles::isUserProfilePreview("/d/Ovelin/My Profiles/Trip.ovlt/Trip.jpg"));
    EXPECT_FALSE(KQUserProfiles::isUserProfilePreview("/r/Profile/Text/Bold/Bold.jpg"));
    EXPECT_FALSE(KQUserProfiles::isUserProfilePreview("/d/Ovelin/My Profiles/Trip.jpg"));
}
