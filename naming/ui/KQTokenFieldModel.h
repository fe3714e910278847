#pragma once

#include "naming/KQTokenPiece.h"

#include <QList>

#include <variant>

// The content of a token field without the widget: a row of atoms, each one
// character or one token, and a caret between them. A token counts as one
// character, so it is deleted, skipped and moved over as one. Typed control
// characters are dropped: ordinary text never becomes a token.
class KQTokenFieldModel
{
public:
    using Atom = std::variant<QChar, KQTokenPtr>;

    void setPieces(const KQTokenPieces &pieces);
    // Adjacent characters joined into one string piece.
    KQTokenPieces pieces() const;

    qsizetype size() const { return m_atoms.size(); }
    const Atom &atomAt(qsizetype position) const { return m_atoms.at(position); }
    // The token at position, or null for a character.
    KQTokenPtr tokenAt(qsizetype position) const;

    // Between atoms: 0 … size().
    qsizetype caret() const { return m_caret; }
    void setCaret(qsizetype position);

    // Inserts at the caret and moves the caret behind the insertion.
    void insertText(const QString &text);
    void insertToken(const KQTokenPtr &token);
    // Removes the atom before / after the caret; false when there is none.
    bool deleteBackward();
    bool deleteForward();
    // Moves the atom at from so that it stands before the atom now at to
    // (0 … size()); the caret follows it.
    void moveAtom(qsizetype from, qsizetype to);

private:
    QList<Atom> m_atoms;
    qsizetype m_caret = 0;
};
