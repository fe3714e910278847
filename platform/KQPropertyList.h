#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

class QDateTime;

// A keyed-archive reference: an index into an archive's "$objects" array.
// A property-list type of its own, distinct from integers.
struct KQPlistUID
{
    quint64 index = 0;
    friend bool operator==(const KQPlistUID &, const KQPlistUID &) = default;
};
Q_DECLARE_METATYPE(KQPlistUID)

// Reads and writes property lists as trees of QVariant:
//
//   dictionary -> QVariantMap        array   -> QVariantList
//   string     -> QString            data    -> QByteArray
//   integer    -> qint64             boolean -> bool
//   real       -> double (read); double or float (written, see writeBinary)
//   date       -> QDateTime (UTC)    UID     -> KQPlistUID
//
// Integers are signed 64-bit (values above INT64_MAX in a file read as their
// two's-complement reinterpretation). The binary form does not say whether a
// real was written in 4 or 8 bytes once parsed, so every real reads as double.
// Thread-safe: no state is shared between calls.
class KQPropertyList
{
public:
    // Files larger than this are refused before they are parsed.
    static constexpr qint64 maxBytes = 8 * 1024 * 1024;
    // Deepest nesting of arrays and dictionaries accepted (a keyed archive needs 4).
    static constexpr int maxDepth = 256;
    // Most values a file may expand to, counting values shared inside a binary
    // file once per place they appear.
    static constexpr qint64 maxValues = 1000000;

    // Parses bytes in the binary ("bplist00") or XML form. In either form a
    // dictionary whose only entry is "CF$UID" holding an integer becomes a
    // KQPlistUID (the XML spelling of a UID). Returns nullopt, with a reason in
    // *error when given, on empty, truncated, malformed, oversized, too deeply
    // nested or self-referencing input; never crashes on hostile bytes.
    static std::optional<QVariant> read(const QByteArray &bytes, QString *error = nullptr);

    // Reads the file at path with read(); refuses files over maxBytes without
    // loading them. Returns nullopt with a reason when unreadable.
    static std::optional<QVariant> readFile(const QString &path, QString *error = nullptr);

    // Writes root in the binary form. A float (QMetaType::Float) is written as
    // a 4-byte real; a double as an 8-byte real unless its value is exactly a
    // float, when it takes 4 bytes too (it reads back equal either way).
    // Returns nullopt with a reason when the tree holds a value of another type,
    // a dictionary with a non-string key, or is nested deeper than maxDepth.
    static std::optional<QByteArray> writeBinary(const QVariant &root, QString *error = nullptr);

    // The epoch of property-list dates and archived date objects: 2001-01-01 00:00 UTC.
    static QDateTime referenceDate();

    // Writes root in the XML form (UIDs as "CF$UID" dictionaries); as writeBinary.
    static std::optional<QByteArray> writeXml(const QVariant &root, QString *error = nullptr);
};
