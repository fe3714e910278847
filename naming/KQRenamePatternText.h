#pragma once

#include "naming/KQTokenPiece.h"

#include <QString>
#include <QStringList>

struct KQTokenContext;

// A rename pattern written as text, as a command line takes it: each token in
// braces by its option — "{Name}", "{name}", "{NAME}" for the file name's
// three cases; "{1}", "{01}", "{001}", "{0001}" for the number;
// "{Date Created}", "{Date Modified}" and "{Date Shot}" with an optional
// ":0" … ":3" or ":yyyy-MM-dd" for the date formats; "{Model}" for the
// camera — and everything else literal text, an unknown name in braces too.
class KQRenamePatternText
{
public:
    // The pieces of text, in order (adjacent literal text in one piece).
    // Empty for empty text.
    static KQTokenPieces parse(const QString &text, const KQTokenContext &context);

    // pieces written as text that parse reads back: each token in braces by
    // its option, literal text as it is. A shooting-time token, which names
    // leave out, is left out.
    static QString text(const KQTokenPieces &pieces);

    // The names in braces of text that are no token's (KQUnknownBracedNames).
    static QStringList unknownNames(const QString &text);
    // Every token's name as written without a format, in the order above.
    static const QStringList &tokenNames();
};
