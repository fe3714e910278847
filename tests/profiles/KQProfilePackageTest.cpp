/*
 * Saves layouts of overlays as ".ovlt" package folders below a temporary root, then checks both
 * what lies on disk and what an overlay manager holds once the package is applied. The helpers
 * build image overlays and the requests for saving and applying; a typical test saves, looks at
 * the files, applies the package and compares. Saving also writes the paths of the copies into the
 * overlays it is given, so some tests go back to those same objects. Applying takes the path of
 * the preview inside the package, not that of the folder. Settings, picture cache and
 * notifications are reached through shared objects, so a test sets them up or starts listening
 * before the step it checks.
 */
#include "profiles/KQProfilePackage.h"

#include "core/KQCacheManager.h"
#include "core/KQOverlayManager.h"
#include "pictures/KQImage.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "profiles/KQProfileLibrary.h"
#include "tests/profiles/ProfileTestSupport.h"
#include "tests/support/PostedNotifications.h"
#include "tests/support/TemporaryFolder.h"
#include "text/KQText.h"

#include <QDir>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace ProfileTest;

namespace {

// The alignment, ratio and pixel offsets are worked out from the frame, so the frame has to be set
// before the two updates. The entries for 3 photos are filled last, once those values stand.
std::shared_ptr<KQImage> picture(const QString &path, bool isFromFinder, const QRectF &frame)
{
    auto image = std::make_shared<KQImage>(path);
    image->setFromFinder(isFromFinder);
    // Pictures marked as coming from the Finder are the user's own: saving copies them into the
    // package. A picture without the mark plays the built-in sticker, has no old path and is not
    // copied.
    if (isFromFinder)
        image->setOldPath(path);
    image->setFrame(frame);
    image->updateAlignmentAndRatio(canvas(0));
    image->updateOffsetPixel(canvas(0));
    image->fillPhotoEntries(3);
    return image;
}

// The canvas is made for 3 photos, as many as picture() fills entries for, and index 0 names the
// shown one. Its photo has a size but no path.
KQProfileSaveRequest saveRequest(const QString &name, const QList<KQOverlayPtr> &overlays)
{
    auto photo = std::make_shared<KQPhoto>();
    photo->setPhotoSize({2000, 1600});
    return {.name = name, .overlays = overlays, .context = canvas(3), .photoIndex = 0, .photo = photo};
}

// The number of photos here is that of the editor the profile is applied in. It may differ from
// the 3 at saving, and the entries of the read overlays have to follow this one.
KQProfileApplyRequest applyRequest(const KQProfileLocations &locations, qint64 photos)
{
    return {.context = canvas(photos),
        .photo = std::make_shared<KQPhoto>(),
        .locations = locations,
        .tokenContext = {}};
}

// Judges a file by its first bytes, because the names in a package do not tell the format. An
// empty magic would match every file.
bool startsWith(const QString &path, const QByteArray &magic)
{
    return readFile(path).startsWith(magic);
}

} // namespace

