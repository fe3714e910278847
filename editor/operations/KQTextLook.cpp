/*
 * Copies a text's settings into a value and writes them back, so that an operation can return to
 * them. The tokens inside the pieces stay shared with the text, so a copy of the pieces alone
 * would follow later format changes. Each token's index and shown name are therefore recorded
 * beside the pieces, and applyTo writes them into the tokens again.
 */
#include "editor/operations/KQTextLook.h"

#include "text/KQText.h"

namespace {

// Gives one pair for each token that is not null, in the order of the pieces; other pieces leave
// no gap. For text, token, text, token the list has two pairs. applyTo must skip the same pieces,
// or the pairs would land on the wrong tokens.
QList<std::pair<qint64, QString>> formatsOf(const KQTokenPieces &pieces)
{
    QList<std::pair<qint64, QString>> formats;
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *token = std::get_if<KQTokenPtr>(&piece); token && *token)
            formats.append({(*token)->index(), (*token)->showName()});
    }
    return formats;
}

} // namespace

KQTextLook KQTextLook::of(const KQText &text)
{
    KQTextLook look;
    look.pieces = text.textArray();
    look.tokenFormats = formatsOf(look.pieces);
    look.storage = text.textStorage();
    look.fontDic = text.fontDic();
    look.alignment = text.textAlignment();
    look.lineCounts = text.lineCounts();
    look.oldLineCounts = text.oldLineCounts();
    look.isStrokeEnable = text.isStrokeEnable();
    look.strokeWidth = text.strokeWidth();
    look.strokeColor = text.strokeColor();
    look.isAutoColor = text.isAutoColor();
    look.autoDarkColor = text.autoDarkColor();
    look.isGlowEnable = text.isGlowEnable();
    look.glowBlur = text.glowBlur();
    look.glowWidth = text.glowWidth();
    look.glowColor = text.glowColor();
    look.isShadowEnable = text.isShadowEnable();
    look.shadow = text.shadow();
    look.textType = text.textType();
    look.tileHeight = text.tileHeight();
    look.tileSpace = text.tileSpace();
    look.textSizeOfScript = text.textSizeOfScript();
    return look;
}

void KQTextLook::applyTo(KQText &text) const
{
    // Counts tokens, not pieces, and moves on in the second setter, so that both setters read the
    // same pair.
    qsizetype next = 0;
    for (const KQTokenPiece &piece : pieces) {
        const auto *token = std::get_if<KQTokenPtr>(&piece);
        if (token && *token && next < tokenFormats.size()) {
            (*token)->setIndex(tokenFormats.at(next).first);
            (*token)->setShowName(tokenFormats.at(next++).second);
        }
    }
    // Set after the loop, so the text receives pieces whose tokens already have their recorded
    // formats.
    text.setTextArray(pieces);
    text.setTextStorage(storage);
    text.setFontDic(fontDic);
    text.setTextAlignment(alignment);
    text.setLineCounts(lineCounts);
    text.setOldLineCounts(oldLineCounts);
    text.setStrokeEnable(isStrokeEnable);
    text.setStrokeWidth(strokeWidth);
    text.setStrokeColor(strokeColor);
    text.setAutoColor(isAutoColor);
    text.setAutoDarkColor(autoDarkColor);
    text.setGlowEnable(isGlowEnable);
    text.setGlowBlur(glowBlur);
    text.setGlowWidth(glowWidth);
    text.setGlowColor(glowColor);
    text.setShadowEnable(isShadowEnable);
    text.setShadow(shadow);
    // Changes the type without touching the frame, which is not part of the look; whoever undoes a
    // switch of type has to restore the frame separately.
    text.setTextType(textType);
    text.setTileHeight(tileHeight);
    text.setTileSpace(tileSpace);
    text.setTextSizeOfScript(textSizeOfScript);
}

// The formats are compared beside the pieces because two looks of one text can hold the same
// tokens: a format changed in place shows in tokenFormats alone.
bool KQTextLook::operator==(const KQTextLook &other) const
{
    // The storage follows from the pieces and attributes.
    return pieces == other.pieces && tokenFormats == other.tokenFormats && fontDic == other.fontDic
        && alignment == other.alignment && lineCounts == other.lineCounts
        && oldLineCounts == other.oldLineCounts && isStrokeEnable == other.isStrokeEnable
        && strokeWidth == other.strokeWidth && strokeColor == other.strokeColor
        && isAutoColor == other.isAutoColor && autoDarkColor == other.autoDarkColor
        && isGlowEnable == other.isGlowEnable && glowBlur == other.glowBlur && glowWidth == other.glowWidth
        && glowColor == other.glowColor && isShadowEnable == other.isShadowEnable && shadow == other.shadow
        && textType == other.textType && tileHeight == other.tileHeight && tileSpace == other.tileSpace
        && textSizeOfScript == other.textSizeOfScript;
}
