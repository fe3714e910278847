#pragma once

#include "profiles/KQProfilePackage.h"

#include <QString>

// The user's own profiles ("My Profiles"): the checks of a new name and the
// deleting and renaming the library offers. Built-in profiles are never
// touched: every operation refuses a package that is not directly inside
// "My Profiles". They show nothing; the caller tells the user.
class KQUserProfiles
{
public:
    // What a name typed in the save or rename sheet stands for.
    enum class NameCheck {
        Free,
        // Nothing typed ("FileEmpty").
        Empty,
        // Not one folder name (KQProfilePackage::nameError).
        Invalid,
        // "My Profiles/<name>.ovlt" is there already.
        Taken,
    };
    static NameCheck checkName(const QString &name, const KQProfileLocations &locations);

    // "My Profiles/<name>.ovlt".
    static QString packagePathOf(const QString &name, const KQProfileLocations &locations);

    // Whether the package holding previewPath (the picture's folder) is one
    // of the user's: its folder is named "My Profiles".
    static bool isUserProfilePreview(const QString &previewPath);

    // Removes the package at packagePath. It is first moved aside under a
    // hidden name in one step, so the library never lists half a package.
    // False, with the reason, when packagePath is no user package or cannot
    // be moved; a package moved aside but not wholly removed counts as deleted.
    static bool deleteProfile(
        const QString &packagePath, const KQProfileLocations &locations, QString *error = nullptr);

    enum class Rename { Renamed, Invalid, Taken, Failed };
    // Gives the package at packagePath the name newName in one move of its
    // folder, never over an existing package, then names its preview
    // "<newName>.jpg". Its pictures resolve inside the package, so they move
    // with it. On anything but Renamed nothing changed and *error says why.
    static Rename renameProfile(const QString &packagePath, const QString &newName,
        const KQProfileLocations &locations, QString *error = nullptr);
};
