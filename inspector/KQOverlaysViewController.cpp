#include "inspector/KQOverlaysViewController.h"

#include "editor/KQEditController.h"
#include "inspector/KQAlignmentSection.h"
#include "inspector/KQColorStyleSection.h"
#include "inspector/KQEffectsSection.h"
#include "inspector/KQFontSection.h"
#include "inspector/KQInspectorSection.h"
#include "inspector/KQStrokeSection.h"
#include "inspector/KQTextContentSection.h"
#include "inspector/KQTextTypeSection.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/ui/KQLocalized.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int PanelWidth = 270;

} // namespace

KQOverlaysViewController::KQOverlaysViewController(KQEditController *controller, QWidget *parent)
    : QScrollArea(parent)
    , m_controller(controller)
    , m_column(new QWidget(this))
    , m_layout(new QVBoxLayout(m_column))
    , m_hint(new QLabel(KQLocalized::text("NoSelectionHint"), m_column))
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMinimumWidth(PanelWidth);
    setMaximumWidth(PanelWidth + 40);
    m_layout->setContentsMargins(10, 10, 10, 10);
    m_layout->setSpacing(12);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_layout->addWidget(m_hint);

    // The sections in the panel's order, top to bottom.
    addTextSections();
    // --- construction line: the placement sections go here, in this order --
    //   the position pad and the position & unit section (followsPlacement true),
    //   opacity & angle (followsPlacement true), group & ungroup:
    //   addSection(new KQPositionSection(m_controller, m_column), true); …
    // ------------------------------------------------------------------------
    m_layout->addStretch(1);
    setWidget(m_column);

    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.addObserver(KQNotification::OverlaysChanged, this, [this](const QVariant &object) {
        // A drag step (true) moves the selection and changes nothing else.
        if (object.typeId() == QMetaType::Bool && object.toBool())
            refreshPlacement();
        else
            refresh();
    });
    for (const char *name : {KQNotification::UpdateWaterAlignment, KQNotification::UpdateOffset,
             KQNotification::UpdateRotateAngle, KQNotification::ChangeWatermarkPostion})
        center.addObserver(name, this, [this](const QVariant &) { refreshPlacement(); });
    center.addObserver(KQNotification::WildcardFormat, this, [this](const QVariant &) {
        if (auto *content = section<KQTextContentSection>())
            content->formatChosen();
    });
    refresh();
}

void KQOverlaysViewController::addTextSections()
{
    addSection(new KQTextContentSection(m_controller, m_column));
    addSection(new KQFontSection(m_controller, m_column));
    addSection(new KQColorStyleSection(m_controller, m_column));
    addSection(new KQAlignmentSection(m_controller, m_column));
    addSection(new KQTextTypeSection(m_controller, m_column));
    addSection(new KQStrokeSection(m_controller, m_column));
    addSection(new KQEffectsSection(m_controller, m_column));
}

void KQOverlaysViewController::addSection(KQInspectorSection *section, bool followsPlacement)
{
    section->setParent(m_column);
    // Before the stretch that keeps the sections at the top, once it is there.
    const int stretch = m_layout->count() - 1;
    if (stretch >= 0 && m_layout->itemAt(stretch)->spacerItem())
        m_layout->insertWidget(stretch, section);
    else
        m_layout->addWidget(section);
    m_sections << section;
    if (followsPlacement)
        m_placementSections << section;
    section->setVisible(section->showSelection(m_controller->selection()));
}

void KQOverlaysViewController::refresh()
{
    const QList<KQOverlayPtr> selection = m_controller->selection();
    m_hint->setVisible(selection.isEmpty());
    for (KQInspectorSection *section : std::as_const(m_sections))
        section->setVisible(section->showSelection(selection));
}

void KQOverlaysViewController::refreshPlacement()
{
    const QList<KQOverlayPtr> selection = m_controller->selection();
    for (KQInspectorSection *section : std::as_const(m_placementSections))
        section->setVisible(section->showSelection(selection));
}

QSize KQOverlaysViewController::sizeHint() const
{
    return {PanelWidth, QScrollArea::sizeHint().height()};
}
