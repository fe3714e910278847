#pragma once

#include "naming/KQTokenPiece.h"

#include <QString>

// Pieces as a readable line for the token field's tests: tokens in braces, by their name.
inline QString spelled(const KQTokenPieces &pieces)
{
    QString text;
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *token = std::get_if<KQTokenPtr>(&piece))
            text += '{' + (*token)->name() + '}';
        else
            text += std::get<QString>(piece);
    }
    return text;
}
