#pragma once

#include "profiles/archive/KQTextAttributes.h"

#include <QList>
#include <QMetaType>
#include <QString>

// A run of characters sharing one attribute set. start and length count
// UTF-16 code units of the text (an emoji counts 2).
struct KQTextRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    KQTextAttributes attributes;

    friend bool operator==(const KQTextRun &, const KQTextRun &) = default;
};

// Text with attribute runs, as profile archives store it. Runs follow each
// other from index 0; an empty text may carry none.
struct KQAttributedText
{
    QString text;
    QList<KQTextRun> runs;

    friend bool operator==(const KQAttributedText &, const KQAttributedText &) = default;
};
Q_DECLARE_METATYPE(KQAttributedText)
