/*
 * Writes attributed text into a keyed archive and reads it back. On the way out, referenceToText()
 * stores the characters and either one attribute dictionary or a table of distinct ones, with a
 * byte string of varint pairs (run length, table index) saying which applies where. currentText()
 * tells the two forms apart by the class of "NSAttributes" and rebuilds the run list. Run starts
 * are not stored but summed from the lengths before them, so runs must follow each other from
 * index 0 without gaps to survive a round trip.
 */
#include "profiles/archive/KQArchivedText.h"

#include "profiles/archive/KQKeyedArchiver.h"
#include "profiles/archive/KQKeyedUnarchiver.h"

#include <optional>

namespace {

// Seven bits a byte, lowest first, with the high bit set on every byte but the last: 300 becomes
// 0xAC 0x02. The do loop makes 0 one zero byte.
void appendVarint(QByteArray &bytes, quint64 value)
{
    do {
        uchar byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        bytes.append(char(byte));
    } while (value);
}

// Moves position past the bytes it reads, even on failure. Fails when the bytes run out before a
// final one, or when ten bytes pass without it.
std::optional<quint64> readVarint(const QByteArray &bytes, qsizetype &position)
{
    quint64 value = 0;
    for (int shift = 0; shift < 64 && position < bytes.size(); shift += 7) {
        const uchar byte = uchar(bytes.at(position++));
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
    return std::nullopt;
}

} // namespace

int KQArchivedText::archiveAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignJustify)
        return 3;
    if (alignment & Qt::AlignHCenter)
        return 2;
    if (alignment & Qt::AlignRight)
        return 1;
    // Qt mirrors left in right-to-left text unless AlignAbsolute is set, so only the pair means a
    // fixed left; anything else falls through to natural.
    if ((alignment & Qt::AlignLeft) && (alignment & Qt::AlignAbsolute))
        return 0;
    return 4;
}

