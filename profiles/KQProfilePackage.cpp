/*
 * Builds, writes, reads and applies profile packages: folders that hold the archive, a JPEG
 * preview and copies of the user's pictures. Saving assembles the package in a scratch folder
 * beside its destination and moves it into place only when the archive is written, so a failed
 * save does not leave half a package under the final name. While the package is built, the
 * pictures in the caller's layout are given the names of their copies at the final path, and these
 * are put back if the save fails. Reading limits the archive's location and size before decoding
 * it, and applying lays the decoded watermarks out before they replace those in the manager.
 */
#include "profiles/KQProfilePackage.h"

#include "core/KQLayout.h"
#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "core/Utility/KQFileUtility.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "platform/KQBitmapContext.h"
#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageWriter.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQPropertyList.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "profiles/KQPackageMember.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

namespace {

// KQProfileLibrary spells out this extension, its length of five and the archive's file name
// itself, so a change here has to be made there as well.
const QString PackageExtension = QStringLiteral(".ovlt");
const QString StickersFolder = QStringLiteral("Stickers");
const QString ArchiveFile = QStringLiteral("info.xml");

QString packageNameOf(const QString &packagePath)
{
    QString name = QFileInfo(packagePath).fileName();
    if (name.endsWith(PackageExtension))
        name.chop(PackageExtension.size());
    return name;
}

// Moves the finished package built to target in one step. An existing target
// is swapped out and left at built (inside the scratch folder, which is
// removed afterwards); where the file system cannot swap, it is moved aside
// first and moved back when the new package cannot take its place. Should
// even that fail, the scratch folder is kept, so the old package is not lost.
bool putInPlace(const QString &built, const QString &target, QTemporaryDir &scratch, QString *error)
{
    // Returns false after filling in the error, so each failing branch can report and leave in one
    // statement.
    const auto failed = [&](const char *what, const QString &reason) {
        return KQFail(error, QStringLiteral("%1 “%2”: %3").arg(QLatin1String(what), target, reason), false);
    };
    QString reason;
    // This settles the usual case of a new name. Only Taken goes on to the replacing steps;
    // another failure would not be cured by them.
    switch (KQFileSystem::moveWithoutReplacing(built, target, &reason)) {
    case KQFileSystem::Move::Moved:
        return true;
    case KQFileSystem::Move::Failed:
        return failed("the profile could not be moved to", reason);
    case KQFileSystem::Move::Taken:
        break;
    }
    if (KQFileSystem::exchange(built, target))
        return true;
    // The old package is parked inside the scratch folder, so after a successful replacement it is
    // deleted together with that folder.
    const QString aside = scratch.path() + QStringLiteral("/replaced");
    if (KQFileSystem::moveWithoutReplacing(target, aside, &reason) != KQFileSystem::Move::Moved)
        return failed("the existing profile could not be replaced at", reason);
    if (KQFileSystem::moveWithoutReplacing(built, target, &reason) == KQFileSystem::Move::Moved)
        return true;
    // The result is not returned here because the old package must still be moved back. If that
    // fails too, the message is replaced by one that says where the old package now is.
    failed("the profile could not be moved to", reason);
    if (KQFileSystem::moveWithoutReplacing(aside, target) != KQFileSystem::Move::Moved) {
        // This has to happen before the caller's QTemporaryDir is destroyed, which would otherwise
        // delete the only copy of the old package.
        scratch.setAutoRemove(false);
        KQFail(error,
            QStringLiteral(
                "the profile could not be moved to “%1”; the profile it was to replace is now at “%2”")
                .arg(target, aside));
    }
    return false;
}

QImage layoutLayer(const KQProfileSaveRequest &request, const QSize &size)
{
    // Drawn as a batch run draws an output image of this size for the shown
    // photo, with the field names in braces.
    const double photoWidth = request.photo && request.photo->photoSize().width() > 0
        ? request.photo->photoSize().width()
        : double(size.width());
    const std::optional<KQLayoutContext> context
        = KQLayoutContext::forOutputImage(request.context, request.photoIndex, QSizeF(size), photoWidth);
    const std::unique_ptr<KQBitmapContext> layer = KQCreateBitmapContext(size.width(), size.height());
    // A null image tells profilePreviewImage to leave the background without watermarks.
    if (!layer || !context)
        return {};
    // The layout pass works on a copy, because it places the watermarks for this one photo and
    // this small canvas.
    KQLayout layout = KQLayout(request.overlays, *context).copy();
    layout.layOutPhoto(request.photoIndex, request.photo, true);
    layout.drawOverlays(layer->painter());
    return layer->takeImage();
}

} // namespace

