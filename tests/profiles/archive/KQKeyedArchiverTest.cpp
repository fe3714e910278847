/*
 * Checks the writing side of the archive format, mostly by reading the result back and partly by
 * inspecting the raw property list or a JSON dump made by a Python script. The helpers build a
 * rich overlay tree, turn it into bytes under the key "root" and compare two trees field by field.
 * The round trips show that writer and reader agree with each other; the dump and the literal byte
 * checks pin the form itself, which a matching mistake on both sides would otherwise hide. The
 * last tests cover the conversions for geometry, colours, fonts and alignment without whole
 * overlays.
 */
#include "profiles/archive/KQKeyedArchiver.h"

#include "profiles/archive/KQArchiveGeometry.h"
#include "profiles/archive/KQArchivedColor.h"
#include "profiles/archive/KQArchivedFont.h"
#include "profiles/archive/KQArchivedText.h"
#include "tests/profiles/archive/ArchiveTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

// Gives each listed attribute a value other than its default, so one that is lost on the way shows
// up in a comparison. The stroke colour is the translucent one, which needs a fourth component in
// the archive.
KQTextAttributes sampleAttributes()
{
    return {
        .font = KQArchivedFont::fontFromPostScriptName(QStringLiteral("Helvetica-BoldOblique"), 36),
        .foregroundColor = QColor(7, 54, 66),
        .strokeWidth = -3.5,
        .strokeColor = QColor(255, 0, 0, 128),
        .underlineStyle = 0x209,
        .underlineColor = QColor(Qt::blue),
        .strikethroughStyle = 1,
        .strikethroughColor = QColor(Qt::green),
        .alignment = Qt::AlignHCenter,
    };
}

// A text with two tokens (one used twice), a nested member and a shadow.
std::unique_ptr<TestOverlay> sampleOverlay()
{
    auto overlay = std::make_unique<TestOverlay>();
    overlay->frame = {800, 480.5, 150, -0.05};
    // One third, like the -0.05 above, has no exact binary form. Such values rely on the seventeen
    // digits of the geometry text to come back as the same double.
    overlay->scriptOrigin = {1.0 / 3, 0};
    overlay->textSizeOfScript = {40, 20.25};
    overlay->angle = 0.1f;
    overlay->wmAlignment = 4;
    overlay->isStrokeEnable = true;
    overlay->strokeColor = -1;
    overlay->imagePath = QStringLiteral("/home/ünï/Stickers_0.png");
    KQTextAttributes plain;
    plain.font = KQArchivedFont::fontFromPostScriptName(QStringLiteral("Helvetica"), 12.5);
    plain.alignment = Qt::AlignRight | Qt::AlignAbsolute;
    // Runs count UTF-16 units: "Hi " takes 3, the emoji 2 and " there" 6, so the runs start at 0,
    // 3 and 5 and cover all 11 units. The first and last share equal attributes with a different
    // run between them.
    overlay->textStorage = {QStringLiteral("Hi 😀 there"),
        {{0, 3, sampleAttributes()}, {3, 2, plain}, {5, 6, sampleAttributes()}}};
    overlay->fontDic = sampleAttributes();
    auto counter = std::make_shared<TestToken>();
    counter->name = QStringLiteral("Counter");
    counter->usingLocal = 1;
    // Both entries point to the same token, so the writer meets one object twice.
    overlay->textArray = {QStringLiteral("Photo "), counter, QStringLiteral(" of "), counter};
    auto member = std::make_unique<TestOverlay>();
    member->textStorage = {QStringLiteral("member"), {{0, 6, plain}}};
    member->wmAlignment = 8;
    overlay->members.push_back(std::move(member));
    // An untouched overlay checks that empty text, empty lists and a missing shadow survive as
    // well.
    overlay->members.push_back(std::make_unique<TestOverlay>());
    overlay->shadow = std::make_unique<TestOverlay>();
    overlay->shadow->angle = -1.5f;
    return overlay;
}

