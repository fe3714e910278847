/*
 * Lets the user give a text a glow or a shadow from a pop-up window and shows which one it has.
 * Data runs in a circle: showText fills the window's controls from the text, and a control the
 * user changes sends its signal to a handler here, which passes editText a function that alters
 * the text. The check box and the segments decide together which effect is on and which page of
 * settings is visible. Signals that would turn showing a text into editing it are blocked while
 * the controls are filled.
 */
#include "inspector/KQEffectsSection.h"

#include "inspector/KQColorWell.h"
#include "inspector/KQPopupPlacement.h"
#include "inspector/KQValueControl.h"
#include "platform/KQLocalized.h"
#include "text/KQText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

KQEffectsPopup::KQEffectsPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_enable(new QCheckBox(KQLocalized::text("Glow or Shadow"), this))
    , m_glowPage(new QWidget(this))
    , m_shadowPage(new QWidget(this))
    , m_glowColor(new KQColorWell(true, m_glowPage))
    , m_glowBlur(new KQValueControl(KQInspectorFields::GlowBlur, false, m_glowPage))
    , m_glowWidth(new KQValueControl(KQInspectorFields::GlowWidth, false, m_glowPage))
    // The shadow's opacity is its own control.
    , m_shadowColor(new KQColorWell(false, m_shadowPage))
    , m_shadowAngle(new KQValueControl(KQInspectorFields::ShadowAngle, true, m_shadowPage))
    , m_shadowOffset(new KQValueControl(KQInspectorFields::ShadowOffset, false, m_shadowPage))
    , m_shadowBlur(new KQValueControl(KQInspectorFields::ShadowBlur, false, m_shadowPage))
    , m_shadowOpacity(new KQValueControl(KQInspectorFields::ShadowOpacity, false, m_shadowPage))
{
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_enable);
    auto *segments = new QHBoxLayout;
    // A button group is exclusive by default, so checking one segment unchecks the other. That is
    // why chosenSegment needs to look at segment 1 alone.
    auto *group = new QButtonGroup(this);
    static const char *const titles[2] = {"Glow", "Shadow"};
    for (int i = 0; i < 2; ++i) {
        m_segments[i] = new QToolButton(this);
        m_segments[i]->setText(KQLocalized::text(titles[i]));
        m_segments[i]->setCheckable(true);
        m_segments[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(m_segments[i], i);
        segments->addWidget(m_segments[i]);
    }
    // An exclusive group starts with nothing checked; choosing glow here gives the group a checked
    // button from the start, before showPage picks a page by it.
    m_segments[0]->setChecked(true);
    column->addLayout(segments);

    auto *glow = new QFormLayout(m_glowPage);
    glow->setContentsMargins(0, 0, 0, 0);
    glow->addRow(KQLocalized::text("Color"), m_glowColor);
    glow->addRow(KQLocalized::text("Blur"), m_glowBlur);
    glow->addRow(KQLocalized::text("Width"), m_glowWidth);
    auto *shadow = new QFormLayout(m_shadowPage);
    shadow->setContentsMargins(0, 0, 0, 0);
    shadow->addRow(KQLocalized::text("Color"), m_shadowColor);
    shadow->addRow(KQLocalized::text("Angle"), m_shadowAngle);
    shadow->addRow(KQLocalized::text("Offset"), m_shadowOffset);
    shadow->addRow(KQLocalized::text("Blur"), m_shadowBlur);
    shadow->addRow(KQLocalized::text("Opacity"), m_shadowOpacity);
    column->addWidget(m_glowPage);
    column->addWidget(m_shadowPage);
    setMinimumWidth(280);
    showPage();
}

int KQEffectsPopup::chosenSegment() const
{
    return m_segments[1]->isChecked() ? 1 : 0;
}

void KQEffectsPopup::chooseSegment(int index)
{
    const QSignalBlocker blocker(m_segments[index]);
    m_segments[index]->setChecked(true);
}

KQShadowControls KQEffectsPopup::shadowControls() const
{
    return {.offset = double(m_shadowOffset->value()),
        .blur = double(m_shadowBlur->value()),
        .angle = double(m_shadowAngle->value()),
        .opacity = double(m_shadowOpacity->value()),
        .color = m_shadowColor->color()};
}

void KQEffectsPopup::showShadow(const KQShadowControls &controls)
{
    // The controls take whole numbers, so a fraction is cut off: a blur of 3.7 is handed on as 3.
    m_shadowAngle->setValue(int(controls.angle));
    m_shadowOffset->setValue(int(controls.offset));
    m_shadowBlur->setValue(int(controls.blur));
    m_shadowOpacity->setValue(int(controls.opacity));
    m_shadowColor->setColor(controls.color);
}

void KQEffectsPopup::showPage()
{
    const bool on = m_enable->isChecked();
    m_segments[0]->setEnabled(on);
    m_segments[1]->setEnabled(on);
    m_glowPage->setVisible(on && chosenSegment() == 0);
    m_shadowPage->setVisible(on && chosenSegment() == 1);
    // Has to follow the setVisible calls, because a layout leaves hidden widgets out of its size,
    // and precede the move below, which places the window by that size.
    adjustSize();
    // It grows and shrinks with the effect shown: kept beside its button.
    if (isVisible() && m_anchor)
        move(KQPopupPlacement::besideAnchor(m_anchor, size()));
}

