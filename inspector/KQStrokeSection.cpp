/*
 * Edits the outline of the selected text through editText and reads its state back in showText.
 * Ticking the box does not touch the other controls itself: the refresh after the edit calls
 * showText, which shows or hides width and colour.
 */
#include "inspector/KQStrokeSection.h"

#include "inspector/KQColorWell.h"
#include "inspector/KQValueControl.h"
#include "platform/KQLocalized.h"
#include "text/KQText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QSignalBlocker>

KQStrokeSection::KQStrokeSection(KQEditController *controller, QWidget *parent)
    : KQTextSection(controller, parent)
    , m_enable(new QCheckBox(KQLocalized::text("Stroke"), this))
    , m_width(new KQValueControl(KQInspectorFields::StrokeWidth, false, this))
    , m_color(new KQColorWell(true, this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_enable, 0, 0);
    grid->addWidget(m_color, 0, 1, Qt::AlignRight);
    grid->addWidget(m_width, 1, 0, 1, 2);
    m_color->setToolTip(KQLocalized::text("Stroke Color"));
    connect(m_enable, &QCheckBox::toggled, this, [this](bool on) {
        editText(KQLocalized::text("Stroke"),
            [on](KQText &text, const KQLayoutContext &) { text.setStrokeEnable(on); });
    });
    // The gesture id joins the values of one slider drag or typing run into one undo step; the
    // tick box and the colour pass none.
    connect(m_width, &KQValueControl::valueEdited, this, [this](int value) {
        editText(
            KQLocalized::text("Change Stroke Width"),
            [value](KQText &text, const KQLayoutContext &) { text.setStrokeWidth(value); },
            gestureOf(m_width));
    });
    connect(m_color, &KQColorWell::colorChosen, this, [this](const QColor &color) {
        editText(KQLocalized::text("Change Stroke Color"),
            [color](KQText &text, const KQLayoutContext &) { text.setStrokeColor(color); });
    });
}

void KQStrokeSection::showText(const KQText &text)
{
    // setChecked emits toggled, so without the blocker showing a text with another stroke state
    // would start an edit of it.
    const QSignalBlocker blocker(m_enable);
    m_enable->setChecked(text.isStrokeEnable());
    // The control shows whole numbers: a width of 2.5 reads 2, while the text keeps 2.5 until the
    // width is edited.
    m_width->setValue(int(text.strokeWidth()));
    m_width->setVisible(text.isStrokeEnable());
    m_color->setColor(text.strokeColor());
    m_color->setVisible(text.isStrokeEnable());
}
