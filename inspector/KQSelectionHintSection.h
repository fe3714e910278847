#pragma once

#include "inspector/KQInspectorSection.h"

// What the panel says with nothing selected: how to get something to edit.
// Shown only then.
class KQSelectionHintSection : public KQInspectorSection
{
    Q_OBJECT

public:
    explicit KQSelectionHintSection(KQEditController *controller, QWidget *parent = nullptr);

    bool showSelection(const QList<KQOverlayPtr> &selection) override;
};