QString KQProfileLocations::myProfilesFolder() const
{
    return userDataFolder + QStringLiteral("/Ovelin/My Profiles");
}

// An empty result means the name can be used. The name becomes both a folder name and the
// preview's file name, so it must stay a single path component: “a/b” would otherwise end up in a
// subfolder.
QString KQProfilePackage::nameError(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("a profile needs a name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("“%1” cannot be a profile name").arg(name);
    // On Unix-like systems a leading dot would hide the package, and the library's listing skips
    // hidden folders.
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("a profile name cannot start with a dot");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("a profile name cannot contain “/” or “\\”");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("a profile name cannot contain control characters");
    }
    return {};
}

// The steps depend on their order: the name is checked before the disk is touched, the pictures
// are copied before the archive that records their names is written, and the move comes last.
// Problems with the preview or the pictures only add warnings; a failure of the folder, the
// archive or the move ends the save.
KQProfileSaveResult KQProfilePackage::saveProfile(
    const KQProfileSaveRequest &request, const KQProfileLocations &locations)
{
    KQProfileSaveResult result;
    if (const QString problem = nameError(request.name); !problem.isEmpty()) {
        result.status = KQProfileSaveResult::Status::InvalidName;
        result.message = problem;
        return result;
    }
    const QString folder = locations.myProfilesFolder();
    const QString packageFolderName = request.name + PackageExtension;
    result.packagePath = folder + QLatin1Char('/') + packageFolderName;
    // Returns a copy of result as it stands, so the package path and the warnings gathered so far
    // reach the caller as well.
    const auto failFolder = [&](const QString &message) {
        result.status = KQProfileSaveResult::Status::FolderFailed;
        result.message = message;
        return result;
    };
    if (!QDir().mkpath(folder))
        return failFolder(QStringLiteral("the folder “%1” could not be created").arg(folder));
    // The scratch folder lies in the destination folder so that the final move is normally a
    // rename within one file system. Its destructor removes whatever is left in it on every
    // return.
    QTemporaryDir scratch(folder + QStringLiteral("/.saving-XXXXXX"));
    if (!scratch.isValid())
        return failFolder(
            QStringLiteral("the folder “%1” cannot be written to: %2").arg(folder, scratch.errorString()));
    // The build folder already has the final name because saveProfileImageToPath derives the
    // preview's file name from it.
    const QString built = scratch.filePath(packageFolderName);
    if (!QDir().mkdir(built))
        return failFolder(QStringLiteral("the profile folder could not be created in “%1”").arg(folder));

    // A profile holds the layout every photo shares, never one photo's own adjustment.
    KQProfileSaveRequest shared = request;
    shared.overlays = KQLayout(request.overlays, request.context).sharedLayout().overlays();

    QString problem;
    if (!saveProfileImageToPath(built, shared, locations.resourceFolder, &problem))
        result.warnings << problem;

    // The pictures' imageName must name the copies where the package ends
    // up; it goes back to what it was when the package does not get there.
    struct Names
    {
        KQImage *image;
        QString bitmap, vector;
    };
    // The names are noted before the copying step overwrites them. The plain pointers stay valid
    // for this call because request.overlays holds the watermarks.
    QList<Names> previousNames;
    KQGroup::forEachWatermark(request.overlays, [&](KQOverlay &overlay) {
        if (auto *image = dynamic_cast<KQImage *>(&overlay))
            previousNames.append({image, image->imageName(), image->vectorName()});
    });
    const auto restoreNames = [&] {
        for (const Names &names : previousNames) {
            names.image->setImageName(names.bitmap);
            names.image->setVectorName(names.vector);
        }
    };
    // This gets the caller's own watermarks, not the shared layout, since theirs are the names
    // noted above. Files are written under built, but the names recorded are those under
    // result.packagePath.
    if (!saveFinderStickerTOPath(built, request.overlays, &problem, result.packagePath))
        result.warnings << problem;
    // The copies' new names reach the shared layout's pictures too.
    shared.overlays = KQLayout(request.overlays, request.context).sharedLayout().overlays();

    if (!saveProfileDataToPath(built, shared.overlays, request.versionInfo, &problem)) {
        restoreNames();
        result.status = KQProfileSaveResult::Status::DataFailed;
        result.message = problem;
        result.alertKey = QStringLiteral("FailedSaveProfile");
        result.alertArgument = packageFolderName;
        return result;
    }
    if (!putInPlace(built, result.packagePath, scratch, &problem)) {
        restoreNames();
        return failFolder(problem);
    }
    // Posted only once the package is in place, so an observer that lists the profiles again finds
    // it.
    KQNotificationCenter::defaultCenter().post(QString::fromLatin1(KQNotification::UpdateProfile));
    return result;
}

