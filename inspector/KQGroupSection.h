#pragma once

#include "inspector/KQInspectorSection.h"

class QPushButton;

// The Group and Ungroup buttons: with two or more selected, Group makes
// them one group; with a lone group selected, Ungroup hands its members
// back. Both are the edit controller's undoable "Group" and "Ungroup".
// Hidden with nothing selected and for one watermark that is no group.
class KQGroupSection : public KQInspectorSection
{
    Q_OBJECT

public:
    explicit KQGroupSection(KQEditController *controller, QWidget *parent = nullptr);

    bool showSelection(const QList<KQOverlayPtr> &selection) override;

    QPushButton *groupButton() const { return m_group; }
    QPushButton *ungroupButton() const { return m_ungroup; }

private:
    QPushButton *m_group;
    QPushButton *m_ungroup;
};
