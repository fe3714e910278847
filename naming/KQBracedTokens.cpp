#include "naming/KQBracedTokens.h"

KQTokenPieces KQPiecesOfBracedText(const QString &text, const std::function<KQTokenPtr(const QString &)> &tokenNamed)
{
    KQTokenPieces pieces;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype close = text.at(i) == u'{' ? text.indexOf(u'}', i + 1) : -1;
        const KQTokenPtr token = close > i ? tokenNamed(text.mid(i + 1, close - i - 1)) : nullptr;
        if (!token) {
            literal += text.at(i++);
            continue;
        }
        if (!literal.isEmpty())
            pieces << std::exchange(literal, QString());
        pieces << token;
        i = close + 1;
    }
    if (!literal.isEmpty())
        pieces << literal;
    return pieces;
}