// The name becomes both a folder ("Trip.ovlt") and a file in it ("Trip.jpg"), so it has to be a
// single path component. nameError() answers with the reason for a refusal, and an empty string
// means the name is accepted.
TEST(KQProfilePackage, refusesNamesThatAreNotOneFolderName)
{
    // Three kinds are refused besides the empty name: a leading dot, which covers "." and ".."
    // too, either slash, and control characters. 0x7f is listed on its own because a check for
    // codes below 0x20 would let it through.
    for (const QString &name : QStringList {"", ".", "..", ".hidden", "..dots", "a/b", "../escape", "a\\b",
             "tab\there", "line\nfeed", QString(QChar(0x7f))}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(KQProfilePackage::nameError(name).isEmpty());
    }
    // A dot is refused only at the start; inside the name or at its end it is fine, as are spaces
    // and letters beyond ASCII.
    for (const QString &name : QStringList {"Trip", "Trip 2024", "a.b", "trailing dot.", "Ünïcødé ✓"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(KQProfilePackage::nameError(name).isEmpty());
    }
}

// The built-in sticker stands between two user pictures on purpose: copies are numbered by what is
// copied, not by place in the layout, so the third overlay gets "Stickers_1.png".
TEST(KQProfilePackage, writesThePreviewTheCopiesOfUserPicturesAndTheArchive)
{
    ProfileFolders folders;
    auto logo = picture(folders.logo, true, {100, 80, 200, 100});
    auto sticker = picture(folders.sticker, false, {600, 400, 100, 200});
    auto photo = picture(folders.photo, true, {300, 500, 150, 150});
    // Listening starts before the save. The whole list is compared later, so a second post would
    // fail the test just as a lost one would.
    PostedNotifications posted({KQNotification::UpdateProfile});

    const KQProfileSaveResult result
        = KQProfilePackage::saveProfile(saveRequest("Trip", {logo, sticker, photo}), folders.locations);
    ASSERT_TRUE(result.isSaved()) << result.message.toStdString();
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join('\n').toStdString();
    EXPECT_EQ(posted.takeAll(), QStringList {KQNotification::UpdateProfile});

    const QString package = folders.myProfiles() + "/Trip.ovlt";
    EXPECT_EQ(result.packagePath, package);
    // Nothing is left of the folder the package was built in.
    EXPECT_EQ(QDir(folders.myProfiles()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {"Trip.ovlt"});
    // Sorting by name gives a fixed order to compare with. Capitals sort before small letters,
    // which puts "info.xml" last.
    EXPECT_EQ(QDir(package).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList {"Stickers", "Trip.jpg", "info.xml"}));
    EXPECT_EQ(QDir(package + "/Stickers").entryList(QDir::Files, QDir::Name),
        (QStringList {"Stickers_0.png", "Stickers_1.png"}));

    // The preview has its own size of 400 × 300, a 4:3 shape, although the photo in the request is
    // 2000 × 1600, which is 5:4.
    QImageReader preview(package + "/Trip.jpg");
    EXPECT_EQ(preview.format(), "jpeg");
    EXPECT_EQ(preview.size(), QSize(400, 300));
    // In spite of its suffix the layout is a binary property list, and "bplist00" is the header of
    // that format.
    EXPECT_TRUE(startsWith(package + "/info.xml", "bplist00"));
    // The copies hold TIFF data under a ".png" name. TIFF starts with "II*\0" in little-endian
    // files and "MM\0*" in big-endian ones, and either is accepted.
    for (const char *copy : {"/Stickers/Stickers_0.png", "/Stickers/Stickers_1.png"}) {
        const QByteArray head = readFile(package + copy).left(4);
        // The length of 4 has to be given, because the zero byte would end the string early:
        // "MM\0*" would shrink to "MM" and could not equal a head of four bytes.
        EXPECT_TRUE(head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4)) << copy;
    }
    // Saving records each copy's path in the overlay it was made from. The sticker was not copied,
    // so its name stays empty.
    EXPECT_EQ(logo->imageName(), package + "/Stickers/Stickers_0.png");
    EXPECT_EQ(photo->imageName(), package + "/Stickers/Stickers_1.png");
    EXPECT_EQ(sticker->imageName(), "");
    // The layout keeps drawing the user's own files until a profile is applied.
    EXPECT_EQ(logo->imagePath(), folders.logo);

    // The layout was saved for 3 photos and is applied to 5, so reading cannot simply keep the
    // number of entries it finds.
    KQOverlayManager manager;
    const KQDecodedLayout read = KQProfilePackage::performProfile(
        package + "/Trip.jpg", manager, applyRequest(folders.locations, 5));
    ASSERT_TRUE(read.isReadable()) << read.reason.toStdString();
    ASSERT_EQ(manager.overlayCount(), 3);
    // In layout order: the user pictures now come from the package, while the sticker is still
    // drawn from its own file.
    const QString expectedPaths[]
        = {package + "/Stickers/Stickers_0.png", folders.sticker, package + "/Stickers/Stickers_1.png"};
    const QString sources[] = {folders.logo, folders.sticker, folders.photo};
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto *image = dynamic_cast<const KQImage *>(manager.overlayAtIndex(i).get());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->imagePath(), expectedPaths[i]);
        // Loading through the cache shows that the copy can be drawn despite its misleading
        // suffix. Both images are converted to one format first, since QImage treats images of
        // different formats as unequal even when their pixels look the same.
        const QImage drawn = KQCacheManager::cacheManager().imageWithPath(image->imagePath());
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            QImage(sources[i]).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        expectSameOverlay(*image, i == 0 ? *logo : i == 1 ? *sticker : *photo);
        expectEntriesForEveryPhoto(*image, 5);
    }
}

