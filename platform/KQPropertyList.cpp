/*
 * Converts property lists, binary or XML, to QVariant trees and back, with libplist doing the
 * parsing and encoding. Reading tests the size, walks the raw bytes with the structure check for
 * their form, and only then lets libplist build its tree, which toVariant copies into Qt values.
 * Writing goes the other way: fromVariant builds a libplist tree and writeBinary or writeXml
 * encodes it. PlistPtr owns the trees, so an early return frees them. A failure gives an empty
 * optional, with the reason passed to KQFail.
 */
#include "platform/KQPropertyList.h"

#include "platform/KQFailure.h"

#include <QDateTime>
#include <QFile>

#include <cstring>
#include <memory>
#include <plist/plist.h>
#include <vector>

namespace {

// Frees a node together with everything below it, so only the root of a tree may be held in a
// PlistPtr; a node handed to a parent must be released first.
struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Reads size bytes, most significant first: 01 02 gives 258. More than 8 bytes would push the
// first ones out of the value, so callers check the size beforehand.
quint64 readBigEndian(const uchar *bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// libplist expands a binary file recursively and copies every shared value
// once per reference, so a deep chain overflows its stack and a small file of
// shared arrays expands without bound. This walks the object references alone
// (iteratively, each object once) and refuses such files before libplist sees
// them.
bool checkBinaryStructure(const QByteArray &bytes, QString *error)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const quint64 size = quint64(bytes.size());
    constexpr quint64 headerSize = 8, trailerSize = 32;
    if (size < headerSize + trailerSize) {
        return KQFail(error, QStringLiteral("the binary property list is truncated"), false);
    }
    // The last 32 bytes say how to read the rest: the width of a table entry and of a reference,
    // the number of objects, the top object's index and where the offset table starts.
    const uchar *trailer = data + size - trailerSize;
    const int offsetSize = trailer[6];
    const int refSize = trailer[7];
    const quint64 objectCount = readBigEndian(trailer + 8, 8);
    const quint64 topObject = readBigEndian(trailer + 16, 8);
    const quint64 tableOffset = readBigEndian(trailer + 24, 8);
    const quint64 tableEnd = size - trailerSize;
    const auto malformed
        = [error] { return KQFail(error, QStringLiteral("the binary property list is malformed"), false); };
    // Everything below relies on these bounds. The object count is compared by division because a
    // product could overflow: 10 table bytes with 2-byte offsets allow 5 objects. It also keeps
    // the per-object vectors in proportion to the file's size.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || objectCount == 0
        || topObject >= objectCount || tableOffset < headerSize || tableOffset > tableEnd
        || objectCount > (tableEnd - tableOffset) / quint64(offsetSize))
        return malformed();

    struct Container
    {
        quint64 refs = 0; // number of references
        const uchar *first = nullptr;
    };
    // The element count of the object at offset (from its marker, or the
    // integer after it) and where its elements start; false when malformed.
    const auto countAt = [&](quint64 offset, quint64 &count, quint64 &position) {
        position = offset + 1;
        count = data[offset] & 0x0F;
        // The marker's low four bits hold counts up to 14; 15 says that an integer object with the
        // real count follows. For AF 11 01 00 the integer is 1 << 1 = 2 bytes wide, the count is
        // 256 and the elements start at offset + 4.
        if (count != 0x0F)
            return true;
        if (position >= tableOffset || (data[position] >> 4) != 1)
            return false;
        const int intSize = 1 << (data[position] & 0x0F);
        // The width can come out as large as 1 << 15, so it is limited before any byte of the
        // integer is read.
        if (intSize > 8 || position + 1 + quint64(intSize) > tableOffset)
            return false;
        count = readBigEndian(data + position + 1, intSize);
        position += 1 + quint64(intSize);
        return true;
    };
    // Returns false for a malformed object; refs == 0 for a value that holds none.
    const auto containerAt = [&](quint64 object, Container &out) {
        // The caller must have checked object against objectCount; the table's bounds were checked
        // for that many entries only.
        const quint64 offset = readBigEndian(data + tableOffset + object * quint64(offsetSize), offsetSize);
        if (offset < headerSize || offset >= tableOffset)
            return false;
        const int type = data[offset] >> 4;
        out = {};
        // Markers 0xA to 0xD are the containers. Any other object holds no references and is a
        // leaf to this walk.
        if (type < 0xA || type > 0xD)
            return true;
        quint64 position = 0, count = 0;
        if (!countAt(offset, count, position))
            return false;
        // Keeps the doubling below from overflowing, as a count may be any 64-bit number.
        if (count > size)
            return false;
        // A dictionary stores all its key references first and then all its value references, so 3
        // entries make 6 references.
        const quint64 refs = type == 0xD ? 2 * count : count;
        if (refs > (tableOffset - position) / quint64(refSize))
            return false;
        out = {refs, data + position};
        return true;
    };
    const auto refAt = [&](const Container &c, quint64 i) {
        return readBigEndian(c.first + i * quint64(refSize), refSize);
    };

