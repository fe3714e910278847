/*
 * Keeps characters and tokens in one flat list, so that a caret position is simply an index
 * between atoms. setPieces() splits strings into characters and pieces() joins them again, so two
 * string pieces in a row come back as one. The changing methods keep the caret within 0 to size(),
 * and the deletions report whether anything was removed.
 */
#include "naming/ui/KQTokenFieldModel.h"

void KQTokenFieldModel::setPieces(const KQTokenPieces &pieces)
{
    m_atoms.clear();
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *token = std::get_if<KQTokenPtr>(&piece)) {
            // Null tokens are left out, so users of the atoms may dereference a token without a
            // check.
            if (*token)
                m_atoms.append(*token);
        } else {
            for (QChar c : std::get<QString>(piece))
                m_atoms.append(c);
        }
    }
    m_caret = m_atoms.size();
}

KQTokenPieces KQTokenFieldModel::pieces() const
{
    KQTokenPieces result;
    QString run;
    for (const Atom &atom : m_atoms) {
        if (const auto *c = std::get_if<QChar>(&atom)) {
            run.append(*c);
            continue;
        }
        // A token ends the run of characters before it; exchange() also empties the run for the
        // next one.
        if (!run.isEmpty())
            result.append(std::exchange(run, {}));
        result.append(std::get<KQTokenPtr>(atom));
    }
    if (!run.isEmpty())
        result.append(run);
    return result;
}

KQTokenPtr KQTokenFieldModel::tokenAt(qsizetype position) const
{
    if (position < 0 || position >= m_atoms.size())
        return {};
    const auto *token = std::get_if<KQTokenPtr>(&m_atoms[position]);
    return token ? *token : KQTokenPtr();
}

void KQTokenFieldModel::setCaret(qsizetype position)
{
    m_caret = std::clamp<qsizetype>(position, 0, m_atoms.size());
}

void KQTokenFieldModel::insertText(const QString &text)
{
    for (QChar c : text) {
        // Line breaks and tabs are dropped too, so pasted lines run together into one.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            continue;
        m_atoms.insert(m_caret++, c);
    }
}

void KQTokenFieldModel::insertToken(const KQTokenPtr &token)
{
    if (token)
        m_atoms.insert(m_caret++, token);
}

bool KQTokenFieldModel::deleteBackward()
{
    if (m_caret == 0)
        return false;
    m_atoms.removeAt(--m_caret);
    return true;
}

bool KQTokenFieldModel::deleteForward()
{
    if (m_caret >= m_atoms.size())
        return false;
    m_atoms.removeAt(m_caret);
    return true;
}

void KQTokenFieldModel::moveAtom(qsizetype from, qsizetype to)
{
    if (from < 0 || from >= m_atoms.size())
        return;
    to = std::clamp<qsizetype>(to, 0, m_atoms.size());
    const Atom atom = m_atoms.takeAt(from);
    // Taking the atom out moved those behind it down by one. In A B C D, moving 0 to 2 leaves B C
    // D, to becomes 1, and the result is B A C D with the caret at 2. A to of from or from + 1
    // changes nothing in the order.
    if (to > from)
        --to;
    m_atoms.insert(to, atom);
    m_caret = to + 1;
}