QImage KQProfilePackage::profilePreviewImage(
    const KQProfileSaveRequest &request, const QString &resourceFolder)
{
    const QSize size(previewWidth, previewHeight);
    const std::unique_ptr<KQBitmapContext> preview = KQCreateBitmapContext(size.width(), size.height());
    if (!preview)
        return {};
    QPainter &painter = preview->painter();
    const QImage background
        = KQCreateImageFromFile(resourceFolder + QStringLiteral("/profileBackground.jpg"));
    // Without a readable background picture a plain grey is used, so the preview does not depend
    // on the resources being found.
    if (background.isNull())
        painter.fillRect(QRect(QPoint(0, 0), size), QColor(96, 96, 96));
    else
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), background);
    const QImage layer = layoutLayer(request, size);
    if (!layer.isNull())
        painter.drawImage(QPointF(0, 0), layer);
    return preview->takeImage();
}

bool KQProfilePackage::saveProfileImageToPath(const QString &packagePath, const KQProfileSaveRequest &request,
    const QString &resourceFolder, QString *error)
{
    // For “Sunset.ovlt” this is “Sunset.jpg” inside the package. The library takes a JPEG beside
    // the archive as the preview and does not list a package without one.
    const QString path = packagePath + QLatin1Char('/') + packageNameOf(packagePath) + QStringLiteral(".jpg");
    QString reason;
    const QByteArray bytes
        = KQEncodeImage(profilePreviewImage(request, resourceFolder), KQImageType::JPEG, {}, &reason);
    if (bytes.isEmpty()) {
        return KQFail(
            error, QStringLiteral("the profile preview could not be encoded: %1").arg(reason), false);
    }
    return KQFileSystem::writeFileAtomically(path, bytes, error);
}

// Copies each picture that came from the user's disk, group members included, and points it at its
// copy. A failure is noted and the next picture is tried, so false can mean that some copies were
// made. A picture whose bitmap copy failed keeps its old name.
bool KQProfilePackage::saveFinderStickerTOPath(const QString &packagePath,
    const QList<KQOverlayPtr> &overlays, QString *error, const QString &recordedPackagePath)
{
    const QString folder = packagePath + QLatin1Char('/') + StickersFolder;
    if (!QDir().mkpath(folder)) {
        return KQFail(error, QStringLiteral("the folder “%1” could not be created").arg(folder), false);
    }
    const QString recorded = (recordedPackagePath.isEmpty() ? packagePath : recordedPackagePath)
        + QLatin1Char('/') + StickersFolder;
    QStringList problems;
    // Advances only after a bitmap copy was written, so the numbers have no gaps: with the second
    // of three pictures unreadable, the files are Stickers_0 and Stickers_1.
    int k = 0;
    KQGroup::forEachWatermark(overlays, [&](KQOverlay &overlay) {
        auto *image = dynamic_cast<KQImage *>(&overlay);
        if (!image || !image->isFromFinder())
            return;
        const QImage picture = KQImage::pictureWithPath(image->imagePath());
        if (picture.isNull()) {
            problems << QStringLiteral("the picture “%1” could not be read").arg(image->imagePath());
            return;
        }
        // The bytes written under this name are TIFF, so the suffix does not tell the format.
        const QString file = QStringLiteral("Stickers_%1.png").arg(k);
        QString reason;
        // TIFF keeps alpha premultiplied; premultiplied the way drawing
        // premultiplies, the copy draws exactly as the user's file does.
        const QImage pixels = picture.hasAlphaChannel()
            ? picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            : picture;
        const QByteArray bytes = KQEncodeImage(pixels, KQImageType::TIFF, {}, &reason);
        // The write is tried only when encoding gave bytes, so reason comes from the step that
        // failed.
        if (bytes.isEmpty()
            || !KQFileSystem::writeFileAtomically(folder + QLatin1Char('/') + file, bytes, &reason)) {
            problems
                << QStringLiteral("the picture “%1” could not be copied: %2").arg(image->imagePath(), reason);
            return;
        }
        image->setImageName(recorded + QLatin1Char('/') + file);
        // A vector picture also goes in as it is, beside its bitmap copy, so
        // that it stays sharp at every size for readers that know it.
        image->setVectorName({});
        // The vector file shares its number with the bitmap: “Logo.SVG” as the first picture gives
        // Stickers_0.png and Stickers_0.svg.
        if (KQImage::isVectorPath(image->imagePath())) {
            const QString vectorFile = QStringLiteral("Stickers_%1.%2")
                                           .arg(k)
                                           .arg(QFileInfo(image->imagePath()).suffix().toLower());
            QFile source;
            QByteArray vector;
            if (KQFileSystem::openForReading(source, image->imagePath(), &reason))
                vector = source.readAll();
            // An empty source counts as a failure like an unreadable one. The bitmap copy still
            // stands, and vectorName stays empty as cleared above.
            if (vector.isEmpty()
                || !KQFileSystem::writeFileAtomically(
                    folder + QLatin1Char('/') + vectorFile, vector, &reason))
                problems << QStringLiteral("the vector picture “%1” could not be copied: %2")
                                .arg(image->imagePath(), reason);
            else
                image->setVectorName(recorded + QLatin1Char('/') + vectorFile);
        }
        ++k;
    });
    if (!problems.isEmpty()) {
        return KQFail(error, problems.join(QLatin1Char('\n')), false);
    }
    return true;
}

