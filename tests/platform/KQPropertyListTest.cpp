/*
 * Tests reading and writing of property lists in their binary and XML forms. One tree holding the
 * supported value types makes the round trip in both, and also supplies the valid bytes that are
 * then truncated and altered. Helpers build binary and XML input by hand, because nesting, cycles
 * and bad references of this kind cannot come from the writer. Refused input must yield no value
 * and a reason, not a crash or an endless expansion.
 */
#include "platform/KQPropertyList.h"

#include "tests/support/TemporaryFolder.h"

#include <QDateTime>
#include <QFile>
#include <QPointF>
#include <QRandomGenerator>

#include <functional>
#include <gtest/gtest.h>

namespace {

QVariant uid(quint64 index)
{
    return QVariant::fromValue(KQPlistUID {index});
}

// A binary property list of count arrays, written by hand: object i is an
// array whose elements are the objects children(i) names.
QByteArray binaryOfArrays(quint32 count, const std::function<std::vector<quint32>(quint32)> &children)
{
    QByteArray data("bplist00");
    std::vector<quint32> offsets;
    // Appends the lowest size bytes of value, highest byte first, as the binary format stores its
    // numbers: appendBig(258, 4) adds 00 00 01 02.
    const auto appendBig = [&](quint64 value, int size) {
        for (int i = size - 1; i >= 0; --i)
            data.append(char((value >> (8 * i)) & 0xFF));
    };
    for (quint32 i = 0; i < count; ++i) {
        // The offset must be taken before the object's own bytes are appended, since the table
        // written later points at each object's marker.
        offsets.push_back(quint32(data.size()));
        const std::vector<quint32> refs = children(i);
        // The high half of the marker says array and the low half holds the element count, so two
        // children give 0xA2. This works for up to 14 children, because 15 announces a separate
        // length; the callers here use at most two.
        data.append(char(0xA0 | refs.size()));
        for (quint32 ref : refs)
            appendBig(ref, 4);
    }
    const quint64 tableOffset = quint64(data.size());
    for (quint32 offset : offsets)
        appendBig(offset, 4);
    // The trailer is 32 bytes at the very end of the data: six zeros, two size bytes and three
    // numbers of eight bytes. The size bytes must agree with the 4 passed to appendBig for offsets
    // and references above.
    data.append(QByteArray(6, '\0'));
    data.append(char(4)); // offset size
    data.append(char(4)); // reference size
    appendBig(count, 8);
    appendBig(0, 8); // top object
    appendBig(tableOffset, 8);
    return data;
}

// The outermost array counts as the first level, so a depth of 2 gives one array inside another.
QByteArray nestedXml(int depth)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(depth)
        + QByteArray("</array>").repeated(depth) + "</plist>";
}

QVariantMap everyValueType()
{
    // Values are chosen at the edges: the integer extremes, a real without a fraction that must
    // not return as an integer, UIDs on both sides of one byte and one beyond two bytes, and empty
    // containers. The data starts with a NUL, so its length is given explicitly.
    return {
        {"string", QStringLiteral("Grüße 😀")},
        {"empty", QString("")},
        {"integers",
            QVariantList {qint64(0), qint64(-1), qint64(255), std::numeric_limits<qint64>::min(),
                std::numeric_limits<qint64>::max()}},
        {"reals", QVariantList {0.1, -0.05, 36.0}},
        {"bools", QVariantList {true, false}},
        {"data", QByteArray("\0\x01\xff", 3)},
        {"date", QDateTime(QDate(2024, 2, 29), QTime(12, 30, 15), Qt::UTC)},
        {"uids", QVariantList {uid(0), uid(255), uid(256), uid(70000)}},
        {"nested", QVariantMap {{"list", QVariantList {QVariantMap {}, QVariantList {}}}}},
    };
}

} // namespace

