#pragma once

#include "inspector/KQTextSection.h"

class KQFieldListPopup;
class KQTokenField;
class QToolButton;

// The text box of a text, with its info stamp fields as tokens, and the
// button beside it that opens the list of fields to insert. Every change of
// the box fills the fields in for the photo shown, refits the frame and
// re-renders; one run of typing is one undo step.
class KQTextContentSection : public KQTextSection
{
    Q_OBJECT

public:
    explicit KQTextContentSection(KQEditController *controller, QWidget *parent = nullptr);

    KQTokenField *textBox() const { return m_box; }
    QToolButton *fieldButton() const { return m_fieldButton; }
    KQFieldListPopup *fieldList() const { return m_fieldList; }

    // A field's format was chosen in the box ("KQWildcardFormat"): the text
    // is filled in again.
    void formatChosen();

protected:
    void showText(const KQText &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool refillsAfterOwnEdit() const override { return false; }

private:
    // Puts the box's pieces into the text.
    void piecesEdited(int gestureId);
    void insertField(int row);

    KQTokenField *m_box;
    QToolButton *m_fieldButton;
    KQFieldListPopup *m_fieldList;
    int m_typingGesture = 0;
};
