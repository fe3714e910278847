#pragma once

#include "inspector/KQTextSection.h"

class QComboBox;

// The font family and face of a text, each a pop-up. It shows the font the
// text is actually drawn with (a profile's "Helvetica" is drawn with what the
// system puts in its place), and writes a family only when one is chosen, so
// that a profile saved again keeps the name it was loaded with.
class KQFontSection : public KQTextSection
{
    Q_OBJECT

public:
    explicit KQFontSection(KQEditController *controller, QWidget *parent = nullptr);

    QComboBox *familyPopup() const { return m_family; }
    QComboBox *facePopup() const { return m_face; }

protected:
    void showText(const KQText &text) override;

private:
    void fillFaces(const QString &family);
    void applyFont(const QString &family, const QString &face);

    QComboBox *m_family;
    QComboBox *m_face;
};
