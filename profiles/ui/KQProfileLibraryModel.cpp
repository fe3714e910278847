/*
 * Turns the profiles found on disk into sections for one selected row, and asks the user before a
 * profile is applied or deleted. Each rebuild reads the library again, replaces the sections and
 * raises a version number, so sections and entries describe the disk as of the last rebuild. Both
 * questions pass through one helper tied to a setting, which answers yes without an alert once
 * that setting is off. Deleting does not touch the sections, so the caller has to rebuild
 * afterwards.
 */
#include "profiles/ui/KQProfileLibraryModel.h"

#include "platform/KQLocalized.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/ui/KQAlert.h"
#include "profiles/KQUserProfiles.h"

namespace {

// Asks request with its "don't show again" box when setting is on; a ticked
// box turns setting off. Whether the user chose the first button.
bool askUnlessTurnedOff(QWidget *parent, const KQSetting &setting, KQAlertRequest request)
{
    KQSettings &settings = KQSettings::shared();
    if (!settings.boolValue(setting))
        return true;
    bool isTicked = false;
    // The request only holds a pointer, so isTicked has to live until the alert has returned.
    request.checkBoxTicked = &isTicked;
    const int pressed = KQAlert::run(parent, request);
    // Ticking the box and pressing Cancel stops this action, but the next one goes ahead unasked.
    settings.setValue(setting, !isTicked);
    return pressed == 0;
}

} // namespace

KQProfileLibraryModel::KQProfileLibraryModel(KQProfileLocations locations)
    : m_locations(std::move(locations))
{ }

QStringList KQProfileLibraryModel::profileList()
{
    // The order matters: rebuild() takes row r as group r − 1 of groupDirectory, and isBoldRow()
    // counts on the last entry being row 5.
    return {KQLocalized::text("All"), KQLocalized::text("Text"), KQLocalized::text("Script"),
        KQLocalized::text("Text & Image"), KQLocalized::text("Info Stamp"), KQLocalized::text("My Profiles")};
}

bool KQProfileLibraryModel::isBoldRow(int row)
{
    return row == 0 || row == 5;
}

void KQProfileLibraryModel::rebuild(int row)
{
    // Row 0 is no group, so the highest row equals the group count: with five groups, 7 becomes 5
    // and −1 becomes 0.
    m_row = std::clamp(row, 0, int(KQProfileLibrary::groupDirectory().size()));
    m_sections.clear();
    const QList<KQProfileEntry> all = KQProfileLibrary::profiles(m_locations);
    const QStringList &groups = KQProfileLibrary::groupDirectory();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (m_row != 0 && m_row != g + 1)
            continue;
        Section section {.header = m_row == 0 ? KQLocalized::text(groups[g].toUtf8().constData()) : QString(),
            .entries = {}};
        for (const KQProfileEntry &entry : all) {
            if (entry.group == groups[g])
                section.entries << entry;
        }
        // "All" drops empty groups to avoid bare headers; a single group is kept even when empty,
        // so its view still has one section.
        if (!section.entries.isEmpty() || m_row != 0)
            m_sections << section;
    }
    ++m_version;
}

QList<KQProfileEntry> KQProfileLibraryModel::entries() const
{
    QList<KQProfileEntry> all;
    for (const Section &section : m_sections)
        all << section.entries;
    return all;
}

bool KQProfileLibraryModel::confirmApply(QWidget *parent, bool layoutHasWatermarks)
{
    if (!layoutHasWatermarks)
        return true;
    return askUnlessTurnedOff(parent, KQSettingKeys::ShowApplyProfileTip,
        {.message = KQLocalized::text("Do you want to cover watermarks title"),
            .informativeText = KQLocalized::text("Do you want to cover watermarks"),
            .buttons = {KQLocalized::text("OK"), KQLocalized::text("Cancel")},
            .checkBoxText = KQLocalized::text("DonotShowApplyProfileTipAgain")});
}

bool KQProfileLibraryModel::deleteProfile(QWidget *parent, const KQProfileEntry &entry)
{
    // Built-in profiles are turned away before any question appears.
    if (!KQUserProfiles::isUserProfilePreview(entry.previewPath))
        return false;
    if (!askUnlessTurnedOff(parent, KQSettingKeys::ShowRemoveProfileTip,
            {.message = KQLocalized::text("DeleteProfileTipTitle"),
                .informativeText = KQLocalized::text("DeleteProfileTipMessage"),
                .buttons = {KQLocalized::text("OK"), KQLocalized::text("Cancel")},
                .checkBoxText = KQLocalized::text("DonotShowDeleteProfileTipAgain")}))
        return false;
    QString error;
    if (KQUserProfiles::deleteProfile(entry.packagePath, m_locations, &error))
        return true;
    KQAlert::run(parent,
        {.message = KQLocalized::text("FailedDeleteProfile").arg(entry.name),
            .informativeText = error,
            .buttons = {}});
    return false;
}
