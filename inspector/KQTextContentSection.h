#pragma once

#include "inspector/KQTextSection.h"
#include "naming/KQTokenPiece.h"

#include <QList>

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
    struct Format
    {
        KQTokenPtr token;
        qint64 index;
        QString showName;
    };
    // The format of every token of the text shown, as the text has it.
    static QList<Format> formatsOf(const KQTokenPieces &pieces);
    static void apply(const QList<Format> &formats);

    // Puts the box's pieces into the text.
    void piecesEdited(int gestureId);
    // Puts the box's pieces, their tokens in formats, into the text as the edit name.
    void fillIn(const QString &name, int gestureId, const QList<Format> &formats);
    void insertField(int row);

    KQTokenField *m_box;
    QToolButton *m_fieldButton;
    KQFieldListPopup *m_fieldList;
    int m_typingGesture = 0;
    // A field's menu changes its token in place, before anyone hears of it:
    // what the formats were is kept here, so that the change can be undone.
    QList<Format> m_shownFormats;
};