    // InProgress marks an object whose frame is still on the stack, so meeting it again means a
    // cycle. Done marks one whose depth and count can be reused without walking it again.
    enum : quint8 { Unvisited, InProgress, Done };
    std::vector<quint8> state(objectCount, Unvisited);
    std::vector<quint16> depthOf(objectCount, 0);
    std::vector<quint32> valuesOf(objectCount, 0);
    // One open container of the walk: next is the reference to follow next, values starts at 1 for
    // the container itself, and depth is that of its deepest finished child.
    struct Frame
    {
        quint64 object;
        Container container;
        quint64 next = 0;
        quint64 values = 1;
        int depth = 0;
    };
    std::vector<Frame> stack;
    // A value without references, an empty container included, is finished on the spot. Anything
    // else gets a frame, and that push may move the stack's storage, so a Frame reference taken
    // earlier must not be used after enter.
    const auto enter = [&](quint64 object) {
        Container c;
        if (!containerAt(object, c))
            return false;
        if (c.refs == 0) {
            state[object] = Done;
            valuesOf[object] = 1;
            return true;
        }
        state[object] = InProgress;
        stack.push_back({object, c});
        return true;
    };
    if (!enter(topObject))
        return malformed();
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next < frame.container.refs) {
            const quint64 child = refAt(frame.container, frame.next++);
            if (child >= objectCount)
                return malformed();
            if (state[child] == InProgress) {
                return KQFail(error, QStringLiteral("the binary property list contains itself"), false);
            }
            if (state[child] == Done) {
                // A shared object adds its recorded count again for each further reference: a
                // finished array counted as 100 adds another 100. Holding the sum at one above the
                // limit keeps repeated doubling from overflowing while it still shows as too
                // large.
                frame.values = std::min<quint64>(
                    frame.values + valuesOf[child], quint64(KQPropertyList::maxValues) + 1);
                frame.depth = std::max<int>(frame.depth, depthOf[child]);
            } else {
                // Limits the containers open at once. Depth that comes from reusing a finished
                // object does not show in the stack's size; the test after the pop catches that.
                if (int(stack.size()) >= KQPropertyList::maxDepth) {
                    return KQFail(error, QStringLiteral("the property list is nested too deeply"), false);
                }
                if (!enter(child))
                    return malformed();
            }
            continue;
        }
        // Copied, because pop_back destroys the frame that the reference points to.
        const Frame done = frame;
        stack.pop_back();
        state[done.object] = Done;
        depthOf[done.object] = quint16(done.depth + 1);
        valuesOf[done.object] = quint32(done.values);
        // With three frames open, a reference from the innermost to a finished object of depth 5
        // gives these frames depths 6, 7 and 8 as they close, though the stack never held more
        // than three.
        if (done.depth + 1 > KQPropertyList::maxDepth) {
            return KQFail(error, QStringLiteral("the property list is nested too deeply"), false);
        }
        if (!stack.empty()) {
            // A container reached for the first time reports to its parent here; later references
            // to it take the recorded numbers instead.
            Frame &parent = stack.back();
            parent.values
                = std::min<quint64>(parent.values + done.values, quint64(KQPropertyList::maxValues) + 1);
            parent.depth = std::max(parent.depth, done.depth + 1);
        }
    }
    if (valuesOf[topObject] > quint64(KQPropertyList::maxValues)) {
        return KQFail(error, QStringLiteral("the property list holds too many values"), false);
    }

    // libplist asserts (and so aborts) when it hands out a dictionary key
    // holding a NUL character: refuse such keys here.
    const auto stringHasNul = [&](quint64 object) {
        const quint64 offset = readBigEndian(data + tableOffset + object * quint64(offsetSize), offsetSize);
        const int type = offset >= headerSize && offset < tableOffset ? data[offset] >> 4 : 0;
        quint64 position = 0, count = 0;
        if ((type != 0x5 && type != 0x6) || !countAt(offset, count, position))
            return false;
        // Marker 0x6 is text in two-byte units, where a NUL is two zero bytes together. The letter
        // A is 00 41 there, so a single zero byte means nothing.
        const quint64 unit = type == 0x6 ? 2 : 1;
        if (count > (tableOffset - position) / unit)
            return false;
        for (quint64 i = 0; i < count; ++i) {
            if (data[position + i * unit] == 0 && (unit == 1 || data[position + i * unit + 1] == 0))
                return true;
        }
        return false;
    };
    for (quint64 object = 0; object < objectCount; ++object) {
        Container c;
        // Objects the walk never reached from the top object are still Unvisited and are passed
        // over, as are leaves and empty containers.
        if (state[object] != Done || !containerAt(object, c) || c.refs == 0)
            continue;
        const quint64 offset = readBigEndian(data + tableOffset + object * quint64(offsetSize), offsetSize);
        if ((data[offset] >> 4) != 0xD)
            continue;
        // The first half of the references are the keys.
        for (quint64 i = 0; i < c.refs / 2; ++i) {
            const quint64 key = refAt(c, i);
            if (key < objectCount && stringHasNul(key)) {
                return KQFail(error,
                    QStringLiteral("the binary property list has a dictionary key with a NUL character"),
                    false);
            }
        }
    }
    return true;
}