// Compares field by field and calls itself for members and the shadow. A failed ASSERT leaves only
// the current call, so the callers further up go on comparing their remaining fields.
void expectSameOverlay(const TestOverlay &read, const TestOverlay &written)
{
    EXPECT_EQ(read.frame, written.frame);
    EXPECT_EQ(read.scriptOrigin, written.scriptOrigin);
    EXPECT_EQ(read.textSizeOfScript, written.textSizeOfScript);
    EXPECT_EQ(read.angle, written.angle);
    EXPECT_EQ(read.wmAlignment, written.wmAlignment);
    EXPECT_EQ(read.isStrokeEnable, written.isStrokeEnable);
    EXPECT_EQ(read.strokeColor, written.strokeColor);
    EXPECT_EQ(read.imagePath, written.imagePath);
    EXPECT_EQ(read.textStorage, written.textStorage);
    EXPECT_EQ(read.fontDic, written.fontDic);
    // The sizes have to match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(read.textArray.size(), written.textArray.size());
    for (size_t i = 0; i < read.textArray.size(); ++i) {
        if (const auto *text = std::get_if<QString>(&written.textArray[i])) {
            EXPECT_EQ(std::get<QString>(read.textArray[i]), *text);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::shared_ptr<TestToken>>(read.textArray[i]));
            // Tokens are compared by content and not by pointer, because reading creates a
            // separate object for each place in the list.
            EXPECT_EQ(std::get<1>(read.textArray[i])->name, std::get<1>(written.textArray[i])->name);
            EXPECT_EQ(
                std::get<1>(read.textArray[i])->usingLocal, std::get<1>(written.textArray[i])->usingLocal);
        }
    }
    ASSERT_EQ(read.members.size(), written.members.size());
    for (size_t i = 0; i < read.members.size(); ++i)
        expectSameOverlay(*read.members[i], *written.members[i]);
    // Either both have a shadow or neither does. After this check, testing one side is enough
    // before both pointers are dereferenced.
    ASSERT_EQ(bool(read.shadow), bool(written.shadow));
    if (read.shadow)
        expectSameOverlay(*read.shadow, *written.shadow);
}

// Uses the key "root", which the caller has to ask for when reading. If encoding fails, the test
// is marked as failed and empty bytes are returned, which an unarchiver then reports as invalid.
QByteArray archiveOf(const KQCoding &root)
{
    KQKeyedArchiver archiver;
    archiver.encodeObject(QStringLiteral("root"), &root);
    QString error;
    const std::optional<QByteArray> data = archiver.encodedData(&error);
    EXPECT_TRUE(data) << error.toStdString();
    return data.value_or(QByteArray());
}

} // namespace

TEST(KQKeyedArchiver, roundTripsEveryValueForm)
{
    const std::unique_ptr<TestOverlay> written = sampleOverlay();
    KQKeyedUnarchiver unarchiver(archiveOf(*written), testClasses());
    ASSERT_TRUE(unarchiver.isValid()) << unarchiver.errorString().toStdString();
    const std::unique_ptr<TestOverlay> read = unarchiver.decodeObject<TestOverlay>(QStringLiteral("root"));
    ASSERT_TRUE(read);
    expectSameOverlay(*read, *written);
    // Checked after decoding, since reading an object can itself set an error on an archive that
    // was valid when opened.
    EXPECT_TRUE(unarchiver.errorString().isEmpty());
}

