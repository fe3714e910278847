#pragma once

#include "core/KQLayoutContext.h"
#include "core/KQOverlay.h"
#include "core/KQPhoto.h"
#include "naming/KQToken.h"
#include "profiles/KQProfileCoding.h"
#include "profiles/KQVersionInfo.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class KQOverlayManager;

// Where profiles are kept and where their pictures come from.
struct KQProfileLocations
{
    // The user's data folder (KQFileSystem::userDataFolder()); the user's
    // profiles are in its "Ovelin/My Profiles".
    QString userDataFolder {};
    // The application's resources: "Stickers", "Profile", "profileBackground.jpg".
    QString resourceFolder {};

    // userDataFolder/"Ovelin/My Profiles".
    QString myProfilesFolder() const;
};

// What a profile is saved from: the editor's layout and the photo it shows.
struct KQProfileSaveRequest
{
    // The name typed in the save sheet; the package is "<name>.ovlt".
    QString name {};
    // The layout, shared with the editor: user pictures get their imageName
    // set to their copy in the package.
    QList<KQOverlayPtr> overlays {};
    // The editor's context (position unit, photo count, …).
    KQLayoutContext context {};
    // The photo shown on the canvas and its position in the list; the
    // preview is laid out for it (−1 and null when there is none).
    qint64 photoIndex = -1;
    KQPhotoPtr photo {};
    KQVersionInfo versionInfo = KQVersionInfo::current();
};

// How a save ended.
struct KQProfileSaveResult
{
    enum class Status {
        Saved,
        // The name cannot be a package name; message says why.
        InvalidName,
        // "My Profiles" or the package could not be made or put in place;
        // message holds the file system's error, nothing was changed.
        FolderFailed,
        // "info.xml" could not be written: the user is shown alertKey
        // ("FailedSaveProfile") formatted with alertArgument ("<name>.ovlt");
        // an existing package of that name is left as it was.
        DataFailed,
    };
    Status status = Status::Saved;
    // The package's path in "My Profiles".
    QString packagePath {};
    QString message {};
    QString alertKey {};
    QString alertArgument {};
    // Steps that failed without stopping the save: the preview, the sticker
    // folder or a picture copy.
    QStringList warnings {};

    bool isSaved() const { return status == Status::Saved; }
};

// What a profile is applied to.
struct KQProfileApplyRequest
{
    // The editor's context: canvas, scale, position unit and photo count.
    KQLayoutContext context {};
    // The photo shown on the canvas: texts are filled with its field values.
    KQPhotoPtr photo {};
    KQProfileLocations locations {};
    KQTokenContext tokenContext {};
};

// Profile packages on disk:
//
//   My Profiles/<name>.ovlt/<name>.jpg            preview, 400 × 300 JPEG
//   My Profiles/<name>.ovlt/Stickers/Stickers_<k>.png  user pictures (TIFF data)
//   My Profiles/<name>.ovlt/info.xml              the layout archive (binary plist)
//
// These are the engine's operations behind the editor's save sheet and
// library; they show nothing themselves and hand back what the user is to be
// told. Not thread-safe: run them on the thread that owns the layout.
class KQProfilePackage
{
public:
    static constexpr int previewWidth = 400;
    static constexpr int previewHeight = 300;

    // Why name cannot be a profile name, or empty when it can: a profile name
    // is one folder name inside "My Profiles", so empty names, "/", "\",
    // control characters, "." and ".." and names starting with "." are refused.
    static QString nameError(const QString &name);

    // Writes the package for request.name: the folders, the preview, copies of
    // the user pictures (group members included) and "info.xml". The package
    // is built beside "My Profiles"' other packages under a hidden name and
    // then put in place in one step, replacing a package of the same name.
    // Posts "KQUpdateProfile" once the package is in place.
    static KQProfileSaveResult saveProfile(
        const KQProfileSaveRequest &request, const KQProfileLocations &locations);

    // Writes "<package name without .ovlt>.jpg" into packagePath: the layout
    // drawn for the request's photo on a 400 × 300 canvas with the field names
    // in braces, over resourceFolder/"profileBackground.jpg" (a plain grey
    // when it is missing). False, with the reason, when it cannot be written.
    static bool saveProfileImageToPath(const QString &packagePath, const KQProfileSaveRequest &request,
        const QString &resourceFolder, QString *error = nullptr);

    // The preview picture saveProfileImageToPath writes.
    static QImage profilePreviewImage(const KQProfileSaveRequest &request, const QString &resourceFolder);

    // Creates packagePath/"Stickers" and writes, for the k-th user picture of
    // overlays (in list order, the members of groups where the group stands),
    // its picture from KQCacheManager as TIFF data to "Stickers/Stickers_<k>.png"
    // and sets the picture's imageName to that file under recordedPackagePath
    // (packagePath when empty; the package's final place when it is built
    // elsewhere). A picture that cannot be read gets no copy and keeps its
    // imageName. False, with the reasons, when the folder or a copy failed.
    static bool saveFinderStickerTOPath(const QString &packagePath, const QList<KQOverlayPtr> &overlays,
        QString *error = nullptr, const QString &recordedPackagePath = {});

    // Writes packagePath/"info.xml" atomically. False, with the reason, on failure.
    static bool saveProfileDataToPath(const QString &packagePath, const QList<KQOverlayPtr> &overlays,
        const KQVersionInfo &versionInfo, QString *error = nullptr);

    // The layout of the package at packageFolder (its "info.xml"), decoded for
    // context (whose packageFolder is set to packageFolder). A missing,
    // oversized or unreadable file gives no watermark and a reason.
    static KQDecodedLayout readProfile(const QString &packageFolder, KQProfileDecodingContext context);

    // Applies the profile whose preview is previewPath: reads its package,
    // places every watermark for the request's canvas by its position unit,
    // fills texts with the shown photo's field values, places them again and
    // makes them manager's list, in stored order (an unreadable profile
    // leaves the list empty). Then sets "BatchControlOverlay" and posts
    // "overlaysChanged". The editor clears its selection before and redraws
    // after. Returns what was read, with the reason when nothing was.
    static KQDecodedLayout performProfile(
        const QString &previewPath, KQOverlayManager &manager, const KQProfileApplyRequest &request);
};
