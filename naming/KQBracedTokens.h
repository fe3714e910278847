#pragma once

#include "naming/KQTokenPiece.h"

#include <QString>
#include <QStringList>

#include <functional>

// The pieces of a text in which tokens are written by name in braces:
// tokenNamed gives the token for the text between a "{" and the next "}",
// or null when that is no token's name, in which case the braces and their
// text stay literal. Adjacent literal text makes one piece; empty text gives
// no pieces.
KQTokenPieces KQPiecesOfBracedText(
    const QString &text, const std::function<KQTokenPtr(const QString &)> &tokenNamed);

// The texts between braces in text that tokenNamed knows no token for, in
// order: those KQPiecesOfBracedText keeps literal. Braces with nothing or
// another "{" between them are not taken for a name.
QStringList KQUnknownBracedNames(
    const QString &text, const std::function<KQTokenPtr(const QString &)> &tokenNamed);

// The one of names that name most likely misspells: the same but for letter
// case, else the one fewest edits away (letter case aside) when that is at
// most a third of its length, or 2. Empty when none is that close.
QString KQClosestName(const QString &name, const QStringList &names);

// The fields that names and texts both have, each spelled as names spell it
// ("Model", "Date Shot", "Time Shot", "Date Created", "Date Modified") and as
// texts do ("MODEL", "DATE", "TIME", "C_DATE", "M_DATE"); either place takes
// both spellings. The spelling in names, or in texts, of field given in
// either spelling (in the letter case given, or in any with
// Qt::CaseInsensitive, for suggestions); empty when field is none of them.
QString KQNameSpellingOfField(const QString &field, Qt::CaseSensitivity cs = Qt::CaseSensitive);
QString KQTextSpellingOfField(const QString &field, Qt::CaseSensitivity cs = Qt::CaseSensitive);
