#include "text/KQText.h"

// FIXME: the info stamp fields are not filled in yet: literal pieces are
// taken as they are, a token gives its name in braces with isTokenName and
// nothing otherwise.
void KQText::updateTextString(const std::shared_ptr<KQPhoto> &, const KQTokenPieces &pieces, bool isTokenName)
{
    QString string;
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *literal = std::get_if<QString>(&piece))
            string += *literal;
        else if (const auto *token = std::get_if<KQTokenPtr>(&piece); token && *token && isTokenName)
            string += QStringLiteral("{%1}").arg((*token)->name());
    }
    updateText(string);
    m_textArray = pieces;
}
