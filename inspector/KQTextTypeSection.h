#pragma once

#include "inspector/KQTextSection.h"

class KQValueControl;
class QComboBox;
class QLabel;

// The text's type, "Text" (drawn once in its frame) or "Script" (a pattern
// tiled over the whole photo), and in pattern mode the size of its letters
// and the spacing of its tiles.
class KQTextTypeSection : public KQTextSection
{
    Q_OBJECT

public:
    explicit KQTextTypeSection(KQEditController *controller, QWidget *parent = nullptr);

    QComboBox *typePopup() const { return m_type; }
    KQValueControl *patternSize() const { return m_size; }
    KQValueControl *patternSpacing() const { return m_spacing; }

protected:
    void showText(const KQText &text) override;

private:
    void typeChosen(int type);

    QComboBox *m_type;
    QLabel *m_sizeLabel;
    KQValueControl *m_size;
    QLabel *m_spacingLabel;
    KQValueControl *m_spacing;
};
