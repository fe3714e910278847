#pragma once

#include "profiles/KQProfilePackage.h"
#include "profiles/ui/KQProfileNameSheet.h"

// The save sheet: names a new profile. Accepted (isSaveProfile) once the
// name is usable and, when a profile has it, the user chose "Replace".
class KQSaveProfileWindowController : public KQProfileNameSheet
{
    Q_OBJECT

public:
    explicit KQSaveProfileWindowController(KQProfileLocations locations, QWidget *parent = nullptr);

    bool isSaveProfile() const { return result() == QDialog::Accepted; }

protected:
    bool confirmName(const QString &name) override;

private:
    KQProfileLocations m_locations;
};