TEST(KQKeyedArchiver, roundTripsFoundationValuesAtTheTopLevel)
{
    // One entry for each plain form, with a list that nests another list and a map. The byte array
    // needs its explicit length of 2, because its leading zero byte would end a C string.
    const QVariantMap values {
        {"string", QStringLiteral("Grüße")},
        {"number", qint64(-7)},
        {"real", 2.5},
        {"flag", true},
        {"data", QByteArray("\0x", 2)},
        {"date", QDateTime(QDate(2020, 5, 1), QTime(8, 0), Qt::UTC)},
        {"colour", QVariant::fromValue(QColor(10, 20, 30, 40))},
        {"font",
            QVariant::fromValue(
                KQArchivedFont::fontFromPostScriptName(QStringLiteral("Helvetica-Light"), 9))},
        {"text", QVariant::fromValue(KQAttributedText {QStringLiteral("x"), {{0, 1, sampleAttributes()}}})},
        {"list", QVariantList {QStringLiteral("a"), QVariantList {qint64(1)}, QVariantMap {{"k", false}}}},
    };
    KQKeyedArchiver archiver;
    archiver.encodeDictionary(QStringLiteral("root"), values);
    archiver.encodeInt(QStringLiteral("inline"), 3);
    // No class registry is passed: these values are rebuilt without any registered model class.
    KQKeyedUnarchiver unarchiver(*archiver.encodedData());
    EXPECT_EQ(unarchiver.decodeValue(QStringLiteral("root")), QVariant(values));
    // The integer sits beside "root" at the top level, so both entries have to be found by their
    // own names.
    EXPECT_EQ(unarchiver.decodeInt(QStringLiteral("inline")), 3);
}

TEST(KQKeyedArchiver, narrowsFloatsToSinglePrecision)
{
    KQKeyedArchiver archiver;
    archiver.encodeFloat(QStringLiteral("float"), 0.1);
    archiver.encodeDouble(QStringLiteral("double"), 0.1);
    const QByteArray data = *archiver.encodedData();
    // In a binary property list 0x22 marks a real number of four bytes, and 3dcccccd is 0.1f in
    // big-endian order. Finding them proves that the value was stored narrow, which a comparison
    // of decoded values alone would not.
    EXPECT_TRUE(data.contains(QByteArray::fromHex("223dcccccd")));
    KQKeyedUnarchiver unarchiver(data);
    // Reading with the wide method does not restore the lost digits: the result is about
    // 0.10000000149, not 0.1.
    EXPECT_EQ(unarchiver.decodeDouble(QStringLiteral("float")), double(0.1f));
    EXPECT_EQ(unarchiver.decodeFloat(QStringLiteral("float")), 0.1f);
    EXPECT_EQ(unarchiver.decodeDouble(QStringLiteral("double")), 0.1);
}

