/*
 * Fills the name field with the profile's present name, fully selected so that typing replaces it,
 * then hands the confirmed name with the stored entry and locations to the sheet model and returns
 * its answer to the base sheet.
 */
#include "profiles/ui/KQRenameProfileWindowController.h"

#include "platform/KQLocalized.h"
#include "profiles/ui/KQProfileNameSheetModel.h"

#include <QLineEdit>

KQRenameProfileWindowController::KQRenameProfileWindowController(
    KQProfileEntry entry, KQProfileLocations locations, QWidget *parent)
    : KQProfileNameSheet(KQLocalized::text("RenameProfileTitle"), KQLocalized::text("RenameProfileLabel"),
        KQLocalized::text("Rename"), parent)
    , m_entry(std::move(entry))
    , m_locations(std::move(locations))
{
    nameField()->setText(m_entry.name);
    nameField()->selectAll();
}

bool KQRenameProfileWindowController::confirmName(const QString &name)
{
    return KQProfileNameSheetModel::confirmRename(this, m_entry, name, m_locations);
}
