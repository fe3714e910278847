#pragma once

#include "core/KQShadow.h"
#include "naming/KQTokenPiece.h"
#include "text/KQTextStorage.h"
#include "text/KQTextStyle.h"

#include <QColor>
#include <QList>
#include <QSizeF>

#include <utility>

class KQText;

// Everything of a text the properties panel edits besides its place: the
// pieces (with their fields' date formats, which a field's menu changes in
// place), the attributes, the alignment and the effects. A value: taking one
// copies the settings; the pieces keep their very tokens, so that the text
// box still shows the same fields after an undo.
struct KQTextLook
{
    static KQTextLook of(const KQText &text);
    // Puts the look back into text (it neither refits nor re-renders).
    void applyTo(KQText &text) const;

    KQTokenPieces pieces;
    // The date format of each token of pieces, in order, and the sample it shows.
    QList<std::pair<qint64, QString>> tokenFormats;
    KQTextStorage storage;
    KQTextStyle fontDic;
    KQTextAlignment alignment = KQTextAlignmentLeft;
    qint64 lineCounts = 1;
    qint64 oldLineCounts = 1;
    bool isStrokeEnable = false;
    double strokeWidth = 1;
    QColor strokeColor;
    bool isAutoColor = false;
    QColor autoDarkColor;
    bool isGlowEnable = false;
    double glowBlur = 0;
    double glowWidth = 0;
    QColor glowColor;
    bool isShadowEnable = false;
    KQShadow shadow;
    qint32 textType = 0;
    double tileHeight = 0;
    double tileSpace = 0;
    // Set by the pattern's rendering, and stored.
    QSizeF textSizeOfScript;

    bool operator==(const KQTextLook &other) const;
};