Qt::Alignment KQArchivedText::alignmentFromArchive(qint64 number)
{
    switch (number) {
    case 1:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignJustify;
    case 4:
        return Qt::AlignLeading;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

qint64 KQArchivedText::textAlignmentFromArchive(qint64 textAlignment, const KQAttributedText &textStorage)
{
    if (textStorage.runs.isEmpty() || textStorage.runs.first().start != 0)
        return textAlignment;
    const std::optional<Qt::Alignment> &style = textStorage.runs.first().attributes.alignment;
    if (!style)
        return textAlignment;
    const int paragraph = archiveAlignment(*style);
    // Only the two crossed pairs are swapped, and 3 - n turns 1 into 2 and 2 into 1. A paragraph
    // that is left, justified or natural proves nothing.
    if ((paragraph == 1 && textAlignment == 2) || (paragraph == 2 && textAlignment == 1))
        return 3 - textAlignment;
    return textAlignment;
}

// Collects keys and values in two parallel lists that become "NS.keys" and "NS.objects", where an
// index in one belongs to the same index in the other. Unset attributes get no entry, so reading
// leaves them at their defaults.
QVariant KQArchivedText::referenceToAttributes(KQKeyedArchiver &coder, const KQTextAttributes &attributes)
{
    return coder.referenceToNewObject({QStringLiteral("NSDictionary")}, [&](KQKeyedArchiver &c) {
        QVariantList keys, objects;
        const auto add = [&](const char *key, const QVariant &value) {
            keys.append(c.referenceTo(QString::fromLatin1(key)));
            objects.append(value);
        };
        const auto addColor = [&](const char *key, const QColor &color) {
            if (color.isValid())
                add(key, c.referenceTo(QVariant::fromValue(color)));
        };
        if (attributes.font)
            add("NSFont", c.referenceTo(QVariant::fromValue(*attributes.font)));
        addColor("NSColor", attributes.foregroundColor);
        if (attributes.strokeWidth)
            add("NSStrokeWidth", c.referenceTo(*attributes.strokeWidth));
        addColor("NSStrokeColor", attributes.strokeColor);
        if (attributes.underlineStyle)
            add("NSUnderline", c.referenceTo(qint64(attributes.underlineStyle)));
        addColor("NSUnderlineColor", attributes.underlineColor);
        if (attributes.strikethroughStyle)
            add("NSStrikethrough", c.referenceTo(qint64(attributes.strikethroughStyle)));
        addColor("NSStrikethroughColor", attributes.strikethroughColor);
        if (attributes.alignment) {
            const int alignment = archiveAlignment(*attributes.alignment);
            add("NSParagraphStyle",
                c.referenceToNewObject(
                    {QStringLiteral("NSMutableParagraphStyle"), QStringLiteral("NSParagraphStyle")},
                    [&](KQKeyedArchiver &style) {
                        style.encodeInt(QStringLiteral("NSAlignment"), alignment);
                        style.encodeObject(QStringLiteral("NSTabStops"), nullptr);
                    }));
        }
        if (attributes.attachment)
            add("KQTokenAttachment", c.referenceToObject(attributes.attachment.get()));
        c.setMember(QStringLiteral("NS.keys"), keys);
        c.setMember(QStringLiteral("NS.objects"), objects);
    });
}

QVariant KQArchivedText::referenceToText(
    KQKeyedArchiver &coder, const KQAttributedText &text, const KQCoding *delegate)
{
    const QStringList classes {QStringLiteral("NSTextStorage"), QStringLiteral("NSMutableAttributedString"),
        QStringLiteral("NSAttributedString")};
    return coder.referenceToNewObject(classes, [&](KQKeyedArchiver &c) {
        c.setMember(QStringLiteral("NSString"),
            c.referenceToNewObject({QStringLiteral("NSMutableString"), QStringLiteral("NSString")},
                [&](KQKeyedArchiver &s) { s.setMember(QStringLiteral("NS.string"), text.text); }));
        const QList<KQTextRun> &runs = text.runs;
        // The short form needs a run over the entire text because it stores no length; a single
        // partial run goes to the list form.
        if (runs.size() == 1 && runs.first().start == 0 && runs.first().length == text.text.size()) {
            c.setMember(QStringLiteral("NSAttributes"), referenceToAttributes(c, runs.first().attributes));
        } else if (!runs.isEmpty()) {
            QList<KQTextAttributes> table;
            QByteArray info;
            for (const KQTextRun &run : runs) {
                // Equal attribute sets share a table entry: runs of 5, 3 and 2 characters, the
                // first and last styled alike, give a table of two and the pairs 5 0, 3 1, 2 0.
                qsizetype index = table.indexOf(run.attributes);
                if (index < 0) {
                    index = table.size();
                    table.append(run.attributes);
                }
                // A negative length is written as 0; cast to quint64 it would become a huge
                // number.
                appendVarint(info, quint64(std::max<qsizetype>(run.length, 0)));
                appendVarint(info, quint64(index));
            }
            c.setMember(QStringLiteral("NSAttributes"),
                c.referenceToNewObject({QStringLiteral("NSArray")}, [&](KQKeyedArchiver &list) {
                    QVariantList references;
                    for (const KQTextAttributes &attributes : table)
                        references.append(referenceToAttributes(list, attributes));
                    list.setMember(QStringLiteral("NS.objects"), references);
                }));
            c.setMember(QStringLiteral("NSAttributeInfo"), c.referenceTo(info));
        }
        c.setMember(QStringLiteral("NSDelegate"), c.referenceToObject(delegate));
    });
}

KQTextAttributes KQArchivedText::attributesAt(KQKeyedUnarchiver &coder, const QVariant &ref)
{
    KQTextAttributes attributes;
    coder.enter(ref, QStringLiteral("NSDictionary"), [&] {
        // A copy, because enter() and the typed readers below use the same coder while this loop
        // runs, and the loop must not depend on what they do to m_stack.
        const QVariantMap entries = coder.m_stack.back().entries;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const QString &key = it.key();
            const QVariant &value = it.value();
            if (key == QLatin1String("NSFont")) {
                attributes.font = coder.fontAt(value);
            } else if (key == QLatin1String("NSColor")) {
                attributes.foregroundColor = coder.colorAt(value);
            } else if (key == QLatin1String("NSStrokeWidth")) {
                attributes.strokeWidth = coder.doubleAt(value);
            } else if (key == QLatin1String("NSStrokeColor")) {
                attributes.strokeColor = coder.colorAt(value);
            } else if (key == QLatin1String("NSUnderline")) {
                attributes.underlineStyle = int(coder.intAt(value));
            } else if (key == QLatin1String("NSUnderlineColor")) {
                attributes.underlineColor = coder.colorAt(value);
            } else if (key == QLatin1String("NSStrikethrough")) {
                attributes.strikethroughStyle = int(coder.intAt(value));
            } else if (key == QLatin1String("NSStrikethroughColor")) {
                attributes.strikethroughColor = coder.colorAt(value);
            } else if (key == QLatin1String("NSParagraphStyle")) {
                coder.enter(value, QStringLiteral("NSParagraphStyle"), [&] {
                    // Assigned inside the callback, so alignment stays unset when the paragraph
                    // style is not entered; textAlignmentFromArchive() tells unset from left.
                    attributes.alignment
                        = alignmentFromArchive(coder.decodeInt(QStringLiteral("NSAlignment")));
                });
            } else if (key == QLatin1String("KQTokenAttachment")) {
                attributes.attachment = coder.objectAt(value);
            }
        }
    });
    return attributes;
}

KQAttributedText KQArchivedText::textAt(KQKeyedUnarchiver &coder, const QVariant &ref)
{
    KQAttributedText text;
    coder.enter(ref, QStringLiteral("NSAttributedString"), [&] { text = currentText(coder); });
    return text;
}

// Expects coder to be positioned on the attributed string already; textAt() gets it there from a
// reference.
KQAttributedText KQArchivedText::currentText(KQKeyedUnarchiver &coder)
{
    KQAttributedText text;
    text.text = coder.decodeString(QStringLiteral("NSString"));
    const QVariant attributes = coder.member(QStringLiteral("NSAttributes"));
    const QStringList classes = coder.classesAt(attributes);
    // A lone dictionary comes without a length, so it spans the whole text.
    if (classes.contains(QLatin1String("NSDictionary"))) {
        text.runs = {{0, text.text.size(), attributesAt(coder, attributes)}};
        return text;
    }
    if (!classes.contains(QLatin1String("NSArray")))
        return text;
    QList<KQTextAttributes> table;
    coder.enter(attributes, QString(), [&] {
        // An element that cannot be entered still adds an entry with default attributes; dropping
        // it would shift every later index.
        for (const QVariant &element : coder.listElements())
            table.append(attributesAt(coder, element));
    });
    if (table.isEmpty())
        return text;
    const QByteArray info = coder.decodeBytes(QStringLiteral("NSAttributeInfo"));
    // Without run information the first table entry covers everything.
    if (info.isEmpty()) {
        text.runs = {{0, text.text.size(), table.first()}};
        return text;
    }
    const qsizetype length = text.text.size();
    qsizetype start = 0;
    qsizetype position = 0;
    // Stops at the end of the text or of info, whichever comes first; text beyond the last
    // readable pair gets no run.
    while (start < length) {
        const std::optional<quint64> runLength = readVarint(info, position);
        const std::optional<quint64> index = readVarint(info, position);
        if (!runLength || !index)
            break;
        // Compared as quint64 before narrowing, so an oversized length cannot turn negative: with
        // 10 characters and start 5, a stored 9 becomes 5.
        const qsizetype clipped = qsizetype(std::min<quint64>(*runLength, quint64(length - start)));
        // An empty run adds nothing; its pair has already been consumed, so the loop still
        // advances.
        if (clipped == 0)
            continue;
        // An index past the table keeps the run with default attributes, so the runs after it stay
        // in place.
        text.runs.append({start, clipped,
            *index < quint64(table.size()) ? table.at(qsizetype(*index)) : KQTextAttributes()});
        start += clipped;
    }
    return text;
}