// The envelope, identity and the exact archived forms, as Python reads them.
TEST(KQKeyedArchiver, writesThePlatformFormsThatAnIndependentReaderSees)
{
    TestOverlay text;
    text.frame = {0.5, 100, 150, 60};
    text.textStorage
        = {QStringLiteral("Hi"), {{0, 2, {.foregroundColor = Qt::white, .alignment = Qt::AlignHCenter}}}};
    auto token = std::make_shared<TestToken>();
    // The same token twice, so the dump can show whether it was written once or copied.
    text.textArray = {token, token};
    KQKeyedArchiver archiver;
    // objectValue gets a plain pointer. The overlay is declared before the archiver and so
    // outlives it.
    archiver.encodeDictionary(
        QStringLiteral("root"), {{"overlays", QVariantList {KQKeyedArchiver::objectValue(&text)}}});
    const QVariantList objects = archiver.propertyList()->toMap().value("$objects").toList();
    EXPECT_EQ(objects.first(), QVariant(QStringLiteral("$null")));
    std::set<QString> classNames;
    qsizetype classDictionaries = 0;
    for (const QVariant &o : objects) {
        if (o.toMap().contains("$classname")) {
            classNames.insert(o.toMap().value("$classname").toString());
            ++classDictionaries;
        }
    }
    // The set drops repeated names while the counter does not. If NSDictionary, needed for both
    // the root and the text attributes, were described twice, the counter would be one higher than
    // the set.
    EXPECT_EQ(qsizetype(classNames.size()), classDictionaries) << "one class dictionary per class";
    EXPECT_TRUE(classNames.count("NSDictionary"));

    TemporaryFolder folder;
    QFile file(folder.filePath("ours.bplist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*archiver.encodedData());
    // Closing flushes the buffered bytes to disk before the script, a separate process, opens the
    // file.
    file.close();
    const QJsonObject dump = QJsonDocument::fromJson(runArchiveScript({"dump", file.fileName()})).object();
    EXPECT_EQ(dump.value("top").toArray(), QJsonArray({"root"}));
    const QJsonObject root = dump.value("root").toObject();
    EXPECT_EQ(root.value("$classes").toArray(), QJsonArray({"NSDictionary", "NSObject"}));
    EXPECT_EQ(root.value("NS.keys").toArray(), QJsonArray({"overlays"}));
    const QJsonObject overlays = root.value("NS.objects")[0].toObject();
    // Lists are archived as the mutable class, with NSArray next in the chain.
    EXPECT_EQ(overlays.value("$classes").toArray(), QJsonArray({"NSMutableArray", "NSArray", "NSObject"}));
    const QJsonObject item = overlays.value("NS.objects")[0].toObject();
    EXPECT_EQ(item.value("$classes").toArray(), QJsonArray({"KQText", "KQOverlay", "NSObject"}));
    EXPECT_EQ(item.value("frame").toString(), "{{0.5, 100}, {150, 60}}");
    EXPECT_EQ(item.value("shadow"), QJsonValue::Null);
    const QJsonObject storage = item.value("textStorage").toObject();
    EXPECT_EQ(storage.value("$classes").toArray(),
        QJsonArray({"NSTextStorage", "NSMutableAttributedString", "NSAttributedString", "NSObject"}));
    // The dump shows a reference here in place of the contents, so the cycle between the text and
    // its storage ends at this point.
    EXPECT_TRUE(storage.value("NSDelegate").toObject().contains("$ref")) << "the delegate is the text itself";
    EXPECT_EQ(storage.value("NSString").toObject().value("NS.string").toString(), "Hi");
    const QJsonObject attributes = storage.value("NSAttributes").toObject();
    // Only the two attributes that were set appear; there is no entry for the missing font. The
    // checks below take NS.objects in the same order as these keys.
    EXPECT_EQ(attributes.value("NS.keys").toArray(), QJsonArray({"NSColor", "NSParagraphStyle"}));
    const QJsonObject colour = attributes.value("NS.objects")[0].toObject();
    EXPECT_EQ(colour.value("NSColorSpace").toInt(), 1);
    // Five characters plus a closing zero byte make 6. White is opaque, so no fourth number
    // follows.
    EXPECT_EQ(colour.value("NSRGB").toObject().value("$bytes").toString(), QByteArray("1 1 1\0", 6).toHex());
    const QJsonObject style = attributes.value("NS.objects")[1].toObject();
    // Centre is written as 2 in the paragraph style; the alignment test at the end builds on the
    // same numbering.
    EXPECT_EQ(style.value("NSAlignment").toInt(), 2);
    EXPECT_EQ(style.value("NSTabStops"), QJsonValue::Null);
    const QJsonArray tokens = item.value("textArray").toObject().value("NS.objects").toArray();
    EXPECT_EQ(tokens[0].toObject().value("$classes").toArray(),
        QJsonArray({"KQNumberToken", "KQToken", "NSObject"}));
    // The first place holds the token in full and the second only refers to it.
    EXPECT_TRUE(tokens[1].toObject().contains("$ref")) << "one object, one slot";
    const QJsonObject menu = tokens[0].toObject().value("CodingMenu").toObject();
    EXPECT_EQ(menu.value("$class").toString(), "NSMenu");
    EXPECT_EQ(menu.value("NSTitle").toString(), "");
    // The placeholder menu is a real object with an empty title and an empty item list, not a
    // null.
    EXPECT_TRUE(menu.value("NSMenuItems").toObject().value("NS.objects").toArray().isEmpty());
}

TEST(KQKeyedArchiver, reportsValuesItCannotArchive)
{
    KQKeyedArchiver archiver;
    // QPointF stands for a type with no archived form when passed as a plain value. encodeValue
    // returns nothing here, so the failure surfaces later, when encodedData yields no bytes and
    // fills in the error text.
    archiver.encodeValue(QStringLiteral("root"), QVariant::fromValue(QPointF(1, 2)));
    QString error;
    EXPECT_FALSE(archiver.encodedData(&error));
    EXPECT_TRUE(error.contains("QPointF")) << error.toStdString();
}

TEST(KQArchiveGeometry, printsSeventeenDigitsAndReadsLeniently)
{
    EXPECT_EQ(KQArchiveGeometry::formatRect({800, 480, 150, 60}), "{{800, 480}, {150, 60}}");
    // 0.5 is exact in binary and stays short, whereas -0.05 shows its nearest double at seventeen
    // digits.
    EXPECT_EQ(KQArchiveGeometry::formatPoint({0.5, -0.05}), "{0.5, -0.050000000000000003}");
    EXPECT_EQ(KQArchiveGeometry::formatSize({1.0 / 3, 0}), "{0.33333333333333331, 0}");
    EXPECT_EQ(KQArchiveGeometry::formatNumber(1e21), "1e+21");
    struct Case
    {
        const char *text;
        QRectF expected;
    };
    // Spaces, exponents and a missing leading zero are accepted. A missing number counts as 0, so
    // {3} gives width 3 and height 0. Overflow, nan, inf and a lone minus sign each become 0 as
    // well, and text without any numbers gives an empty rectangle.
    const Case cases[] = {
        {"{{1,2},{3,4}}", {1, 2, 3, 4}},
        {"  { { -1.5 , 2e1 } , { .5, 4 } } ", {-1.5, 20, 0.5, 4}},
        {"{{1, 2}, {3}}", {1, 2, 3, 0}},
        {"{{1e999, nan}, {inf, -}}", {0, 0, 0, 0}},
        {"", {}},
        {"garbage", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KQArchiveGeometry::parseRect(QString::fromLatin1(c.text)), c.expected);
    }
    EXPECT_EQ(KQArchiveGeometry::parsePoint(u"{3, 4}"), QPointF(3, 4));
    EXPECT_EQ(KQArchiveGeometry::parseSize(u"{5}"), QSizeF(5, 0));
}

TEST(KQArchivedColor, printsTenSignificantDigitsAndLeavesOpaqueAlphaOut)
{
    // Leading zeros do not count as significant: 7/255 prints as 0.02745098039, with ten digits
    // after "0.0". The three numbers take 13, 12 and 12 characters, and two spaces and the closing
    // zero byte bring the total to 40.
    EXPECT_EQ(KQArchivedColor::componentBytes({7 / 255.0, 54 / 255.0, 66 / 255.0}),
        QByteArray("0.02745098039 0.2117647059 0.2588235294\0", 40));
    KQKeyedArchiver archiver;
    archiver.encodeColor(QStringLiteral("opaque"), QColor(255, 128, 0));
    archiver.encodeColor(QStringLiteral("clear"), QColor(0, 0, 0, 0));
    archiver.encodeColor(QStringLiteral("none"), QColor());
    const QVariantList objects = archiver.propertyList()->toMap().value("$objects").toList();
    QList<QByteArray> written;
    for (const QVariant &o : objects)
        if (o.toMap().contains("NSRGB"))
            written.append(o.toMap().value("NSRGB").toByteArray());
    // Three colours were encoded but two are found, as the invalid one leaves no colour object.
    // The clear colour carries its alpha of 0 as a fourth number, and the opaque one has three.
    // The lengths 17 and 8 include the closing zero byte.
    EXPECT_EQ(written, QList<QByteArray>({QByteArray("1 0.5019607843 0\0", 17), QByteArray("0 0 0 0\0", 8)}));
    KQKeyedUnarchiver unarchiver(*archiver.encodedData());
    // Ten digits are enough to get the 8-bit value back: 0.5019607843 times 255 is 128 after
    // rounding.
    EXPECT_EQ(unarchiver.decodeColor(QStringLiteral("opaque")), QColor(255, 128, 0));
    EXPECT_FALSE(unarchiver.decodeColor(QStringLiteral("none")).isValid());
}

TEST(KQArchivedFont, mapsPostScriptNamesToFamiliesWeightsAndSlants)
{
    struct Case
    {
        const char *name;
        const char *family;
        QFont::Weight weight;
        bool italic;
    };
    // Weight and slant come from the part after the hyphen, also when both are run together as in
    // BoldOblique. Family names written as one word are split at the capitals, and for
    // TimesNewRomanPS-BoldMT the PS and MT parts do not reach the family.
    const Case cases[] = {
        {"Helvetica", "Helvetica", QFont::Normal, false},
        {"Helvetica-Bold", "Helvetica", QFont::Bold, false},
        {"Helvetica-BoldOblique", "Helvetica", QFont::Bold, true},
        {"HelveticaNeue-UltraLightItalic", "Helvetica Neue", QFont::ExtraLight, true},
        {"TimesNewRomanPS-BoldMT", "Times New Roman", QFont::Bold, false},
        {"Avenir-Heavy", "Avenir", QFont::ExtraBold, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = KQArchivedFont::fontFromPostScriptName(QString::fromLatin1(c.name), 24);
        // An installed family may be spelled differently than the split name.
        EXPECT_EQ(font.family().remove(' ').toLower(), QString::fromLatin1(c.family).remove(' ').toLower());
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(font.pointSizeF(), 24);
        // Turning the font into a name and back has to give an equal font, so the two mappings
        // must be changed together.
        EXPECT_EQ(KQArchivedFont::fontFromPostScriptName(KQArchivedFont::postScriptName(font), 24), font);
    }
    // A size of 0 is replaced by 12 points.
    EXPECT_EQ(KQArchivedFont::fontFromPostScriptName(QStringLiteral("Helvetica"), 0).pointSizeF(), 12);
}

TEST(KQArchivedText, undoesTheSwappedCentreAndRightOnlyWhenTheParagraphStyleDisagrees)
{
    struct Case
    {
        std::optional<Qt::Alignment> style;
        qint64 textAlignment, expected;
    };
    // With 1 for right and 2 for centre, a stored 1 beside a centred paragraph becomes 2, and a
    // stored 2 beside a right-aligned one becomes 1. When both agree, or the paragraph is
    // left-aligned, justified or has no alignment, the stored number is kept.
    const Case cases[] = {
        {Qt::AlignHCenter, 1, 2},
        {Qt::AlignRight | Qt::AlignAbsolute, 2, 1},
        {Qt::AlignHCenter, 2, 2},
        {Qt::AlignLeft | Qt::AlignAbsolute, 1, 1},
        {Qt::AlignJustify, 2, 2},
        {std::nullopt, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textAlignment);
        const KQAttributedText storage {QStringLiteral("x"), {{0, 1, {.alignment = c.style}}}};
        EXPECT_EQ(KQArchivedText::textAlignmentFromArchive(c.textAlignment, storage), c.expected);
    }
    // Storage without any runs offers no paragraph style to compare with, so the number passes
    // through unchanged.
    EXPECT_EQ(KQArchivedText::textAlignmentFromArchive(1, {}), 1);
    // Each number from 0 to 4 has to survive the way to a Qt alignment and back, so no two of them
    // may map to the same alignment.
    for (int number = 0; number <= 4; ++number)
        EXPECT_EQ(KQArchivedText::archiveAlignment(KQArchivedText::alignmentFromArchive(number)), number);
}
