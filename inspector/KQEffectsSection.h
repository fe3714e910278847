#pragma once

#include "core/KQShadowControls.h"
#include "inspector/KQTextSection.h"

#include <QFrame>
#include <QPointer>

class KQColorWell;
class KQValueControl;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

// The window of a text's effects, a pop-up beside its button: a glow or a
// drop shadow (never both), and their settings.
class KQEffectsPopup : public QFrame
{
    Q_OBJECT

public:
    explicit KQEffectsPopup(QWidget *parent = nullptr);

    QCheckBox *enableBox() const { return m_enable; }
    // Segment 0 glow, 1 shadow.
    QToolButton *segment(int index) const { return m_segments[index]; }
    KQColorWell *glowColor() const { return m_glowColor; }
    KQValueControl *glowBlur() const { return m_glowBlur; }
    KQValueControl *glowWidth() const { return m_glowWidth; }
    KQColorWell *shadowColor() const { return m_shadowColor; }
    KQValueControl *shadowAngle() const { return m_shadowAngle; }
    KQValueControl *shadowOffset() const { return m_shadowOffset; }
    KQValueControl *shadowBlur() const { return m_shadowBlur; }
    KQValueControl *shadowOpacity() const { return m_shadowOpacity; }

    // Which segment is chosen: 0 glow, 1 shadow.
    int chosenSegment() const;
    void chooseSegment(int index);
    // The shadow the shadow controls set.
    KQShadowControls shadowControls() const;
    void showShadow(const KQShadowControls &controls);
    // Shows the settings of the chosen effect, the segments only while on.
    void showPage();

    void popUp(QWidget *anchor);

private:
    QPointer<QWidget> m_anchor;
    QCheckBox *m_enable;
    QToolButton *m_segments[2];
    QWidget *m_glowPage;
    QWidget *m_shadowPage;
    KQColorWell *m_glowColor;
    KQValueControl *m_glowBlur;
    KQValueControl *m_glowWidth;
    KQColorWell *m_shadowColor;
    KQValueControl *m_shadowAngle;
    KQValueControl *m_shadowOffset;
    KQValueControl *m_shadowBlur;
    KQValueControl *m_shadowOpacity;
};

// The button that opens a text's effects window, and what it shows.
class KQEffectsSection : public KQTextSection
{
    Q_OBJECT

public:
    explicit KQEffectsSection(KQEditController *controller, QWidget *parent = nullptr);

    QPushButton *effectsButton() const { return m_button; }
    KQEffectsPopup *popup() const { return m_popup; }

protected:
    void showText(const KQText &text) override;

private:
    // Glow or shadow on or off by the check box and the segment.
    void effectChosen();
    void shadowEdited(int gestureId);

    QPushButton *m_button;
    QLabel *m_summary;
    KQEffectsPopup *m_popup;
};
