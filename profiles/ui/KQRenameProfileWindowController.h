#pragma once

#include "profiles/KQProfileLibrary.h"
#include "profiles/ui/KQProfileNameSheet.h"

// The rename sheet of a user profile: the name field starts with its name;
// OK renames the package (KQProfileNameSheetModel::confirmRename) and closes.
class KQRenameProfileWindowController : public KQProfileNameSheet
{
    Q_OBJECT

public:
    KQRenameProfileWindowController(
        KQProfileEntry entry, KQProfileLocations locations, QWidget *parent = nullptr);

    // The profile as it was named (its preview: oldName).
    const KQProfileEntry &entry() const { return m_entry; }

protected:
    bool confirmName(const QString &name) override;

private:
    KQProfileEntry m_entry;
    KQProfileLocations m_locations;
};
