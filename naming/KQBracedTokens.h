#pragma once

#include "naming/KQTokenPiece.h"

#include <QString>

#include <functional>

// The pieces of a text in which tokens are written by name in braces:
// tokenNamed gives the token for the text between a "{" and the next "}",
// or null when that is no token's name, in which case the braces and their
// text stay literal. Adjacent literal text makes one piece; empty text gives
// no pieces.
KQTokenPieces KQPiecesOfBracedText(const QString &text, const std::function<KQTokenPtr(const QString &)> &tokenNamed);
