#pragma once

#include "inspector/KQTextSection.h"

class KQColorWell;
class QCheckBox;
class QToolButton;

// The text's colour and its style buttons: bold, italic, underline,
// strikethrough and outline (hollow letters). Bold and italic pick another
// face of the family by its weight and slant; the other three are drawn in
// the text's colour. "Automatic" lets each photo pick the colour (the light
// one) or the dark one beside it, whichever reads on what lies under the text.
class KQColorStyleSection : public KQTextSection
{
    Q_OBJECT

public:
    enum Style { Bold, Italic, Underline, Strikethrough, Outline, StyleCount };

    explicit KQColorStyleSection(KQEditController *controller, QWidget *parent = nullptr);

    KQColorWell *colorWell() const { return m_color; }
    QCheckBox *automaticBox() const { return m_automatic; }
    KQColorWell *darkColorWell() const { return m_darkColor; }
    QToolButton *styleButton(Style style) const { return m_styles[style]; }

protected:
    void showText(const KQText &text) override;

private:
    void styleToggled(Style style, bool on);

    KQColorWell *m_color;
    QCheckBox *m_automatic;
    KQColorWell *m_darkColor;
    QToolButton *m_styles[StyleCount];
};
