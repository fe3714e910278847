#pragma once

#include "profiles/KQProfileLibrary.h"
#include "profiles/KQProfilePackage.h"

#include <QString>

class QWidget;

// What the save and rename sheets do when OK is pressed, without widgets:
// each check of the typed name, the alert it shows, and whether the sheet
// may close. The sheets stay open, with the name, whenever this says no.
class KQProfileNameSheetModel
{
public:
    // The save sheet: an empty or unusable name is refused; a name in use
    // asks "Replace" or "Cancel". True when the profile may be saved under
    // name (an existing package is replaced only once the new one is
    // complete, by KQProfilePackage::saveProfile).
    static bool confirmSave(QWidget *parent, const QString &name, const KQProfileLocations &locations);

    // The rename sheet: an empty, unusable or taken name is refused; else the
    // package is renamed (KQUserProfiles::renameProfile) and "KQUpdateProfile"
    // posted. True when it was renamed; a failure is told in an alert.
    static bool confirmRename(QWidget *parent, const KQProfileEntry &entry, const QString &name,
        const KQProfileLocations &locations);
};
