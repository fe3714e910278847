/*
 * Builds the column of inspector sections and decides, for each change announced, which of them
 * look at the selection again. A change arrives through the notification center, refresh compares
 * its kinds with those a section declares, and the section's showSelection both updates it and
 * returns whether it is visible. The panel reads the selection from the edit controller each time
 * and keeps no copy of its own.
 */
#include "inspector/KQOverlaysViewController.h"

#include "core/KQOverlaysChange.h"
#include "editor/KQEditController.h"
#include "inspector/KQAlignmentSection.h"
#include "inspector/KQColorStyleSection.h"
#include "inspector/KQEffectsSection.h"
#include "inspector/KQFontSection.h"
#include "inspector/KQGroupSection.h"
#include "inspector/KQInspectorSection.h"
#include "inspector/KQOpacityAngleSection.h"
#include "inspector/KQPositionPadSection.h"
#include "inspector/KQPositionSection.h"
#include "inspector/KQSelectionHintSection.h"
#include "inspector/KQStrokeSection.h"
#include "inspector/KQTextContentSection.h"
#include "inspector/KQTextTypeSection.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <QVBoxLayout>

namespace {

constexpr int PanelWidth = 270;

} // namespace

KQOverlaysViewController::KQOverlaysViewController(KQEditController *controller, QWidget *parent)
    : QScrollArea(parent)
    , m_controller(controller)
    , m_column(new QWidget(this))
    , m_layout(new QVBoxLayout(m_column))
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMinimumWidth(PanelWidth);
    setMaximumWidth(PanelWidth + 40);
    m_layout->setContentsMargins(10, 10, 10, 10);
    m_layout->setSpacing(12);

    // The sections in the panel's order, top to bottom: what to do with
    // nothing selected, the text and its effects, then where the selection is.
    addSection(new KQSelectionHintSection(m_controller, m_column));
    addTextSections();
    addSection(new KQPositionSection(m_controller, m_column));
    addSection(new KQPositionPadSection(m_controller, m_column));
    addSection(new KQOpacityAngleSection(m_controller, m_column));
    addSection(new KQGroupSection(m_controller, m_column));
    // Takes up the height left over, so hidden sections leave their space at the bottom and not
    // between the others.
    m_layout->addStretch(1);
    // Comes after the column has its layout, as QScrollArea requires.
    setWidget(m_column);

    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.addObserver(KQNotification::OverlaysChanged, this, [this](const QVariant &object) {
        // A drag step (true) only moves the selection: the sections that show
        // its place follow "KQUpdateOffset", "KQUpdateWaterAlignment" and
        // "KQUpdateRotateAngle" themselves.
        const KQOverlaysChange change = KQOverlaysChange::of(object);
        if (!change.isDragStep)
            refresh(change.kinds);
    });
    center.addObserver(KQNotification::WildcardFormat, this, [this](const QVariant &) {
        // The lookup gives null when the panel holds no such section, and the notification is then
        // ignored.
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

void KQOverlaysViewController::addSection(KQInspectorSection *section)
{
    section->setParent(m_column);
    // Before the stretch that keeps the sections at the top, once it is there.
    const int stretch = m_layout->count() - 1;
    // An empty layout gives -1 and a last item that is a widget has no spacer; both append. After
    // the constructor's 12 sections the stretch sits at index 12, so a section added later is
    // inserted there and pushes the stretch to 13.
    if (stretch >= 0 && m_layout->itemAt(stretch)->spacerItem())
        m_layout->insertWidget(stretch, section);
    else
        m_layout->addWidget(section);
    m_sections << section;
    // Asked at once, so a section added later is right without waiting for the next change.
    section->setVisible(section->showSelection(m_controller->selection()));
}

void KQOverlaysViewController::refresh(KQOverlaysChange::Kinds kinds)
{
    const QList<KQOverlayPtr> selection = m_controller->selection();
    // These kinds can replace what is selected or what it contains, so they reach every section
    // whatever its shownKinds says. Any other kind reaches only the sections that declare it; the
    // rest keep both their values and their visibility.
    const bool isNewSelection
        = kinds & (KQOverlaysChange::Selection | KQOverlaysChange::Order | KQOverlaysChange::Content);
    // The const view keeps the loop from detaching the implicitly shared list.
    for (KQInspectorSection *section : std::as_const(m_sections)) {
        if (isNewSelection || (section->shownKinds() & kinds))
            section->setVisible(section->showSelection(selection));
    }
}

QSize KQOverlaysViewController::sizeHint() const
{
    // Fixes the preferred width, so it does not vary with the sections on show; the height stays
    // the scroll area's own.
    return {PanelWidth, QScrollArea::sizeHint().height()};
}
