/*
 * Gives the base name sheet its save texts and passes a confirmed name, with the locations kept
 * from construction, to the sheet model, whose answer it returns unchanged.
 */
#include "profiles/ui/KQSaveProfileWindowController.h"

#include "platform/KQLocalized.h"
#include "profiles/ui/KQProfileNameSheetModel.h"

KQSaveProfileWindowController::KQSaveProfileWindowController(KQProfileLocations locations, QWidget *parent)
    : KQProfileNameSheet(KQLocalized::text("SaveProfileTitle"), KQLocalized::text("SaveProfileLabel"),
        KQLocalized::text("Save"), parent)
    , m_locations(std::move(locations))
{ }

bool KQSaveProfileWindowController::confirmName(const QString &name)
{
    return KQProfileNameSheetModel::confirmSave(this, name, m_locations);
}