// The first save leaves two copies in the package and the second needs none. If the new package
// were merged into the old one, the earlier copies would still be there.
TEST(KQProfilePackage, replacesAPackageOfTheSameNameWhole)
{
    ProfileFolders folders;
    ASSERT_TRUE(KQProfilePackage::saveProfile(
        saveRequest("Trip",
            {picture(folders.logo, true, {0, 0, 50, 50}), picture(folders.photo, true, {0, 0, 50, 50})}),
        folders.locations)
                    .isSaved());
    const QString package = folders.myProfiles() + "/Trip.ovlt";
    // Makes sure the second copy existed, as otherwise its absence after the second save would
    // prove nothing.
    ASSERT_TRUE(QFile::exists(package + "/Stickers/Stickers_1.png"));

    const KQProfileSaveResult again = KQProfilePackage::saveProfile(
        saveRequest("Trip", {picture(folders.sticker, false, {0, 0, 50, 50})}), folders.locations);
    ASSERT_TRUE(again.isSaved()) << again.message.toStdString();
    EXPECT_TRUE(QDir(package + "/Stickers").isEmpty());
    EXPECT_EQ(QDir(folders.myProfiles()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {"Trip.ovlt"});
    KQOverlayManager manager;
    KQProfilePackage::performProfile(package + "/Trip.jpg", manager, applyRequest(folders.locations, 1));
    ASSERT_EQ(manager.overlayCount(), 1);
    // The static cast relies on the second layout having held a single picture and on the count
    // checked just above.
    EXPECT_EQ(static_cast<const KQImage *>(manager.overlayAtIndex(0).get())->imagePath(), folders.sticker);
}

// At saving, the copy was recorded under "Trip.ovlt", a path that is gone after the rename.
// Reading has to look in the folder where the preview now lies.
TEST(KQProfilePackage, findsTheCopiesOfARenamedPackageInThePackageItself)
{
    ProfileFolders folders;
    ASSERT_TRUE(KQProfilePackage::saveProfile(
        saveRequest("Trip", {picture(folders.logo, true, {0, 0, 50, 50})}), folders.locations)
                    .isSaved());
    const QString beach = folders.myProfiles() + "/Beach.ovlt";
    // Folder and preview share the profile's name, so both are renamed.
    ASSERT_TRUE(QDir().rename(folders.myProfiles() + "/Trip.ovlt", beach));
    ASSERT_TRUE(QFile::rename(beach + "/Trip.jpg", beach + "/Beach.jpg"));

    KQOverlayManager manager;
    KQProfilePackage::performProfile(beach + "/Beach.jpg", manager, applyRequest(folders.locations, 1));
    ASSERT_EQ(manager.overlayCount(), 1);
    const auto *image = static_cast<const KQImage *>(manager.overlayAtIndex(0).get());
    EXPECT_EQ(image->imagePath(), beach + "/Stickers/Stickers_0.png");
    // Loading the picture shows that the path leads to a real file and is not just a well-formed
    // string.
    EXPECT_FALSE(KQCacheManager::cacheManager().imageWithPath(image->imagePath()).isNull());
}

// Three failures at three depths: a refused name, a profiles folder that cannot be made, and a
// layout file that cannot be written. Each has to come back with a text for the user.
TEST(KQProfilePackage, writesNothingForABadNameOrAnUnusableFolder)
{
    ProfileFolders folders;
    const KQProfileSaveResult badName
        = KQProfilePackage::saveProfile(saveRequest("../Escape", {}), folders.locations);
    EXPECT_EQ(badName.status, KQProfileSaveResult::Status::InvalidName);
    EXPECT_FALSE(badName.message.isEmpty());
    // Even the user data folder does not exist yet, so the name was refused before any folder was
    // made.
    EXPECT_FALSE(QFileInfo::exists(folders.locations.userDataFolder));

    // "My Profiles" cannot be made where a file is in the way.
    ASSERT_TRUE(QDir().mkpath(folders.locations.userDataFolder + "/Ovelin"));
    // The parent folder had to be made first, because opening a file for writing does not create
    // folders. An empty file is enough to hold the place.
    QFile blocker(folders.myProfiles());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PostedNotifications posted({KQNotification::UpdateProfile});
    const KQProfileSaveResult blocked
        = KQProfilePackage::saveProfile(saveRequest("Trip", {}), folders.locations);
    EXPECT_EQ(blocked.status, KQProfileSaveResult::Status::FolderFailed);
    EXPECT_FALSE(blocked.message.isEmpty());
    // Listeners hear of a profile only when one was saved, so the failed save must post nothing.
    EXPECT_TRUE(posted.takeAll().isEmpty());

    // "info.xml" cannot be written where a folder of that name is in the way.
    ASSERT_TRUE(QDir().mkpath(folders.root.filePath("odd.ovlt/info.xml")));
    // This step calls the writer of the layout directly, without saveProfile(). Its failure comes
    // back as false, with the text in this string.
    QString error;
    EXPECT_FALSE(KQProfilePackage::saveProfileDataToPath(folders.root.filePath("odd.ovlt"), {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(KQProfilePackage, appliesAProfileInItsStoredOrderInPlaceOfTheLayout)
{
    ProfileFolders folders;
    // Text type 1 makes this a repeated pattern, which covers the canvas instead of standing at a
    // place of its own.
    auto pattern = std::make_shared<KQText>("Pattern", canvas(0), canvas(0).canvasFrame);
    pattern->setTextType(1);
    pattern->fillPhotoEntries(3);
    const QList<KQOverlayPtr> saved {picture(folders.sticker, false, {0, 0, 10, 10}),
        picture(folders.sticker, false, {100, 0, 20, 20}), pattern};
    ASSERT_TRUE(KQProfilePackage::saveProfile(saveRequest("Order", saved), folders.locations).isSaved());

    // Switched off first, so that finding it on at the end shows that applying a profile turns it
    // on.
    KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, false);
    KQOverlayManager manager;
    // This overlay has to disappear: the count afterwards is 3, not 4. It is added before the
    // listener exists, so anything posted by adding it is not counted.
    manager.addOverlay(picture(folders.logo, true, {0, 0, 5, 5}));
    PostedNotifications posted({KQNotification::OverlaysChanged});
    auto request = applyRequest(folders.locations, 2);
    // In pixel units the position comes from the pixel offset times the scale: at 0.25, an offset
    // of 400 pixels lands at x = 100.
    request.context.pUnit = KQPositionUnitPixel;
    request.context.photoRatioOfSize = 0.25;
    KQProfilePackage::performProfile(folders.myProfiles() + "/Order.ovlt/Order.jpg", manager, request);

    // [A, B, P] gives [A, B, P].
    ASSERT_EQ(manager.overlayCount(), 3);
    EXPECT_TRUE(manager.overlayAtIndex(2)->isRepeatedPatternText());
    EXPECT_EQ(manager.overlayAtIndex(2)->frame(), request.context.canvasFrame);
    for (qsizetype i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const KQOverlayPtr read = manager.overlayAtIndex(i);
        // The saved ratio comes back unchanged, whichever unit places the overlay.
        EXPECT_EQ(read->ratioOfFrameByAlignment(), saved[i]->ratioOfFrameByAlignment());
        // Placed by the pixel offsets at the canvas's scale.
        const QRectF frame = read->frame();
        EXPECT_NEAR(frame.x(), read->xPixel() * 0.25, 1e-3);
        // The size still follows the ratio, not the pixels. The canvas is 800 high, so a height
        // ratio of 0.0125 gives 10.
        EXPECT_NEAR(frame.height(), read->ratioOfFrameByAlignment().height() * 800, 1e-9);
    }
    EXPECT_TRUE(KQSettings::shared().boolValue(KQSettingKeys::BatchControlOverlay));
    // One post for the whole exchange, although one overlay goes and three come.
    EXPECT_EQ(posted.takeAll(), QStringList {KQNotification::OverlaysChanged});

    // An unreadable profile leaves an empty layout and says why.
    QFile::remove(folders.myProfiles() + "/Order.ovlt/info.xml");
    // The manager still holds the three overlays of the first call, so a count of 0 means that
    // they were cleared, not merely that nothing was added.
    const KQDecodedLayout missing
        = KQProfilePackage::performProfile(folders.myProfiles() + "/Order.ovlt/Order.jpg", manager, request);
    EXPECT_FALSE(missing.isReadable());
    EXPECT_EQ(manager.overlayCount(), 0);
}

// A package is a folder anyone may hand over: a member that is a link to a
// file outside it (the picture copy, the folder holding it, the layout
// itself) refuses the whole profile, with the reason, on every road that
// reads profiles: applying one in the editor, the batch's profile, the
// library's list. A link that stays inside the package is fine.
TEST(KQProfilePackage, refusesAProfileWhoseFilesLeadOutOfThePackage)
{
    ProfileFolders folders;
    // A picture that can be read, so that a refusal has to come from where the file lies and not
    // from what is in it.
    const QString secret = folders.root.filePath("user/secret.png");
    writePicture(secret, {10, 10}, QColor(255, 0, 255));
    // The member is a path relative to the package. The last row is the counter-check: it is a
    // link as well, but its target stays inside.
    struct Case
    {
        const char *name;
        const char *member;
        bool isLinkOutside;
    } cases[] = {
        {"the picture copy", "Stickers/Stickers_0.png", true},
        {"the folder of the copies", "Stickers", true},
        {"the layout", "info.xml", true},
        {"a copy linked to another file of the package", "Stickers/Stickers_0.png", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(KQProfilePackage::saveProfile(
            saveRequest("Trip", {picture(folders.logo, true, {0, 0, 50, 50})}), folders.locations)
                        .isSaved());
        const QString package = folders.myProfiles() + "/Trip.ovlt";
        const QString member = package + "/" + c.member;
        // For the inner link the target is the preview, a picture that is itself part of the
        // package.
        QString target = package + "/Trip.jpg";
        if (c.isLinkOutside) {
            // The link points at a copy of the member placed outside, so that
            // only where it lies tells the two apart.
            target = folders.root.filePath(QStringLiteral("outside-%1").arg(c.member).replace('/', '-'));
            // Moving the member away also frees its place for the link. The slash is replaced so
            // that the target is one file name: "Stickers/Stickers_0.png" ends up as
            // "outside-Stickers-Stickers_0.png" in the root.
            ASSERT_TRUE(QFile::rename(member, target));
            // The old file is removed first because QFile::copy does not overwrite.
            if (QString(c.member) == "Stickers/Stickers_0.png")
                ASSERT_TRUE(QFile::remove(target) && QFile::copy(secret, target));
        } else {
            // A link cannot be made where a file already stands.
            ASSERT_TRUE(QFile::remove(member));
        }
        ASSERT_TRUE(QFile::link(target, member));

        KQOverlayManager manager;
        const KQDecodedLayout applied = KQProfilePackage::performProfile(
            package + "/Trip.jpg", manager, applyRequest(folders.locations, 1));
        // The batch road takes the package folder, where applying takes the preview's path.
        const KQDecodedLayout forBatch
            = KQProfileLibrary::readForBatch(package, {QSizeF(400, 300)}, folders.locations);
        const QList<KQProfileEntry> listed = KQProfileLibrary::profiles(folders.locations);
        if (c.isLinkOutside) {
            EXPECT_EQ(manager.overlayCount(), 0);
            EXPECT_TRUE(applied.reason.contains("outside its package")) << applied.reason.toStdString();
            EXPECT_TRUE(forBatch.overlays.isEmpty());
            // Both roads have to give the same reason, word for word.
            EXPECT_EQ(forBatch.reason, applied.reason);
        } else {
            EXPECT_EQ(manager.overlayCount(), 1) << applied.reason.toStdString();
            EXPECT_TRUE(forBatch.isReadable()) << forBatch.reason.toStdString();
        }
        // The list loses the entry only when the layout itself leads outside; with a linked
        // picture the profile is still listed. One side is made a QString because comparing two
        // char pointers would compare addresses.
        EXPECT_EQ(listed.size(), c.member == QString("info.xml") ? 0 : 1);
        // Every case saves under the same name, so the package and its link are cleared away
        // before the next one.
        ASSERT_TRUE(QDir(package).removeRecursively());
    }
}

TEST(KQProfilePackage, savesTheSharedLayoutNotTheShownPhotosOwnAdjustment)
{
    ProfileFolders folders;
    auto logo = picture(folders.sticker, false, {600, 400, 100, 200});
    // Read before the move below, since the same getter returns the adjusted ratio afterwards.
    const QRectF shared = logo->ratioOfFrameByAlignment();
    // Moved on the shown photo alone, and shown so.
    KQLayoutContext single = canvas(3);
    // With batch control off and photo 0 selected, the updates below go to that photo's entry and
    // leave the shared values alone.
    single.batchControlOverlay = false;
    single.selectedPhoto = 0;
    logo->setFrame({100, 100, 100, 200});
    logo->updateAlignmentAndRatio(single);
    logo->updateOffsetPixel(single);
    // Makes photo 0's own values the current ones, so the overlay stands at its adjusted place
    // when it is saved.
    logo->loadLayoutOfPhoto(0);
    ASSERT_TRUE(logo->isAdjustedOnPhoto(0));

    ASSERT_TRUE(KQProfilePackage::saveProfile(saveRequest("Shared", {logo}), folders.locations).isSaved());
    KQOverlayManager manager;
    KQProfilePackage::performProfile(
        folders.myProfiles() + "/Shared.ovlt/Shared.jpg", manager, applyRequest(folders.locations, 2));
    ASSERT_EQ(manager.overlayCount(), 1);
    const KQOverlayPtr read = manager.overlayAtIndex(0);
    EXPECT_NEAR(read->ratioOfFrameByAlignment().x(), shared.x(), 1e-6);
    EXPECT_NEAR(read->ratioOfFrameByAlignment().y(), shared.y(), 1e-6);
    // baseEntry() holds the shared values, whereas the overlay's own alignment is now that of
    // photo 0.
    EXPECT_EQ(read->wmAlignment(), logo->baseEntry().wmAlignment);
    // The editor's watermark keeps its adjustment.
    EXPECT_TRUE(logo->isAdjustedOnPhoto(0));
}

// A vector logo goes in twice: its bitmap under the key and name every reader
// knows, and the file itself beside it, which this reader draws when it is there.
TEST(KQProfilePackage, keepsAVectorLogoBesideItsBitmapCopy)
{
    ProfileFolders folders;
    const QString svgPath = QFileInfo(folders.logo).dir().filePath("logo.svg");
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'>"
                           "<rect width='20' height='10' fill='red'/></svg>";
    {
        // The block closes the file before it is used, so its bytes are on disk when the picture
        // is made from it.
        QFile file(svgPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(svg);
    }
    auto logo = picture(svgPath, true, {100, 80, 200, 100});
    const KQProfileSaveResult result
        = KQProfilePackage::saveProfile(saveRequest("Vector", {logo}), folders.locations);
    ASSERT_TRUE(result.isSaved()) << result.message.toStdString();
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join('\n').toStdString();
    const QString stickers = result.packagePath + "/Stickers";
    // Bitmap and vector share the number 0 and differ only in the suffix, so one picture still
    // uses up one number.
    EXPECT_EQ(QDir(stickers).entryList(QDir::Files, QDir::Name),
        (QStringList {"Stickers_0.png", "Stickers_0.svg"}));
    EXPECT_EQ(readFile(stickers + "/Stickers_0.svg"), svg);
    EXPECT_EQ(logo->imageName(), stickers + "/Stickers_0.png");
    EXPECT_EQ(logo->vectorName(), stickers + "/Stickers_0.svg");
    // The viewBox of 20 × 10 becomes 2000 × 1000: the 2:1 shape is kept, and the size is not taken
    // from the frame of 200 × 100.
    EXPECT_EQ(QImageReader(stickers + "/Stickers_0.png").size(), QSize(2000, 1000));

    // Applies the package to a new manager on each call and returns the path the picture is drawn
    // from, or an empty string if the overlay is no picture. It uses EXPECT because gtest's ASSERT
    // only works in functions that return nothing.
    const auto applied = [&] {
        KQOverlayManager manager;
        KQProfilePackage::performProfile(
            result.packagePath + "/Vector.jpg", manager, applyRequest(folders.locations, 1));
        EXPECT_EQ(manager.overlayCount(), 1);
        const auto *image = dynamic_cast<const KQImage *>(manager.overlayAtIndex(0).get());
        return image ? image->imagePath() : QString();
    };
    EXPECT_EQ(applied(), stickers + "/Stickers_0.svg");
    // Without the vector file the same package falls back to the bitmap, as the second call shows.
    ASSERT_TRUE(QFile::remove(stickers + "/Stickers_0.svg"));
    EXPECT_EQ(applied(), stickers + "/Stickers_0.png");
}
