#pragma once

#include "naming/KQToken.h"

#include <QList>
#include <QString>

#include <variant>

// One piece of a rename pattern or of an info stamp text: a literal string or
// a token (shared, so the same token may stand in several places).
using KQTokenPiece = std::variant<QString, KQTokenPtr>;
using KQTokenPieces = QList<KQTokenPiece>;

// A copy of pieces whose tokens are clones, for another thread to read while
// the editor may change the originals.
inline KQTokenPieces KQDetachedPieces(const KQTokenPieces &pieces)
{
    KQTokenPieces copy;
    copy.reserve(pieces.size());
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *token = std::get_if<KQTokenPtr>(&piece))
            copy.append(*token ? (*token)->clone() : KQTokenPtr());
        else
            copy.append(piece);
    }
    return copy;
}