void KQEffectsPopup::popUp(QWidget *anchor)
{
    // Remembered so that showPage can place the open window again when its size changes. The
    // guarded pointer becomes null if the button is deleted.
    m_anchor = anchor;
    // Settles the size before the window is placed. On a window still hidden showPage does not
    // move it, so the move follows here, before show, and the window appears in its place.
    showPage();
    move(KQPopupPlacement::besideAnchor(anchor, size()));
    show();
}

KQEffectsSection::KQEffectsSection(KQEditController *controller, QWidget *parent)
    : KQTextSection(controller, parent)
    , m_button(new QPushButton(KQLocalized::text("Effects"), this))
    , m_summary(new QLabel(this))
    , m_popup(new KQEffectsPopup(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
    row->addWidget(m_summary, 1);
    connect(m_button, &QPushButton::clicked, this, [this] { m_popup->popUp(m_button); });

    // The signal toggled also fires when code changes the box, so showText has to block it. The
    // segments are wired by clicked, which setChecked does not emit.
    connect(m_popup->enableBox(), &QCheckBox::toggled, this, &KQEffectsSection::effectChosen);
    for (int i = 0; i < 2; ++i)
        connect(m_popup->segment(i), &QToolButton::clicked, this, &KQEffectsSection::effectChosen);
    connect(m_popup->glowColor(), &KQColorWell::colorChosen, this, [this](const QColor &color) {
        editText(KQLocalized::text("Change Glow"),
            [color](KQText &text, const KQLayoutContext &) { text.setGlowColor(color); });
    });
    // The number controls hand editText their gesture id along with the change; the glow's colour
    // is chosen in one step and goes without one.
    connect(m_popup->glowBlur(), &KQValueControl::valueEdited, this, [this](int value) {
        editText(
            KQLocalized::text("Change Glow"),
            [value](KQText &text, const KQLayoutContext &) { text.setGlowBlur(value); },
            gestureOf(m_popup->glowBlur()));
    });
    connect(m_popup->glowWidth(), &KQValueControl::valueEdited, this, [this](int value) {
        editText(
            KQLocalized::text("Change Glow"),
            [value](KQText &text, const KQLayoutContext &) { text.setGlowWidth(value); },
            gestureOf(m_popup->glowWidth()));
    });
    // The new colour need not be passed on: the well stores it before it emits colorChosen, so
    // shadowEdited reads it back from the well.
    connect(m_popup->shadowColor(), &KQColorWell::colorChosen, this, [this] { shadowEdited(0); });
    for (KQValueControl *control :
        {m_popup->shadowAngle(), m_popup->shadowOffset(), m_popup->shadowBlur(), m_popup->shadowOpacity()}) {
        connect(control, &KQValueControl::valueEdited, this,
            [this, control] { shadowEdited(gestureOf(control)); });
    }
}

void KQEffectsSection::showText(const KQText &text)
{
    // The two flags of the text become one check box and one segment. If both were set, the shadow
    // would win, in the segment as in the summary.
    const bool on = text.isGlowEnable() || text.isShadowEnable();
    {
        // Without the blocker, setChecked would emit toggled, effectChosen would run, and merely
        // showing a text would edit it.
        const QSignalBlocker blocker(m_popup->enableBox());
        m_popup->enableBox()->setChecked(on);
    }
    // With no effect on, the segment is left as it was, so ticking the box again turns on the
    // effect chosen last.
    if (on)
        m_popup->chooseSegment(text.isShadowEnable() ? 1 : 0);
    m_popup->glowColor()->setColor(text.glowColor());
    m_popup->glowBlur()->setValue(int(text.glowBlur()));
    m_popup->glowWidth()->setValue(int(text.glowWidth()));
    m_popup->showShadow(KQShadowControls::of(text.shadow()));
    m_popup->showPage();
    m_summary->setText(KQLocalized::text(text.isShadowEnable() ? "Shadow"
            : text.isGlowEnable()                              ? "Glow"
                                                               : "No Effect"));
}

// Writes both flags on every change, so turning one effect on turns the other off in the same
// edit. With the box ticked and segment 1 chosen, glow is false and shadow true; with the box
// cleared, both are false and the segment does not count.
void KQEffectsSection::effectChosen()
{
    const bool on = m_popup->enableBox()->isChecked();
    const bool glow = on && m_popup->chosenSegment() == 0;
    const bool shadow = on && m_popup->chosenSegment() == 1;
    m_popup->showPage();
    editText(KQLocalized::text(shadow ? "Shadow"
                     : glow           ? "Glow"
                                      : "No Effect"),
        [glow, shadow](KQText &text, const KQLayoutContext &) {
            text.setGlowEnable(glow);
            text.setShadowEnable(shadow);
        });
}

// The text takes its shadow as one value, so a change to any one control rebuilds it from all
// five. The controls must therefore already show the text's shadow, which showText sees to;
// otherwise editing the angle would also overwrite the blur, offset, opacity and colour. The
// shadow is worked out before the edit and captured by copy.
void KQEffectsSection::shadowEdited(int gestureId)
{
    const KQShadow shadow = m_popup->shadowControls().shadow();
    editText(
        KQLocalized::text("Change Shadow"),
        [shadow](KQText &text, const KQLayoutContext &) { text.setShadow(shadow); }, gestureId);
}