// libplist's XML reader recurses once per element level; count the levels and
// elements first. Quoted attribute values are skipped so a '>' inside one
// cannot hide an opening tag.
bool checkXmlStructure(const QByteArray &bytes, QString *error)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    // Without a terminator the rest of the data counts as skipped: the position becomes the size
    // and the next search for '<' ends the loop.
    const auto skipPast = [&](qsizetype from, const char *terminator) {
        const qsizetype at = bytes.indexOf(terminator, from);
        return at < 0 ? size : at + qsizetype(std::strlen(terminator));
    };
    int depth = 0;
    qint64 elements = 0;
    qsizetype i = 0;
    while ((i = bytes.indexOf('<', i)) >= 0) {
        const char *at = data + i;
        const qsizetype rest = size - i;
        // Comments and CDATA sections must be tested before the general "<!" case. That one ends
        // at the first '>', so for "<!-- > <a> -->" it would go on to count the <a> inside the
        // comment.
        if (rest >= 4 && std::memcmp(at, "<!--", 4) == 0) {
            i = skipPast(i + 4, "-->");
        } else if (rest >= 9 && std::memcmp(at, "<![CDATA[", 9) == 0) {
            i = skipPast(i + 9, "]]>");
        } else if (rest >= 2 && (at[1] == '?' || at[1] == '!')) {
            i = skipPast(i + 2, ">");
        } else if (rest >= 2 && at[1] == '/') {
            --depth;
            i = skipPast(i + 2, ">");
        } else {
            // Finds the '>' that ends the tag. In <a b="x>y"> the first one stands inside quotes
            // and is passed over.
            qsizetype j = i + 1;
            char quote = 0;
            for (; j < size; ++j) {
                const char c = data[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            // A self-closing tag opens no level, since no closing tag will follow to take it back,
            // but it still counts as an element.
            const bool selfClosing = j < size && data[j - 1] == '/';
            if (!selfClosing)
                ++depth;
            // One extra level for the enclosing <plist> element.
            if (depth > KQPropertyList::maxDepth + 1) {
                return KQFail(error, QStringLiteral("the property list is nested too deeply"), false);
            }
            // Counts each opening tag, <key> tags too; the one extra is again for <plist>.
            if (++elements > KQPropertyList::maxValues + 1) {
                return KQFail(error, QStringLiteral("the property list holds too many values"), false);
            }
            i = j + 1;
        }
    }
    return true;
}

// Copies a libplist node and everything below it into Qt values, calling itself for each element
// with depth one higher; read starts it at 0. An empty optional means failure, with the reason
// already given to KQFail, and is passed straight up. The node stays the caller's.
std::optional<QVariant> toVariant(plist_t node, int depth, QString *error)
{
    if (depth > KQPropertyList::maxDepth) {
        return KQFail(error, QStringLiteral("the property list is nested too deeply"), std::nullopt);
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The same 64 bits are read as signed, which brings back negative numbers: all bits set
        // gives -1. fromVariant stores them the same way.
        return QVariant(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        // The pointer is into the node, so the text is copied. Taking the length from libplist
        // keeps text after an embedded NUL.
        const char *text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, qsizetype(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Sub-second time is cut to whole milliseconds: 10 seconds and 500000 microseconds give
        // 10500 ms after the reference date.
        return QVariant(
            KQPropertyList::referenceDate().addMSecs(qint64(seconds) * 1000 + microseconds / 1000));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant::fromValue(KQPlistUID {value});
    }
    case PLIST_ARRAY: {
        QVariantList list;
        list.reserve(plist_array_get_size(node));
        // Walked with the iterator: plist_array_get_item(node, i) walks the
        // array from its start each time, which makes a long array quadratic.
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        for (;;) {
            plist_t element = nullptr;
            plist_array_next_item(node, iterator, &element);
            // The iterator reports its end as a null element. The elements still belong to the
            // array and are not freed here; the iterator is, on both ways out.
            if (!element)
                break;
            std::optional<QVariant> item = toVariant(element, depth + 1, error);
            if (!item) {
                free(iterator);
                return std::nullopt;
            }
            list.append(std::move(*item));
        }
        free(iterator);
        return QVariant(list);
    }
    case PLIST_DICT: {
        // The XML form has no UID element and writes one as a dictionary with the single key
        // CF$UID. Turning it into KQPlistUID makes both forms read alike; a dictionary with more
        // entries stays a dictionary.
        if (plist_dict_get_size(node) == 1) {
            plist_t uid = plist_dict_get_item(node, "CF$UID");
            if (uid && plist_get_node_type(uid) == PLIST_UINT) {
                uint64_t value = 0;
                plist_get_uint_val(uid, &value);
                return QVariant::fromValue(KQPlistUID {value});
            }
        }
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!value) {
                free(key);
                break;
            }
            // The key is a fresh allocation at each step, so it is converted and then freed before
            // anything can return.
            const QString name = QString::fromUtf8(key);
            free(key);
            std::optional<QVariant> item = toVariant(value, depth + 1, error);
            if (!item) {
                free(iterator);
                return std::nullopt;
            }
            // QVariantMap sorts by key, so the order of the entries in the file is not kept.
            map.insert(name, std::move(*item));
        }
        free(iterator);
        return QVariant(map);
    }
    default:
        return KQFail(
            error, QStringLiteral("the property list holds a value of an unknown type"), std::nullopt);
    }
}

