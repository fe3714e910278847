/*
 * Finds profile packages on disk and resolves a path or a name to one of them. The listing walks
 * the groups in a fixed order, and the name search works on that same listing, so a package
 * without a preview can be found by its path but not by its name. Listings are not cached: each
 * call scans the folders again. Reading for a batch only prepares the layout context and hands
 * over to KQProfilePackage.
 */
#include "profiles/KQProfileLibrary.h"

#include "naming/KQOutputDefaults.h"
#include "pictures/KQStickerLibrary.h"
#include "platform/KQFailure.h"
#include "profiles/KQPackageMember.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString MyProfiles = QStringLiteral("My Profiles");

QString previewBeside(const QString &folder)
{
    // With several pictures the first in name order is the preview. QDir matches the pattern
    // without regard to case, so “Sunset.JPG” counts too.
    const QStringList pictures = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    return pictures.isEmpty() ? QString() : folder + QLatin1Char('/') + pictures.first();
}

QList<KQProfileEntry> profilesIn(const QString &folder, const QString &group)
{
    QStringList archives;
    // Without QDir::Hidden the iterator does not enter hidden folders, so on Unix-like systems a
    // package still being built in “.saving-XXXXXX” is not listed.
    QDirIterator found(folder, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        archives << found.next();
    // The iterator promises no order; sorting by path keeps the listing the same from call to
    // call.
    archives.sort();
    QList<KQProfileEntry> entries;
    for (const QString &archive : std::as_const(archives)) {
        const QFileInfo info(archive);
        const QString package = info.absolutePath();
        const QString preview = previewBeside(package);
        // A preview or layout linked in from elsewhere is not shown either.
        if (preview.isEmpty() || !KQPackageMember::escapeFrom(package, preview).isEmpty()
            || !KQPackageMember::escapeFrom(package, archive).isEmpty())
            continue;
        QString name = QFileInfo(package).fileName();
        if (name.endsWith(QLatin1String(".ovlt")))
            name.chop(5);
        entries << KQProfileEntry {
            .group = group, .name = name, .packagePath = package, .previewPath = preview};
    }
    return entries;
}

} // namespace

const QStringList &KQProfileLibrary::groupDirectory()
{
    static const QStringList groups = {"Text", "Script", "Text & Image", "Info Stamp", MyProfiles};
    return groups;
}

QList<KQProfileEntry> KQProfileLibrary::profiles(const KQProfileLocations &locations)
{
    QList<KQProfileEntry> entries;
    for (const QString &group : groupDirectory()) {
        const QString folder = group == MyProfiles
            ? locations.myProfilesFolder()
            : locations.resourceFolder + QStringLiteral("/Profile/") + group;
        // An empty base folder must be skipped: the joined path would then start at the root of
        // the file system, as in “/Profile/Text”.
        if (group == MyProfiles ? !locations.userDataFolder.isEmpty() : !locations.resourceFolder.isEmpty())
            entries << profilesIn(folder, group);
    }
    return entries;
}

std::optional<KQProfileEntry> KQProfileLibrary::findProfile(
    const QString &pathOrName, const KQProfileLocations &locations, QString *error)
{
    QFileInfo onDisk(pathOrName);
    if (onDisk.isFile() && onDisk.fileName() == QLatin1String("info.xml"))
        onDisk = QFileInfo(onDisk.absolutePath());
    // A folder without an archive is not taken as a package, so a folder that merely shares a
    // profile's name still falls through to the name search below.
    if (onDisk.isDir() && QFileInfo(onDisk.absoluteFilePath() + QStringLiteral("/info.xml")).isFile()) {
        QString name = onDisk.fileName();
        if (name.endsWith(QLatin1String(".ovlt")))
            name.chop(5);
        return KQProfileEntry {.group = {},
            .name = name,
            .packagePath = onDisk.absoluteFilePath(),
            .previewPath = previewBeside(onDisk.absoluteFilePath())};
    }

    QString group;
    QString name = pathOrName;
    // The last slash splits group from name: “Text & Image/Sunset” gives “Text & Image” and
    // “Sunset”. A slash at position 0 leaves the group empty and stays in the name.
    if (const qsizetype slash = pathOrName.lastIndexOf(QLatin1Char('/')); slash > 0) {
        group = pathOrName.left(slash);
        name = pathOrName.mid(slash + 1);
    }
    QList<KQProfileEntry> entries = profiles(locations);
    // The user's own profile wins over a built-in one of the same name.
    std::stable_partition(entries.begin(), entries.end(),
        [](const KQProfileEntry &entry) { return entry.group == MyProfiles; });
    // The second pass runs only when the first matched nothing. With “Sunset” and “sunset” both
    // saved, either can therefore be named exactly, while “SUNSET” is ambiguous.
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        QList<KQProfileEntry> matches;
        for (const KQProfileEntry &entry : std::as_const(entries)) {
            if (entry.name.compare(name, sensitivity) == 0
                && (group.isEmpty() || entry.group.compare(group, sensitivity) == 0))
                matches << entry;
        }
        if (matches.isEmpty())
            continue;
        // User profiles were moved to the front, so the first two matches decide. One user profile
        // before built-in ones wins; two user profiles, or two built-in ones without a user
        // profile, are reported as ambiguous.
        const bool isUserFirst = matches.first().group == MyProfiles
            && (matches.size() == 1 || matches.at(1).group != MyProfiles);
        if (matches.size() == 1 || isUserFirst)
            return matches.first();
        QStringList names;
        for (const KQProfileEntry &entry : std::as_const(matches))
            names << entry.group + QLatin1Char('/') + entry.name;
        return KQFail(error,
            QStringLiteral("“%1” names several profiles: %2")
                .arg(pathOrName, names.join(QStringLiteral(", "))),
            std::nullopt);
    }
    return KQFail(error,
        QStringLiteral("no profile “%1” (neither a profile package nor a built-in or saved profile name; "
                       "--list-profiles lists them)")
            .arg(pathOrName),
        std::nullopt);
}

QString KQProfileLibrary::resourceFolderAmong(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        // QDir takes an empty path as the current directory, which must not be picked up by
        // accident.
        if (candidate.isEmpty())
            continue;
        const QDir folder(candidate);
        if (folder.exists(QStringLiteral("Profile")) || folder.exists(KQStickerLibrary::StickersFolder))
            return folder.absolutePath();
    }
    return {};
}

KQDecodedLayout KQProfileLibrary::readForBatch(
    const QString &packagePath, const QList<QSizeF> &photoSizes, const KQProfileLocations &locations)
{
    KQLayoutContext context;
    // The canvas is the first photo at full size, hence the ratio of 1 below; without photos the
    // default size stands in.
    const QSizeF first = photoSizes.value(0, QSizeF(KQOutputDefaults::photoSizeWithoutPhotos));
    context.canvasFrame = QRectF(QPointF(0, 0), first);
    context.photoRatioOfSize = 1;
    context.photoCount = photoSizes.size();
    context.selectedPhoto = photoSizes.isEmpty() ? -1 : 0;
    return KQProfilePackage::readProfile(packagePath,
        {.layout = context,
            .userDataFolder = locations.userDataFolder,
            .resourceFolder = locations.resourceFolder,
            .packageFolder = packagePath,
            .tokenContext = {}});
}
