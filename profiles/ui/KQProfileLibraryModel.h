#pragma once

#include "profiles/KQProfileLibrary.h"
#include "profiles/KQProfilePackage.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// What the profile library shows and asks, without widgets: the group rows,
// the grid's sections for a row, and the questions before applying and
// deleting with their "don't show again" boxes. The sheet is a thin view
// over it.
class KQProfileLibraryModel
{
public:
    // One run of the grid: the profiles of one group, under a header in the
    // "All" view (header empty elsewhere).
    struct Section
    {
        QString header {};
        QList<KQProfileEntry> entries {};
    };

    explicit KQProfileLibraryModel(KQProfileLocations locations);

    // "All", then the groups in KQProfileLibrary::groupDirectory order, localised.
    static QStringList profileList();
    // Row 0 ("All") and the user's row are shown in bold.
    static bool isBoldRow(int row);

    // Reads the disk again for row: every non-empty group with a header for
    // row 0, else the row's group alone without one.
    void rebuild(int row);
    int row() const { return m_row; }
    bool isGroup() const { return m_row == 0; }
    const QList<Section> &sections() const { return m_sections; }
    // Every profile shown, in grid order across the sections.
    QList<KQProfileEntry> entries() const;
    // Counts the rebuilds, so that the grid takes the pictures anew.
    unsigned version() const { return m_version; }
    const KQProfileLocations &locations() const { return m_locations; }

    // Applying asks first when the layout has watermarks and the question is
    // not turned off: "OK" goes on, "Cancel" applies nothing. The box's state
    // turns the question off ("ShowApplyProfileTip") whichever was pressed.
    static bool confirmApply(QWidget *parent, bool layoutHasWatermarks);
    // Deleting asks first unless turned off ("ShowRemoveProfileTip"); then
    // removes the package. False when the user cancelled or the removal
    // failed (told in an alert); the caller rebuilds either way.
    bool deleteProfile(QWidget *parent, const KQProfileEntry &entry);

private:
    KQProfileLocations m_locations;
    QList<Section> m_sections;
    int m_row = 0;
    unsigned m_version = 0;
};