// Builds the libplist node for a Qt value, calling itself for lists and maps. The caller owns the
// result; null means failure, with the reason already given to KQFail.
PlistPtr fromVariant(const QVariant &value, int depth, QString *error)
{
    if (depth > KQPropertyList::maxDepth) {
        return KQFail(error, QStringLiteral("the property list is nested too deeply"), nullptr);
    }
    const QMetaType type = value.metaType();
    // Tested ahead of the switch because a custom type gets its id at run time and cannot be a
    // case label.
    if (type == QMetaType::fromType<KQPlistUID>())
        return PlistPtr(plist_new_uid(value.value<KQPlistUID>().index));
    switch (type.id()) {
    case QMetaType::Bool:
        return PlistPtr(plist_new_bool(value.toBool()));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        // Negative values take 8 bytes, which the binary form reads as signed.
        return PlistPtr(plist_new_uint(uint64_t(value.toLongLong())));
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return PlistPtr(plist_new_uint(value.toULongLong()));
    case QMetaType::Float:
        return PlistPtr(plist_new_real(double(value.toFloat())));
    case QMetaType::Double:
        return PlistPtr(plist_new_real(value.toDouble()));
    case QMetaType::QString:
        return PlistPtr(plist_new_string(value.toString().toUtf8().constData()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return PlistPtr(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = KQPropertyList::referenceDate().msecsTo(value.toDateTime());
        // Rounds down rather than towards zero, so the microseconds are never negative: -1500 ms
        // gives -2 seconds and 500000 microseconds.
        const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        return PlistPtr(plist_new_date(int32_t(seconds), int32_t((ms - seconds * 1000) * 1000)));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        PlistPtr array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            PlistPtr node = fromVariant(item, depth + 1, error);
            if (!node)
                return nullptr;
            // The array takes the node over, hence release. If a later item fails, returning
            // destroys the array's PlistPtr and with it the nodes appended so far.
            plist_array_append_item(array.get(), node.release());
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            PlistPtr node = fromVariant(it.value(), depth + 1, error);
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node.release());
        }
        return dict;
    }
    default:
        // An invalid QVariant has a type without a name, so a fixed word stands in for it.
        KQFail(error,
            QStringLiteral("a value of type %1 cannot be written to a property list")
                .arg(QString::fromLatin1(type.name() ? type.name() : "(invalid)")));
        return nullptr;
    }
}

} // namespace

