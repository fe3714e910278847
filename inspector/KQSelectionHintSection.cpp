/*
 * Shows a centred, wrapped hint in the panel, and applies just while the selection is empty.
 */
#include "inspector/KQSelectionHintSection.h"

#include "platform/KQLocalized.h"

#include <QLabel>
#include <QVBoxLayout>

KQSelectionHintSection::KQSelectionHintSection(KQEditController *controller, QWidget *parent)
    : KQInspectorSection(controller, parent)
{
    auto *hint = new QLabel(KQLocalized::text("SelectWatermarkHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    // A disabled label is drawn in the palette's dimmed text colour; it takes no input either way.
    hint->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hint);
}

bool KQSelectionHintSection::showSelection(const QList<KQOverlayPtr> &selection)
{
    return selection.isEmpty();
}