bool KQProfilePackage::saveProfileDataToPath(const QString &packagePath, const QList<KQOverlayPtr> &overlays,
    const KQVersionInfo &versionInfo, QString *error)
{
    const std::optional<QByteArray> data = KQProfileCoding::encodeLayout(overlays, versionInfo, error);
    if (!data)
        return false;
    return KQFileSystem::writeFileAtomically(packagePath + QLatin1Char('/') + ArchiveFile, *data, error);
}

// Each check returns an empty layout with its reason, so callers test isReadable and need no other
// error path.
KQDecodedLayout KQProfilePackage::readProfile(const QString &packageFolder, KQProfileDecodingContext context)
{
    const QString path = packageFolder + QLatin1Char('/') + ArchiveFile;
    // Checked before the file is examined or opened, so an archive that leads out of the package
    // is refused unread.
    if (const QString escape = KQPackageMember::escapeFrom(packageFolder, path); !escape.isEmpty())
        return {.overlays = {}, .reason = escape};
    const QFileInfo info(path);
    if (!info.isFile())
        return {.overlays = {}, .reason = QStringLiteral("the profile has no “%1”").arg(ArchiveFile)};
    if (info.size() > KQPropertyList::maxBytes)
        return {.overlays = {}, .reason = QStringLiteral("the profile's “%1” is too large").arg(ArchiveFile)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.overlays = {},
            .reason = QStringLiteral("“%1” cannot be read: %2").arg(path, file.errorString())};
    // The read has its own limit because the file may have grown since its size was checked;
    // memory use stays bounded either way.
    const QByteArray data = file.read(KQPropertyList::maxBytes + 1);
    // Whatever the caller put here is replaced, which is why performProfile can leave it empty.
    context.packageFolder = packageFolder;
    return KQProfileCoding::decodeLayout(data, context);
}

KQDecodedLayout KQProfilePackage::performProfile(
    const QString &previewPath, KQOverlayManager &manager, const KQProfileApplyRequest &request)
{
    // The preview's path identifies the package, since the preview lies directly in it:
    // “Sunset.ovlt/Sunset.jpg” leads to “Sunset.ovlt”.
    const KQDecodedLayout decoded = readProfile(QFileInfo(previewPath).absolutePath(),
        {
            .layout = request.context,
            .userDataFolder = request.locations.userDataFolder,
            .resourceFolder = request.locations.resourceFolder,
            .packageFolder = {},
            .tokenContext = request.tokenContext,
        });
    KQLayout layout(decoded.overlays, request.context);
    // Frames are worked out before and after the text contents and group pictures are updated, so
    // the final placement takes account of what that update changed.
    layout.updateOverlaysFrameByUnit(false);
    layout.updateTextContentsAndImageFrameOfGroup(true, false, request.photo);
    layout.updateOverlaysFrameByUnit(false);
    // Applying a profile always replaces the layout.
    manager.removeAllOverlay();
    // Inserting at index 0 reverses the order, so the loop runs from the back. Stored A, B, C go
    // in as C, B, A and end as A, B, C with A in front.
    for (qsizetype k = decoded.overlays.size() - 1; k >= 0; --k)
        manager.insertOverlay(decoded.overlays.at(k), 0);

    KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, true);
    // Posted after the last insertion, so observers see the complete new layout and not a partly
    // filled one.
    KQOverlaysChange::everything().post();
    return decoded;
}
