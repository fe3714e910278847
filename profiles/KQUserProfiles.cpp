/*
 * Checks names for user profiles and deletes or renames their package folders. Both changing
 * operations first pass the path through isUserPackage and then act by moving the whole folder, so
 * a package changes its place in one step. Name rules come from KQProfilePackage::nameError, which
 * keeps saving and renaming in agreement.
 */
#include "profiles/KQUserProfiles.h"

#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString PackageExtension = QStringLiteral(".ovlt");

// Whether packagePath names a package folder directly inside "My Profiles".
bool isUserPackage(const QString &packagePath, const KQProfileLocations &locations)
{
    // With no data folder, myProfilesFolder() would be "/Ovelin/My Profiles", counted from the
    // root of the disk, so nothing is accepted.
    if (locations.userDataFolder.isEmpty())
        return false;
    // Cleaning resolves ".." before the parent is compared: "My Profiles/../x.ovlt" has a
    // different parent and is refused.
    const QFileInfo package(QDir::cleanPath(packagePath));
    return package.fileName().endsWith(PackageExtension)
        && KQProfilePackage::nameError(package.fileName()).isEmpty()
        && QDir::cleanPath(package.absolutePath()) == QDir::cleanPath(locations.myProfilesFolder())
        && package.isDir() && !package.isSymLink();
}

} // namespace

QString KQUserProfiles::packagePathOf(const QString &name, const KQProfileLocations &locations)
{
    return locations.myProfilesFolder() + QLatin1Char('/') + name + PackageExtension;
}

KQUserProfiles::NameCheck KQUserProfiles::checkName(const QString &name, const KQProfileLocations &locations)
{
    if (name.isEmpty())
        return NameCheck::Empty;
    if (!KQProfilePackage::nameError(name).isEmpty())
        return NameCheck::Invalid;
    // Only a snapshot for the sheet. The name can be taken afterwards, so renameProfile relies on
    // its own move to report Taken.
    return KQFileSystem::isOccupied(packagePathOf(name, locations)) ? NameCheck::Taken : NameCheck::Free;
}

bool KQUserProfiles::isUserProfilePreview(const QString &previewPath)
{
    // Goes up two levels by path text alone: ".../My Profiles/Beach.ovlt/Beach.jpg" gives the
    // package, then "My Profiles". The disk is not consulted.
    const QFileInfo package(QFileInfo(previewPath).absolutePath());
    return QFileInfo(package.absolutePath()).fileName() == QLatin1String("My Profiles");
}

bool KQUserProfiles::deleteProfile(
    const QString &packagePath, const KQProfileLocations &locations, QString *error)
{
    if (!isUserPackage(packagePath, locations))
        return KQFail(error, QStringLiteral("“%1” is not one of the saved profiles").arg(packagePath), false);
    // Lies in the same folder as the package, so moving it in is a plain rename. The destructor
    // then deletes the contents when the function returns.
    QTemporaryDir aside(locations.myProfilesFolder() + QStringLiteral("/.deleting-XXXXXX"));
    if (!aside.isValid())
        return KQFail(
            error, QStringLiteral("the profile could not be removed: %1").arg(aside.errorString()), false);
    QString reason;
    const QString moved = aside.filePath(QFileInfo(packagePath).fileName());
    if (KQFileSystem::moveWithoutReplacing(packagePath, moved, &reason) != KQFileSystem::Move::Moved)
        return KQFail(error, QStringLiteral("the profile could not be removed: %1").arg(reason), false);
    // The hidden folder goes with everything in it (links are removed, not followed).
    return true;
}

KQUserProfiles::Rename KQUserProfiles::renameProfile(
    const QString &packagePath, const QString &newName, const KQProfileLocations &locations, QString *error)
{
    if (!isUserPackage(packagePath, locations)) {
        KQFail(error, QStringLiteral("“%1” is not one of the saved profiles").arg(packagePath));
        return Rename::Failed;
    }
    if (const QString problem = KQProfilePackage::nameError(newName); !problem.isEmpty()) {
        KQFail(error, problem);
        return Rename::Invalid;
    }
    const QString target = packagePathOf(newName, locations);
    // Drops only the last suffix, so "v1.2.ovlt" gives "v1.2" and the preview "v1.2.jpg" is found.
    const QString oldName = QFileInfo(packagePath).completeBaseName();
    QString reason;
    switch (KQFileSystem::moveWithoutReplacing(packagePath, target, &reason)) {
    case KQFileSystem::Move::Moved:
        break;
    case KQFileSystem::Move::Taken:
        KQFail(error, QStringLiteral("a profile “%1” exists already").arg(newName));
        return Rename::Taken;
    case KQFileSystem::Move::Failed:
        KQFail(error, QStringLiteral("the profile could not be renamed: %1").arg(reason));
        return Rename::Failed;
    }
    // The preview follows the package's name; one that cannot is still listed.
    const QString oldPreview = target + QLatin1Char('/') + oldName + QStringLiteral(".jpg");
    // Looked up under target because the folder has moved already. The result of this second move
    // is ignored, so the rename still counts as done.
    if (QFileInfo(oldPreview).isFile())
        KQFileSystem::moveWithoutReplacing(
            oldPreview, target + QLatin1Char('/') + newName + QStringLiteral(".jpg"));
    return Rename::Renamed;
}
