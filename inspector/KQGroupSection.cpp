/*
 * Offers two buttons whose clicks go straight to the edit controller's group and ungroup, while
 * the selection handed to showSelection decides which of them is enabled and whether the section
 * applies at all.
 */
#include "inspector/KQGroupSection.h"

#include "editor/KQEditController.h"
#include "pictures/KQGroup.h"
#include "platform/KQLocalized.h"

#include <QHBoxLayout>
#include <QPushButton>

KQGroupSection::KQGroupSection(KQEditController *controller, QWidget *parent)
    : KQInspectorSection(controller, parent)
    , m_group(new QPushButton(KQLocalized::text("Group")))
    , m_ungroup(new QPushButton(KQLocalized::text("Ungroup")))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);
    layout->addWidget(m_ungroup);
    connect(m_group, &QPushButton::clicked, controller, &KQEditController::group);
    connect(m_ungroup, &QPushButton::clicked, controller, &KQEditController::ungroup);
}

bool KQGroupSection::showSelection(const QList<KQOverlayPtr> &selection)
{
    const bool isSeveral = selection.size() >= 2;
    // The size test comes first, so first() is not read on an empty list; a null or ungrouped
    // entry makes the cast null.
    const bool isOneGroup = selection.size() == 1 && dynamic_cast<const KQGroup *>(selection.first().get());
    m_group->setEnabled(isSeveral);
    m_ungroup->setEnabled(isOneGroup);
    return isSeveral || isOneGroup;
}
