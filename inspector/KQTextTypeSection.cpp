/*
 * Switches the selected text between two types and sets the tile height and spacing of a repeated
 * pattern. The two sizes are changed on the text through editText, while a change of type is an
 * operation of its own, handed straight to the controller. showText brings the controls back in
 * line and hides the pattern rows for other texts.
 */
#include "inspector/KQTextTypeSection.h"

#include "editor/KQEditController.h"
#include "editor/operations/KQSwitchTextType.h"
#include "inspector/KQValueControl.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "text/KQText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

KQTextTypeSection::KQTextTypeSection(KQEditController *controller, QWidget *parent)
    : KQTextSection(controller, parent)
    , m_type(new QComboBox(this))
    , m_sizeLabel(new QLabel(KQLocalized::text("Pattern Size"), this))
    , m_size(new KQValueControl(KQInspectorFields::PatternSize, false, this))
    , m_spacingLabel(new QLabel(KQLocalized::text("Pattern Spacing"), this))
    , m_spacing(new KQValueControl(KQInspectorFields::PatternSpacing, false, this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(KQLocalized::text("Type"), this), 0, 0);
    grid->addWidget(m_type, 0, 1);
    grid->addWidget(m_sizeLabel, 1, 0);
    grid->addWidget(m_size, 1, 1);
    grid->addWidget(m_spacingLabel, 2, 0);
    grid->addWidget(m_spacing, 2, 1);
    grid->setColumnStretch(1, 1);
    m_type->addItems({KQLocalized::text("Text"), KQLocalized::text("Script")});
    // activated answers the user's choice alone, so setting the row in showText switches nothing.
    connect(m_type, &QComboBox::activated, this, &KQTextTypeSection::typeChosen);
    connect(m_size, &KQValueControl::valueEdited, this, [this](int value) {
        editText(
            KQLocalized::text("Change Pattern Size"),
            [value](KQText &text, const KQLayoutContext &) { text.setTileHeight(value); }, gestureOf(m_size));
    });
    // As with the size, one drag or typing run shares a gesture id and so one undo step.
    connect(m_spacing, &KQValueControl::valueEdited, this, [this](int value) {
        editText(
            KQLocalized::text("Change Pattern Spacing"),
            [value](KQText &text, const KQLayoutContext &) { text.setTileSpace(value); },
            gestureOf(m_spacing));
    });
}

void KQTextTypeSection::showText(const KQText &text)
{
    const QSignalBlocker blocker(m_type);
    // Type 1 selects the second row; any other value falls back to the first.
    m_type->setCurrentIndex(text.textType() == 1 ? 1 : 0);
    const bool isPattern = text.isRepeatedPatternText();
    for (QWidget *widget : {static_cast<QWidget *>(m_sizeLabel), static_cast<QWidget *>(m_size),
             static_cast<QWidget *>(m_spacingLabel), static_cast<QWidget *>(m_spacing)})
        widget->setVisible(isPattern);
    // Filled even while hidden, with fractions cut off: a height of 40.8 reads 40.
    m_size->setValue(int(text.tileHeight()));
    m_spacing->setValue(int(text.tileSpace()));
}

void KQTextTypeSection::typeChosen(int type)
{
    // There is no operation without a text, or when make returns null; then nothing is performed
    // or posted.
    KQSwitchTextType *operation
        = text() ? KQSwitchTextType::make(controller()->layout(), text(), type) : nullptr;
    if (!operation)
        return;
    controller()->perform(operation);
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    // Posted once the switch is done, so that KQPositionSection rereads the alignment and offsets
    // of the new state, not the old.
    center.post(KQNotification::UpdateWaterAlignment);
    center.post(KQNotification::UpdateOffset);
}
