#pragma once

#include "profiles/archive/KQAttributedText.h"

#include <QVariant>

class KQCoding;
class KQKeyedArchiver;
class KQKeyedUnarchiver;

// The archived forms of text: attribute dictionaries, paragraph styles and
// attributed strings ("NSString", "NSAttributes", "NSAttributeInfo").
class KQArchivedText
{
public:
    // Paragraph alignment in the archive's numbering (0 left, 1 right,
    // 2 centre, 3 justified, 4 natural) from a Qt alignment: left with
    // Qt::AlignAbsolute is left, plain Qt::AlignLeft (leading) is natural.
    static int archiveAlignment(Qt::Alignment alignment);
    // The inverse; unknown numbers are left.
    static Qt::Alignment alignmentFromArchive(qint64 number);

    // A text's own "textAlignment" as 0 left, 1 right, 2 centre. Writers that
    // ran on Apple-silicon builds stored centre and right swapped; this
    // shows when the paragraph style at character 0 of textStorage says
    // right or centre and textAlignment says the other, and is undone then.
    static qint64 textAlignmentFromArchive(qint64 textAlignment, const KQAttributedText &textStorage);

private:
    friend class KQKeyedArchiver;
    friend class KQKeyedUnarchiver;

    static QVariant referenceToAttributes(KQKeyedArchiver &coder, const KQTextAttributes &attributes);
    // One run over the whole text uses the single-run form; anything else the
    // run list with "NSAttributeInfo".
    static QVariant referenceToText(
        KQKeyedArchiver &coder, const KQAttributedText &text, const KQCoding *delegate);

    static KQTextAttributes attributesAt(KQKeyedUnarchiver &coder, const QVariant &ref);
    static KQAttributedText textAt(KQKeyedUnarchiver &coder, const QVariant &ref);
    static KQAttributedText currentText(KQKeyedUnarchiver &coder);
};
