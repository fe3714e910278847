/*
 * Edits a token field's content as a flat list of atoms, where a position is an index between
 * them. Pieces are split into atoms on the way in and joined again on the way out; inserted text
 * is filtered first, then takes the place of the selection. Each change leaves caret and anchor
 * within 0 … size(). Copying puts the pieces into one store shared by all fields and marks the
 * clipboard data with a number, by which a later paste finds them again.
 */
#include "naming/ui/KQTokenFieldModel.h"

#include <QMimeData>

namespace {

// The format that marks a copy of pieces: its data names the copy, so that a
// paste takes the pieces held here only while the clipboard still has that copy.
const QString piecesFormat = QStringLiteral("application/x-ovelin-token-pieces");

struct HeldCopy
{
    // 0 until the first copy, which gets 1.
    quint64 serial = 0;
    KQTokenPieces pieces;
};

HeldCopy &heldCopy()
{
    // One store for the whole program, so that pieces copied in one field can be pasted into
    // another.
    static HeldCopy held;
    return held;
}

} // namespace

// Takes text as it stands, without the filter of accepted(), so '\n' stays even where line breaks
// are not kept. Null tokens are left out here and in insertPieces(), so an atom that is a token is
// not null. "ab" and one token give three atoms and caret 3.
void KQTokenFieldModel::setPieces(const KQTokenPieces &pieces)
{
    m_atoms.clear();
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *token = std::get_if<KQTokenPtr>(&piece)) {
            if (*token)
                m_atoms.append(*token);
        } else {
            for (QChar c : std::get<QString>(piece))
                m_atoms.append(c);
        }
    }
    m_caret = m_anchor = m_atoms.size();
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
        // Text gathered so far goes out before the token to keep the order; the exchange leaves
        // run empty for the text after it. Two adjacent tokens get no empty string between them.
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

bool KQTokenFieldModel::isLineBreak(qsizetype position) const
{
    if (position < 0 || position >= m_atoms.size())
        return false;
    const auto *c = std::get_if<QChar>(&m_atoms[position]);
    return c && *c == lineBreak;
}

void KQTokenFieldModel::setCaret(qsizetype position, bool extend)
{
    m_caret = std::clamp<qsizetype>(position, 0, m_atoms.size());
    if (!extend)
        m_anchor = m_caret;
}

void KQTokenFieldModel::select(qsizetype anchor, qsizetype caret)
{
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_atoms.size());
    m_caret = std::clamp<qsizetype>(caret, 0, m_atoms.size());
}

void KQTokenFieldModel::selectAll()
{
    select(0, m_atoms.size());
}

KQTokenPieces KQTokenFieldModel::selectedPieces() const
{
    // A scratch model, borrowed for the joining that pieces() does; without a selection it stays
    // empty.
    KQTokenFieldModel part;
    part.m_atoms = m_atoms.mid(selectionStart(), selectionEnd() - selectionStart());
    return part.pieces();
}

// A break belongs to the line it ends: in "a\nb" the line start is 0 for position 1 and 2 for
// position 2.
qsizetype KQTokenFieldModel::lineStart(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_atoms.size());
    while (position > 0 && !isLineBreak(position - 1))
        --position;
    return position;
}

qsizetype KQTokenFieldModel::lineEnd(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_atoms.size());
    while (position < m_atoms.size() && !isLineBreak(position))
        ++position;
    return position;
}

QString KQTokenFieldModel::accepted(const QString &text) const
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool isBreak
            = c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        if (isBreak) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                continue; // one break, taken at its '\n'
            if (m_keepsLineBreaks)
                kept.append(lineBreak);
            continue;
        }
        // Breaks are dealt with above because '\n' is a control character too and would be lost
        // here. "a\r\nb\tc" becomes "a\nbc", or "abc" where breaks are not kept.
        if (c.category() != QChar::Other_Control)
            kept.append(c);
    }
    return kept;
}

bool KQTokenFieldModel::insertText(const QString &text)
{
    return insertPieces({text});
}

bool KQTokenFieldModel::insertToken(const KQTokenPtr &token)
{
    return insertPieces({token});
}

bool KQTokenFieldModel::insertPieces(const KQTokenPieces &pieces)
{
    QList<Atom> inserted;
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *token = std::get_if<KQTokenPtr>(&piece)) {
            if (*token)
                inserted.append(*token);
        } else {
            for (QChar c : accepted(std::get<QString>(piece)))
                inserted.append(c);
        }
    }
    // The selection goes even when the filter left nothing to insert, and that counts as a change.
    const bool removed = removeSelection();
    for (const Atom &atom : inserted)
        m_atoms.insert(m_caret++, atom);
    m_anchor = m_caret;
    return removed || !inserted.isEmpty();
}

bool KQTokenFieldModel::removeSelection()
{
    if (!hasSelection())
        return false;
    const qsizetype start = selectionStart();
    m_atoms.remove(start, selectionEnd() - start);
    // Both ends must be reset, since either may now lie past the end of the shortened list.
    m_caret = m_anchor = start;
    return true;
}

bool KQTokenFieldModel::deleteBackward()
{
    if (removeSelection())
        return true;
    if (m_caret == 0)
        return false;
    m_atoms.removeAt(--m_caret);
    m_anchor = m_caret;
    return true;
}

bool KQTokenFieldModel::deleteForward()
{
    if (removeSelection())
        return true;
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
    // Taking the atom out moved all later ones down by one. In A B C D, moving 0 to 3 inserts at 2
    // and gives B C A D, with the caret at 3.
    if (to > from)
        --to;
    m_atoms.insert(to, atom);
    m_caret = m_anchor = to + 1;
}

QString KQTokenFieldModel::plainText(const KQTokenPieces &pieces)
{
    QString text;
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *token = std::get_if<KQTokenPtr>(&piece))
            text += *token ? (*token)->name() : QString();
        else
            text += std::get<QString>(piece);
    }
    return text;
}

QMimeData *KQTokenFieldModel::clipboardData(const KQTokenPieces &pieces)
{
    HeldCopy &held = heldCopy();
    // A new number for each copy makes clipboard data from earlier copies stop matching.
    held = {.serial = held.serial + 1, .pieces = pieces};
    auto *data = new QMimeData;
    data->setData(piecesFormat, QByteArray::number(held.serial));
    data->setText(plainText(pieces));
    return data;
}

KQTokenPieces KQTokenFieldModel::pastedPieces(const QMimeData *data)
{
    if (!data)
        return {};
    const HeldCopy &held = heldCopy();
    // Data of an older copy falls through to its plain text, in which tokens are just names.
    if (data->hasFormat(piecesFormat) && data->data(piecesFormat) == QByteArray::number(held.serial))
        return held.pieces;
    if (!data->hasText())
        return {};
    return {data->text()};
}
