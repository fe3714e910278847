#pragma once

#include "naming/KQTokenPiece.h"

#include <QString>

struct KQTokenContext;

// A rename pattern written as text, as a command line takes it: each token in
// braces by its option — "{Name}", "{name}", "{NAME}" for the file name's
// three cases; "{1}", "{01}", "{001}", "{0001}" for the number;
// "{Date Created}" and "{Date Modified}" with an optional ":0" … ":3" for the
// four date formats — and everything else literal text, an unknown name in
// braces too.
class KQRenamePatternText
{
public:
    // The pieces of text, in order (adjacent literal text in one piece).
    // Empty for empty text.
    static KQTokenPieces parse(const QString &text, const KQTokenContext &context);
};
