#pragma once

#include "naming/KQTokenPiece.h"

#include <QList>

#include <variant>

class QMimeData;

// The content of a token field without the widget: a row of atoms, each one
// character or one token, a caret between them and a selection that runs from
// an anchor to the caret. A token counts as one character, so it is selected,
// deleted, skipped and moved over as one. Typed control characters are
// dropped: ordinary text never becomes a token. A field that keeps line
// breaks holds them as '\n' atoms; one that does not drops them too.
class KQTokenFieldModel
{
public:
    using Atom = std::variant<QChar, KQTokenPtr>;

    static constexpr QChar lineBreak = u'\n';

    void setKeepsLineBreaks(bool keeps) { m_keepsLineBreaks = keeps; }
    bool keepsLineBreaks() const { return m_keepsLineBreaks; }

    // Puts the caret at the end, with nothing selected.
    void setPieces(const KQTokenPieces &pieces);
    // Adjacent characters joined into one string piece.
    KQTokenPieces pieces() const;

    qsizetype size() const { return m_atoms.size(); }
    const Atom &atomAt(qsizetype position) const { return m_atoms.at(position); }
    // The token at position, or null for a character.
    KQTokenPtr tokenAt(qsizetype position) const;
    bool isLineBreak(qsizetype position) const;

    // Between atoms: 0 … size().
    qsizetype caret() const { return m_caret; }
    qsizetype anchor() const { return m_anchor; }
    // Moves the caret; extending keeps the anchor, else the anchor follows.
    void setCaret(qsizetype position, bool extend = false);
    void select(qsizetype anchor, qsizetype caret);
    void selectAll();
    bool hasSelection() const { return m_anchor != m_caret; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_caret); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_caret); }
    bool isSelected(qsizetype position) const
    {
        return position >= selectionStart() && position < selectionEnd();
    }
    KQTokenPieces selectedPieces() const;

    // The start and end of the line (between line breaks) around position.
    qsizetype lineStart(qsizetype position) const;
    qsizetype lineEnd(qsizetype position) const;

    // Each insertion replaces the selection and puts the caret behind what it
    // inserted; false when nothing changed.
    bool insertText(const QString &text);
    bool insertToken(const KQTokenPtr &token);
    bool insertPieces(const KQTokenPieces &pieces);
    // Removes the selection, or else the atom before / after the caret;
    // false when there is none.
    bool deleteBackward();
    bool deleteForward();
    bool removeSelection();
    // Moves the atom at from so that it stands before the atom now at to
    // (0 … size()); the caret follows it.
    void moveAtom(qsizetype from, qsizetype to);

    // The clipboard form of pieces: their text (a token as its name) for
    // other programs, and the pieces themselves, the very token objects, for
    // a paste into a token field of this program.
    static QMimeData *clipboardData(const KQTokenPieces &pieces);
    // What a paste of data inserts: the pieces last copied in this program
    // while data still holds them, else data's text.
    static KQTokenPieces pastedPieces(const QMimeData *data);
    static QString plainText(const KQTokenPieces &pieces);

private:
    // The characters of text this field takes, line breaks made '\n'.
    QString accepted(const QString &text) const;

    QList<Atom> m_atoms;
    qsizetype m_caret = 0;
    qsizetype m_anchor = 0;
    bool m_keepsLineBreaks = false;
};
