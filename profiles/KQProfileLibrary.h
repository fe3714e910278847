#pragma once

#include "core/KQOverlay.h"
#include "profiles/KQProfilePackage.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// One profile the library lists.
struct KQProfileEntry
{
    // "Text", "Script", "Text & Image", "Info Stamp" or "My Profiles".
    QString group {};
    // The package folder's name without ".ovlt".
    QString name {};
    // The package folder and its preview picture.
    QString packagePath {};
    QString previewPath {};
};

// The built-in profiles (resources/"Profile"/<group>) and the user's ("My
// Profiles") as the library and ovelin-batch find them. Reads the disk only.
class KQProfileLibrary
{
public:
    // The group folders in the order they are listed; the last is the user's.
    static const QStringList &groupDirectory();

    // Every profile: each group's archives ("info.xml" below the group folder,
    // hidden files skipped) in name order, groups in groupDirectory order; an
    // archive with no "jpg" beside it is not listed.
    static QList<KQProfileEntry> profiles(const KQProfileLocations &locations);

    // The profile pathOrName means: a package folder (or its info.xml) on
    // disk, else a profile name: "Group/Name" or "Name", a user profile
    // before a built-in one, exact before case-insensitive. None, with the
    // reason in *error, when nothing or more than one profile matches.
    static std::optional<KQProfileEntry> findProfile(
        const QString &pathOrName, const KQProfileLocations &locations, QString *error);

    // The first of candidates that holds a "Profile" or a "Stickers" folder;
    // empty when none does.
    static QString resourceFolderAmong(const QStringList &candidates);

    // The watermarks of the package at packagePath, laid out for a batch of
    // photos of photoSizes (one per-photo entry each, placed by percentage):
    // the batch places them on every photo itself. Unreadable: no watermark
    // and the reason.
    static KQDecodedLayout readForBatch(
        const QString &packagePath, const QList<QSizeF> &photoSizes, const KQProfileLocations &locations);
};
