#pragma once

#include "inspector/KQTextSection.h"

class KQColorWell;
class KQValueControl;
class QCheckBox;

// The outline stroke round a text's letters: on or off, its width and colour.
class KQStrokeSection : public KQTextSection
{
    Q_OBJECT

public:
    explicit KQStrokeSection(KQEditController *controller, QWidget *parent = nullptr);

    QCheckBox *strokeBox() const { return m_enable; }
    KQValueControl *width() const { return m_width; }
    KQColorWell *colorWell() const { return m_color; }

protected:
    void showText(const KQText &text) override;

private:
    QCheckBox *m_enable;
    KQValueControl *m_width;
    KQColorWell *m_color;
};
