/*
 * Decides whether a typed profile name may be used, showing an alert for each refusal. Saving and
 * renaming start with the same name check and the same refusals for empty and invalid names, then
 * part ways over a name in use: saving offers to replace, renaming refuses. Saving only gives
 * permission and writes nothing here, whereas renaming changes the package itself and then posts a
 * notification.
 */
#include "profiles/ui/KQProfileNameSheetModel.h"

#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/ui/KQAlert.h"
#include "profiles/KQUserProfiles.h"

namespace {

using Check = KQUserProfiles::NameCheck;

// Tells why name cannot be used; false for a usable one (Free or Taken).
bool refusedAsTyped(QWidget *parent, const QString &name, Check check)
{
    if (check == Check::Empty) {
        KQAlert::run(parent,
            {.message = KQLocalized::text("FileEmpty"),
                .informativeText = KQLocalized::text("FileEmptyTip"),
                .buttons = {KQLocalized::text("OK")}});
        return true;
    }
    if (check == Check::Invalid) {
        KQAlert::run(parent,
            {.message = KQLocalized::text("ProfileNameInvalid"),
                .informativeText = KQProfilePackage::nameError(name),
                .buttons = {KQLocalized::text("OK")}});
        return true;
    }
    // Taken counts as usable here because the two callers answer it differently.
    return false;
}

} // namespace

bool KQProfileNameSheetModel::confirmSave(
    QWidget *parent, const QString &name, const KQProfileLocations &locations)
{
    const Check check = KQUserProfiles::checkName(name, locations);
    if (refusedAsTyped(parent, name, check))
        return false;
    if (check == Check::Taken) {
        const int pressed = KQAlert::run(parent,
            {.message = KQLocalized::text("FileExisted").arg(name),
                .informativeText = KQLocalized::text("ProfileExistedTip"),
                .buttons = {KQLocalized::text("Replace"), KQLocalized::text("Cancel")}});
        // The result is the button's index: Replace is 0 and Cancel is 1, so the order of the list
        // above decides the answer.
        return pressed == 0;
    }
    return true;
}

bool KQProfileNameSheetModel::confirmRename(
    QWidget *parent, const KQProfileEntry &entry, const QString &name, const KQProfileLocations &locations)
{
    const Check check = KQUserProfiles::checkName(name, locations);
    if (refusedAsTyped(parent, name, check))
        return false;
    // Shared by the check before the rename and by the rename's own result; it returns false so
    // that both callers can return it directly.
    const auto taken = [&] {
        KQAlert::run(parent,
            {.message = KQLocalized::text("FileNameHasExistedTitle"),
                .informativeText = KQLocalized::text("ProfileNameHasExisted"),
                .buttons = {KQLocalized::text("OK")}});
        return false;
    };
    if (check == Check::Taken)
        return taken();
    QString error;
    // The name can come into use between checkName() and this call, so Taken is handled again.
    switch (KQUserProfiles::renameProfile(entry.packagePath, name, locations, &error)) {
    case KQUserProfiles::Rename::Renamed:
        // Posted only after a successful rename; the library sheet observes it and rebuilds its
        // grids.
        KQNotificationCenter::defaultCenter().post(QString::fromLatin1(KQNotification::UpdateProfile));
        return true;
    case KQUserProfiles::Rename::Taken:
        return taken();
    case KQUserProfiles::Rename::Invalid:
    case KQUserProfiles::Rename::Failed:
        break;
    }
    KQAlert::run(parent,
        {.message = KQLocalized::text("FailedRenameProfile").arg(entry.name),
            .informativeText = error,
            .buttons = {KQLocalized::text("OK")}});
    return false;
}