TEST(KQPropertyList, roundTripsEveryValueTypeInBinaryAndXml)
{
    const QVariant tree = everyValueType();
    for (const auto write : {&KQPropertyList::writeBinary, &KQPropertyList::writeXml}) {
        QString error;
        const std::optional<QByteArray> bytes = write(tree, &error);
        ASSERT_TRUE(bytes) << error.toStdString();
        const std::optional<QVariant> read = KQPropertyList::read(*bytes, &error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(*read, tree);
        // Comparing variants can treat an integer and a real of equal value as the same, so the
        // stored types are checked separately, on -1 and on 36.0.
        EXPECT_EQ(read->toMap().value("integers").toList().at(1).metaType().id(), QMetaType::LongLong);
        EXPECT_EQ(read->toMap().value("reals").toList().at(2).metaType().id(), QMetaType::Double);
    }
}

TEST(KQPropertyList, writesFloatsAsFourByteRealsAndOtherDoublesInEight)
{
    const std::optional<QByteArray> narrowed
        = KQPropertyList::writeBinary(QVariantMap {{"f", QVariant(0.1f)}});
    const std::optional<QByteArray> wide = KQPropertyList::writeBinary(QVariantMap {{"d", QVariant(0.1)}});
    ASSERT_TRUE(narrowed && wide);
    // Marker 0x22 introduces a real of four bytes and 0x23 one of eight; the digits after them are
    // 0.1 in single and in double precision.
    EXPECT_TRUE(narrowed->contains(QByteArray::fromHex("223dcccccd")));
    EXPECT_TRUE(wide->contains(QByteArray::fromHex("233fb999999999999a")));
    // Reading widens the float without restoring lost digits, so the expected value is
    // double(0.1f), which differs from 0.1.
    EXPECT_EQ(KQPropertyList::read(*narrowed)->toMap().value("f").toDouble(), double(0.1f));
}

TEST(KQPropertyList, readsXmlUidDictionariesAsUids)
{
    // Only a dictionary whose single entry is CF$UID with an integer counts as a UID. A string
    // value or a second key leaves it an ordinary dictionary, as the other two entries show.
    const QByteArray xml
        = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
          "<key>ref</key><dict><key>CF$UID</key><integer>7</integer></dict>"
          "<key>notRef</key><dict><key>CF$UID</key><string>7</string></dict>"
          "<key>alsoNot</key><dict><key>CF$UID</key><integer>7</integer><key>x</key><true/></dict>"
          "</dict></plist>";
    const QVariantMap map = KQPropertyList::read(xml)->toMap();
    EXPECT_EQ(map.value("ref"), uid(7));
    EXPECT_EQ(map.value("notRef").metaType().id(), QMetaType::QVariantMap);
    EXPECT_EQ(map.value("alsoNot").toMap().size(), 2);
}

TEST(KQPropertyList, refusesHostileInputWithAReason)
{
    const QByteArray valid = *KQPropertyList::writeBinary(everyValueType());
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The trailer case claims 255 objects and an offset table far beyond its 60 bytes. The
    // self-containing case has two arrays that refer to each other, and the out-of-range one names
    // object 5 where only object 0 exists. The oversized case is one byte above the limit.
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", "not a property list at all"},
        {"header only", "bplist00"},
        {"trailer pointing outside",
            QByteArray("bplist00") + QByteArray(26, '\0') + QByteArray::fromHex("0101")
                + QByteArray::fromHex("00000000000000ff0000000000000000ffffffffffffff00")},
        {"deep binary",
            binaryOfArrays(100000,
                [](quint32 i) { return i + 1 < 100000 ? std::vector {i + 1} : std::vector<quint32> {}; })},
        {"binary containing itself",
            binaryOfArrays(2, [](quint32 i) { return std::vector<quint32> {i == 0 ? 1u : 0u}; })},
        // 64 arrays, each holding the next one twice: 2^64 values once expanded.
        {"shared expansion",
            binaryOfArrays(64,
                [](quint32 i) {
                    return i + 1 < 64 ? std::vector {i + 1, i + 1} : std::vector<quint32> {};
                })},
        {"reference out of range", binaryOfArrays(1, [](quint32) { return std::vector<quint32> {5}; })},
        {"deep XML", nestedXml(400000)},
        {"deep XML hiding tags in attributes",
            "<plist>" + QByteArray("<array a=\"/>\">").repeated(1000) + "</plist>"},
        {"XML entity", "<!DOCTYPE p [<!ENTITY a \"aaaa\">]><plist><string>&a;</string></plist>"},
        {"unclosed XML", "<?xml version=\"1.0\"?><plist><dict><key>a</key><string>b"},
        {"oversized", QByteArray(KQPropertyList::maxBytes + 1, ' ')},
    };
    // Keys with a NUL character, which libplist would abort on.
    QByteArray asciiKey = *KQPropertyList::writeBinary(QVariantMap {{"aXb", 1}});
    // The key is altered after encoding, and by a text of the same length, so offsets and lengths
    // in the file stay right and the NUL is the only defect. The explicit 3 keeps the NUL from
    // ending the replacement early.
    asciiKey.replace("aXb", QByteArray("a\0b", 3));
    cases.push_back({"ASCII key with NUL", asciiKey});
    QByteArray utf16Key = *KQPropertyList::writeBinary(QVariantMap {{QStringLiteral("éXb"), 1}});
    // The accented letter forces the key into UTF-16, where X is the byte pair 00 58; clearing its
    // second byte makes a NUL character.
    utf16Key.replace(QByteArray("\0X", 2), QByteArray("\0\0", 2));
    cases.push_back({"UTF-16 key with NUL", utf16Key});
    cases.push_back({"XML key with NUL",
        "<?xml version=\"1.0\"?><plist><dict><key>a&#0;b</key><string>x</string></dict></plist>"});
    // Tries each proper prefix of a valid list, from no bytes to one byte missing.
    for (qsizetype length = 0; length < valid.size(); ++length)
        cases.push_back({"truncated", valid.left(length)});
    // The fixed seed makes the same bits flip in each run, so a failure can be repeated.
    QRandomGenerator random(42);
    for (int i = 0; i < 300; ++i) {
        QByteArray flipped = valid;
        const auto at = qsizetype(random.bounded(quint32(valid.size())));
        flipped[at] = char(flipped[at] ^ (1 << random.bounded(8)));
        cases.push_back({"flipped", flipped});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::optional<QVariant> read = KQPropertyList::read(c.bytes, &error);
        // A flipped bit may leave a readable file; everything else must fail with a reason.
        if (QByteArrayView(c.name) != "flipped") {
            EXPECT_FALSE(read);
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(KQPropertyList, acceptsNestingUpToItsLimit)
{
    // Each array holds the next and the last is empty, giving exactly maxDepth levels. Both
    // formats must accept that, and one level more must be refused.
    const quint32 depth = KQPropertyList::maxDepth;
    const QByteArray binary = binaryOfArrays(
        depth, [&](quint32 i) { return i + 1 < depth ? std::vector {i + 1} : std::vector<quint32> {}; });
    QString error;
    EXPECT_TRUE(KQPropertyList::read(binary, &error)) << error.toStdString();
    EXPECT_TRUE(KQPropertyList::read(nestedXml(depth), &error)) << error.toStdString();
    EXPECT_FALSE(KQPropertyList::read(nestedXml(depth + 1)));
}

TEST(KQPropertyList, refusesValuesItCannotWrite)
{
    QString error;
    EXPECT_FALSE(KQPropertyList::writeBinary(QVariantMap {{"point", QPointF(1, 2)}}, &error));
    // The error has to name the offending type, so that a caller can find the value that has no
    // property list form.
    EXPECT_TRUE(error.contains("QPointF")) << error.toStdString();
}

TEST(KQPropertyList, readsFilesAndSaysWhyOneIsMissing)
{
    TemporaryFolder folder;
    QFile file(folder.filePath("list.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*KQPropertyList::writeXml(everyValueType()));
    file.close();
    EXPECT_EQ(KQPropertyList::readFile(file.fileName()), QVariant(everyValueType()));
    QString error;
    EXPECT_FALSE(KQPropertyList::readFile(folder.filePath("missing.plist"), &error));
    EXPECT_FALSE(error.isEmpty());
}
