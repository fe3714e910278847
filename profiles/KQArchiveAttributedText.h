#pragma once

#include "profiles/KQArchiveTextAttributes.h"

#include <QList>
#include <QMetaType>
#include <QString>

// A run of characters sharing one attribute set. start and length count
// UTF-16 code units of the text (an emoji counts 2).
struct KQArchiveTextRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    KQArchiveTextAttributes attributes;

    friend bool operator==(const KQArchiveTextRun &, const KQArchiveTextRun &) = default;
};

// Text with attribute runs, as profile archives store it. Runs follow each
// other from index 0; an empty text may carry none.
struct KQArchiveAttributedText
{
    QString text;
    QList<KQArchiveTextRun> runs;

    friend bool operator==(const KQArchiveAttributedText &, const KQArchiveAttributedText &) = default;
};
Q_DECLARE_METATYPE(KQArchiveAttributedText)