// The zero point of property list dates, midnight UTC at the start of 2001. Reading and writing
// both count from it, so they must share it.
QDateTime KQPropertyList::referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

std::optional<QVariant> KQPropertyList::read(const QByteArray &bytes, QString *error)
{
    if (bytes.isEmpty()) {
        return KQFail(error, QStringLiteral("the property list is empty"), std::nullopt);
    }
    if (bytes.size() > maxBytes) {
        return KQFail(
            error, QStringLiteral("the property list is larger than %1 bytes").arg(maxBytes), std::nullopt);
    }
    const bool binary = plist_is_binary(bytes.constData(), uint32_t(bytes.size())) != 0;
    // Has to come before plist_from_memory, as these checks limit how deep libplist's own
    // recursion can go.
    if (binary ? !checkBinaryStructure(bytes, error) : !checkXmlStructure(bytes, error))
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &parsed);
    PlistPtr root(parsed);
    // The parser's return value is not looked at; parsed staying null is what tells of a failure.
    if (!root) {
        KQFail(error,
            binary ? QStringLiteral("the binary property list is malformed")
                   : QStringLiteral("the data is not a property list"));
        return std::nullopt;
    }
    // toVariant copies what it needs, so the libplist tree can go when root leaves scope.
    return toVariant(root.get(), 0, error);
}

std::optional<QVariant> KQPropertyList::readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return KQFail(error, file.errorString(), std::nullopt);
    }
    if (file.size() > maxBytes) {
        return KQFail(
            error, QStringLiteral("the property list is larger than %1 bytes").arg(maxBytes), std::nullopt);
    }
    // The size seen above may be out of date if the file grows meanwhile. Reading at most one byte
    // beyond the limit bounds the memory and still lets read() notice a file that is too large.
    return read(file.read(maxBytes + 1), error);
}

std::optional<QByteArray> KQPropertyList::writeBinary(const QVariant &root, QString *error)
{
    PlistPtr node = fromVariant(root, 0, error);
    if (!node)
        return std::nullopt;
    // plist_to_bin only writes into a buffer pointer that is null on entry.
    char *buffer = nullptr;
    uint32_t length = 0;
    plist_to_bin(node.get(), &buffer, &length);
    if (!buffer) {
        return KQFail(error, QStringLiteral("the property list could not be encoded"), std::nullopt);
    }
    // The buffer is libplist's own allocation: its contents are copied, then it goes back through
    // libplist's matching free function.
    QByteArray bytes(buffer, qsizetype(length));
    plist_to_bin_free(buffer);
    return bytes;
}

std::optional<QByteArray> KQPropertyList::writeXml(const QVariant &root, QString *error)
{
    PlistPtr node = fromVariant(root, 0, error);
    if (!node)
        return std::nullopt;
    // Starts as null so that a failed encoding can be told from a successful one by the test
    // below.
    char *buffer = nullptr;
    uint32_t length = 0;
    plist_to_xml(node.get(), &buffer, &length);
    if (!buffer) {
        return KQFail(error, QStringLiteral("the property list could not be encoded"), std::nullopt);
    }
    QByteArray bytes(buffer, qsizetype(length));
    plist_to_xml_free(buffer);
    return bytes;
}
