/*
 * Checks the reading side with archives that the C++ writer did not produce: files written by a
 * Python script, and damaged or extreme ones assembled slot by slot with ArchiveBuilder. Hand-made
 * archives are first turned into binary bytes, so they pass through the same parser as a file. The
 * tests separate two outcomes: a broken envelope makes the whole unarchiver invalid, while a bad
 * value inside a sound envelope falls back to its default and leaves its neighbours readable.
 * Cycles, deep nesting and heavy sharing have to end in a bounded result.
 */
#include "profiles/archive/KQKeyedUnarchiver.h"

#include "profiles/archive/KQArchivedText.h"
#include "tests/profiles/archive/ArchiveTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <QFile>
#include <QFontDatabase>

#include <functional>
#include <gtest/gtest.h>

namespace {

void expectColor(const QColor &color, double r, double g, double b, double a = 1)
{
    ASSERT_TRUE(color.isValid());
    EXPECT_NEAR(color.redF(), r, 1e-4);
    EXPECT_NEAR(color.greenF(), g, 1e-4);
    EXPECT_NEAR(color.blueF(), b, 1e-4);
    EXPECT_NEAR(color.alphaF(), a, 1e-4);
}

void expectFont(const std::optional<QFont> &font, const QString &family, QFont::Weight weight, double size)
{
    // Stops here if there is no font, because the lines below dereference the optional.
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), family);
    EXPECT_EQ(font->weight(), weight);
    EXPECT_EQ(font->pointSizeF(), size);
}

// A file that cannot be opened marks the test as failed and gives empty bytes, which the caller
// then sees as an invalid archive.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Failure to write is reported here, so a test does not mistake a badly built property list for a
// result of the unarchiver.
QByteArray binary(const QVariant &archive)
{
    QString error;
    const std::optional<QByteArray> bytes = KQPropertyList::writeBinary(archive, &error);
    EXPECT_TRUE(bytes) << error.toStdString();
    return bytes.value_or(QByteArray());
}

} // namespace

TEST(KQKeyedUnarchiver, readsArchivesInThePlatformFormsInBinaryAndXml)
{
    TemporaryFolder folder;
    runArchiveScript({"write", folder.path()});
    // The script writes the same content in both encodings, so a single set of expectations has to
    // hold for each file.
    for (const char *name : {"foreign.bplist", "foreign.xml"}) {
        SCOPED_TRACE(name);
        KQKeyedUnarchiver unarchiver(readFile(folder.filePath(name)), testClasses());
        ASSERT_TRUE(unarchiver.isValid()) << unarchiver.errorString().toStdString();

        std::vector<std::unique_ptr<TestOverlay>> overlays;
        QVariantList colors;
        QVariantMap values;
        // While the callback runs, keys refer to the entries of the root dictionary and not to the
        // top level. The results are collected in variables outside it, so they can be checked
        // after root has been left.
        ASSERT_TRUE(unarchiver.decodeObject("root", "NSDictionary", [&](KQKeyedUnarchiver &root) {
            overlays = root.decodeObjectList<TestOverlay>("overlays");
            colors = root.decodeValue("colors").toList();
            for (const char *key : {"keyedFallback", "listFallback", "data", "date", "rectValue", "unknown"})
                values.insert(key, root.decodeValue(key));
        }));

        ASSERT_EQ(overlays.size(), 1u);
        const TestOverlay &text = *overlays.front();
        EXPECT_EQ(text.frame, QRectF(0.5, 100, 150, 60));
        EXPECT_EQ(text.scriptOrigin, QPointF(-0.05, 3));
        EXPECT_EQ(text.textSizeOfScript, QSizeF(40, 20.5));
        EXPECT_EQ(text.angle, 0.25f);
        EXPECT_EQ(text.wmAlignment, 4);
        EXPECT_TRUE(text.isStrokeEnable);
        EXPECT_EQ(text.strokeColor, -1);
        EXPECT_EQ(text.imagePath, QStringLiteral("/tmp/ünï.png"));
        // A null shadow and an empty group are normal content and give an empty pointer and an
        // empty list.
        EXPECT_FALSE(text.shadow);
        EXPECT_TRUE(text.members.empty());

        // The size is checked first because the lines below index the list directly. The order
        // matters too: the token has to stay between the two strings.
        ASSERT_EQ(text.textArray.size(), 3u);
        EXPECT_EQ(std::get<QString>(text.textArray[0]), "Photo ");
        EXPECT_EQ(std::get<1>(text.textArray[1])->name, "Counter");
        EXPECT_EQ(std::get<1>(text.textArray[1])->usingLocal, 1);
        EXPECT_EQ(std::get<QString>(text.textArray[2]), "-");

        // Run lengths count UTF-16 units: the emoji takes two.
        EXPECT_EQ(text.textStorage.text, QStringLiteral("Grüße 😀"));
        ASSERT_EQ(text.textStorage.runs.size(), 2);
        const KQTextRun &first = text.textStorage.runs[0];
        const KQTextRun &second = text.textStorage.runs[1];
        // "Grüße " is six units long, so the second run starts at 6 and its two units cover the
        // emoji, ending at 8.
        EXPECT_EQ(std::pair(first.start, first.length), std::pair(qsizetype(0), qsizetype(6)));
        EXPECT_EQ(std::pair(second.start, second.length), std::pair(qsizetype(6), qsizetype(2)));
        expectFont(first.attributes.font, "Helvetica", QFont::Bold, 36);
        expectColor(first.attributes.foregroundColor, 1, 0.5, 0);
        EXPECT_EQ(first.attributes.alignment, Qt::AlignHCenter);
        EXPECT_EQ(first.attributes.underlineStyle, 9);
        // The expected family is looked up and not spelled out, since the system font differs
        // between machines.
        expectFont(second.attributes.font, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(),
            QFont::Normal, 13);
        EXPECT_EQ(second.attributes.strokeWidth, -3.0);
        expectColor(second.attributes.strokeColor, 0.1, 0.2, 0.3);
        // Without a stored alignment the optional stays empty, which is different from an explicit
        // left alignment.
        EXPECT_FALSE(second.attributes.alignment);

        expectFont(text.fontDic.font, "Helvetica", QFont::Bold, 36);
        expectColor(text.fontDic.foregroundColor, 7 / 255.0, 54 / 255.0, 66 / 255.0);
        // Stricter than the check above: the decimal text has to round to exactly the colour that
        // the 8-bit values 7, 54 and 66 give.
        EXPECT_EQ(text.fontDic.foregroundColor, QColor(7, 54, 66));
        EXPECT_EQ(text.fontDic.strikethroughStyle, 1);
        expectColor(text.fontDic.strikethroughColor, 1, 0, 0, 0.5);
        // Attributes missing from the dictionary stay unset and do not turn into 0.
        EXPECT_FALSE(text.fontDic.strokeWidth);

        // In the order the script lists them.
        const double expected[][4] = {
            {1, 0.5, 0, 0.25},
            {0, 1, 0, 1},
            {0.5, 0.5, 0.5, 1},
            {1, 1, 1, 0.5},
            {0, 0.5, 0.5, 1},
            {1, 0, 1, 1},
            {0.25, 0.25, 0.25, 1},
            {1, 0, 0, 1},
            {0, 0, 0, 1},
            {0.75, 0.75, 0.75, 1},
            {0, 0, 0, 1},
            {0, 0, 1, 1},
        };
        // Each row holds red, green, blue and alpha for the colour at the same position. A reader
        // that dropped an unreadable colour would shift the rest, so the count has to match first.
        ASSERT_EQ(colors.size(), qsizetype(std::size(expected)));
        for (qsizetype i = 0; i < colors.size(); ++i) {
            SCOPED_TRACE(i);
            expectColor(
                colors[i].value<QColor>(), expected[i][0], expected[i][1], expected[i][2], expected[i][3]);
        }

        EXPECT_EQ(values["keyedFallback"], QVariant(QVariantMap {{"one", qint64(1)}, {"two", 2.5}}));
        EXPECT_EQ(values["listFallback"], QVariant(QVariantList {"a", true}));
        // The explicit length keeps all three bytes; the first is zero and would otherwise end the
        // string.
        EXPECT_EQ(values["data"], QVariant(QByteArray("\0\x01\xff", 3)));
        // Archived dates count seconds from the start of 2001 in UTC. One day and half a second,
        // 86400.5, gives this time with 500 milliseconds.
        EXPECT_EQ(values["date"].toDateTime(), QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), Qt::UTC));
        EXPECT_EQ(values["rectValue"], QVariant(QRectF(1, 2, 3, 4)));
        // A value the reader does not know comes back invalid without setting an error, as the
        // check on the next line requires.
        EXPECT_FALSE(values["unknown"].isValid());
        EXPECT_TRUE(unarchiver.errorString().isEmpty());
    }
}

TEST(KQKeyedUnarchiver, findsTheOnlyTopEntryWhenItIsNotNamedRoot)
{
    ArchiveBuilder a;
    // Starts from an ordinary envelope with a null root, then replaces the parts that matter to
    // this test.
    QVariantMap archive = a.archive(ArchiveBuilder::uid(0)).toMap();
    archive["$top"] = QVariantMap {{"$0", a.add("alone")}};
    // The string was added after archive() had copied the slots, so the list has to be stored
    // again. Otherwise the reference to slot 1 would point past the end.
    archive["$objects"] = a.objects;
    KQKeyedUnarchiver unarchiver(binary(archive));
    // The key asked for is "root" although the entry is called "$0"; being the only entry, it is
    // used instead.
    EXPECT_EQ(unarchiver.decodeString("root"), "alone");
}

TEST(KQKeyedUnarchiver, failsCleanlyOrFallsBackToDefaultsOnHostileArchives)
{
    // Each case builds one archive and checks what the unarchiver makes of it. The two steps are
    // kept apart so that the loop at the end can do the encoding in between.
    struct Case
    {
        const char *name;
        std::function<QVariant(ArchiveBuilder &)> build;
        std::function<void(KQKeyedUnarchiver &)> check;
    };
    // Expectations for a broken envelope: an error text is present, and later decode calls are
    // still allowed and return null or 0.
    const auto invalid = [](KQKeyedUnarchiver &u) {
        EXPECT_FALSE(u.isValid());
        EXPECT_FALSE(u.errorString().isEmpty());
        EXPECT_FALSE(u.decodeObject("root"));
        EXPECT_EQ(u.decodeInt("root"), 0);
    };
    // For archives with a sound envelope. It returns the decoded root, which may be null, so
    // callers have to check it before use.
    const auto overlay = [](KQKeyedUnarchiver &u) {
        EXPECT_TRUE(u.isValid());
        return u.decodeObject<TestOverlay>("root");
    };
    // Only KQOverlay is registered, so each object built with this chain also tests the lookup
    // past its first class name.
    const QStringList text {"KQText", "KQOverlay"};
    const Case cases[] = {
        {"not a dictionary",
            [](ArchiveBuilder &) {
                return QVariantList {1, 2};
            },
            invalid},
        {"no objects",
            [](ArchiveBuilder &a) {
                QVariantMap m = a.archive(ArchiveBuilder::uid(0)).toMap();
                m.remove("$objects");
                return m;
            },
            invalid},
        {"objects not starting with $null",
            [](ArchiveBuilder &a) {
                // Changed before archive() is called, because that call copies the list.
                a.objects[0] = "null";
                return a.archive(ArchiveBuilder::uid(0));
            },
            invalid},
        {"no version",
            [](ArchiveBuilder &a) {
                QVariantMap m = a.archive(ArchiveBuilder::uid(0)).toMap();
                // The entry is present but holds text in place of an integer, and that is refused
                // as well.
                m["$version"] = "100000";
                return m;
            },
            invalid},
        {"root out of range", [](ArchiveBuilder &a) { return a.archive(ArchiveBuilder::uid(9999)); },
            [&](KQKeyedUnarchiver &u) { EXPECT_FALSE(overlay(u)); }},
        {"dangling references everywhere",
            [&](ArchiveBuilder &a) {
                // No case here fills 9999 slots, so this reference has no target. It is put under
                // eight keys to show that each field falls back on its own while the overlay
                // itself is still created.
                const QVariant d = ArchiveBuilder::uid(9999);
                return a.archive(
                    a.obj({{"frame", d}, {"textStorage", d}, {"fontDic", d}, {"textArray", d},
                              {"overlaysOfGroup", d}, {"shadow", d}, {"imagePath", d}, {"angle", d}},
                        text));
            },
            [&](KQKeyedUnarchiver &u) {
                const auto o = overlay(u);
                ASSERT_TRUE(o);
                EXPECT_EQ(o->frame, QRectF());
                EXPECT_EQ(o->angle, 0);
                EXPECT_TRUE(o->textStorage.text.isEmpty() && o->textArray.empty() && o->members.empty()
                    && !o->shadow);
            }},
        {"class reference dangling",
            [](ArchiveBuilder &a) {
                // The envelope is sound, so the unarchiver stays valid; only this object, whose
                // class cannot be found, comes back as null.
                return a.archive(a.add(QVariantMap {{"$class", ArchiveBuilder::uid(9999)}}));
            },
            [&](KQKeyedUnarchiver &u) { EXPECT_FALSE(overlay(u)); }},
        {"class chain only in $classname",
            [](ArchiveBuilder &a) {
                // Written without cls(), which would add a proper class list. With an unusable
                // $classes, the single name in $classname has to be enough to find the class.
                const QVariant description
                    = a.add(QVariantMap {{"$classname", "KQOverlay"}, {"$classes", "not a list"}});
                return a.archive(a.add(QVariantMap {{"$class", description}, {"wmAlignment", 3}}));
            },
            [&](KQKeyedUnarchiver &u) {
                const auto o = overlay(u);
                ASSERT_TRUE(o);
                EXPECT_EQ(o->wmAlignment, 3);
            }},
        {"cycles",
            [&](ArchiveBuilder &a) {
                // Slots are reserved first, as a value can contain its own reference only if the
                // number exists beforehand. The overlay, the list, the colour, the dictionary and
                // the string each end up containing themselves.
                const QVariant self = a.reserve();
                const QVariant list = a.reserve();
                a.put(list,
                    a.members({{"NS.objects", QVariantList {self, list}}}, {"NSMutableArray", "NSArray"}));
                const QVariant colour = a.reserve();
                a.put(colour, a.members({{"NSColorSpace", 6}, {"NSColor", colour}}, {"NSColor"}));
                const QVariant dictionary = a.reserve();
                // The first pair uses the dictionary as its own key and value, and the second is a
                // usable key with the cyclic colour. The expected result keeps the second pair, so
                // one bad pair must not discard the rest.
                a.put(dictionary,
                    a.members({{"NS.keys", QVariantList {dictionary, a.add("NSColor")}},
                                  {"NS.objects", QVariantList {dictionary, colour}}},
                        {"NSDictionary"}));
                const QVariant string = a.reserve();
                a.put(string, a.members({{"NS.string", string}}, {"NSMutableString", "NSString"}));
                const QVariant storage
                    = a.obj({{"NSString", string}, {"NSAttributes", dictionary}, {"NSDelegate", self}},
                        {"NSTextStorage", "NSAttributedString"});
                a.put(self,
                    a.members({{"shadow", self}, {"overlaysOfGroup", list}, {"textArray", list},
                                  {"fontDic", dictionary}, {"textStorage", storage}, {"imagePath", string}},
                        text));
                return a.archive(self);
            },
            [&](KQKeyedUnarchiver &u) {
                const auto o = overlay(u);
                ASSERT_TRUE(o);
                // A reference to an object that is still being read gives nothing, so the outer
                // overlay survives without a shadow.
                EXPECT_FALSE(o->shadow);
                EXPECT_TRUE(o->members.empty() && o->textArray.empty() && o->imagePath.isEmpty());
                // The colour that refers to itself ends as valid opaque black, not as an invalid
                // colour.
                expectColor(o->fontDic.foregroundColor, 0, 0, 0);
                ASSERT_EQ(o->textStorage.runs.size(), 1);
                expectColor(o->textStorage.runs[0].attributes.foregroundColor, 0, 0, 0);
                // Asking for the same root as a plain value has to end too, and gives null.
                EXPECT_TRUE(u.decodeValue("root").isNull());
            }},
        {"wrong types",
            [&](ArchiveBuilder &a) {
                // Since this is the first object in a fresh builder, its class description lands
                // in slot 1. The uid(1) used for the group below therefore points to a class
                // description, not to an overlay. The shadow gets one as well.
                const QVariant colour = a.obj({{"NSColorSpace", "one"}, {"NSRGB", 5}}, {"NSColor"});
                const QVariant description = a.cls({"KQOverlay"});
                return a.archive(a.obj(
                    {{"frame", 5}, {"scriptOrigin", a.add(QByteArray("{1, 2}"))}, {"angle", a.add("0.5")},
                        {"wmAlignment", -3.9}, {"isStrokeEnable", 2}, {"strokeColor", true},
                        {"imagePath", colour}, {"textStorage", a.add("text")},
                        {"fontDic", a.obj({{"NS.objects", QVariantList {colour}}}, {"NSArray"})},
                        {"textArray", a.obj({{"NS.keys", 1}, {"NS.objects", "x"}}, {"NSDictionary"})},
                        {"overlaysOfGroup", QVariantList {ArchiveBuilder::uid(1)}}, {"shadow", description}},
                    text));
            },
            [&](KQKeyedUnarchiver &u) {
                const auto o = overlay(u);
                ASSERT_TRUE(o);
                EXPECT_EQ(o->frame, QRectF());
                EXPECT_EQ(o->scriptOrigin, QPointF());
                EXPECT_EQ(o->angle, 0);
                // Numbers are converted leniently: -3.9 loses its fraction towards zero and gives
                // -3, 2 counts as true, and true becomes 1. Text is not converted, so the angle
                // given as "0.5" stays 0.
                EXPECT_EQ(o->wmAlignment, -3);
                EXPECT_TRUE(o->isStrokeEnable);
                EXPECT_EQ(o->strokeColor, 1);
                EXPECT_TRUE(o->imagePath.isEmpty());
                EXPECT_EQ(o->textStorage, KQAttributedText());
                EXPECT_EQ(o->fontDic, KQTextAttributes());
                EXPECT_TRUE(o->textArray.empty() && o->members.empty() && !o->shadow);
                // The root is an overlay, so asking for it as a font or a colour gives an empty
                // result.
                EXPECT_FALSE(u.decodeFont("root"));
                EXPECT_FALSE(u.decodeColor("root").isValid());
            }},
        {"runs past the text, unknown indexes and a cut-off length",
            [&](ArchiveBuilder &a) {
                const QVariant attributes = a.obj({{"NS.keys", QVariantList {a.add("NSUnderline")}},
                                                      {"NS.objects", QVariantList {a.add(1)}}},
                    {"NSDictionary"});
                const QVariant runs = a.obj({{"NS.objects", QVariantList {attributes}}}, {"NSArray"});
                // Adjacent literals join into one hex string; the line breaks only make it easier
                // to read.
                const QByteArray info = QByteArray::fromHex("0200"
                                                            "0207"
                                                            "ffffffffffffffffffff01"
                                                            "00"
                                                            "80");
                return a.archive(a.obj({{"textStorage",
                                           a.obj({{"NSString", a.add("abcd")}, {"NSAttributes", runs},
                                                     {"NSAttributeInfo", a.add(info)}},
                                               {"NSAttributedString"})}},
                    text));
            },
            [&](KQKeyedUnarchiver &u) {
                const auto o = overlay(u);
                ASSERT_TRUE(o);
                const KQTextAttributes underlined {.underlineStyle = 1};
                // The text "abcd" has four units. The first run covers 0 and 1 with the known
                // attributes, and the second covers 2 and 3 with default ones. The rest of the
                // data adds no run, so the runs end exactly where the text does.
                EXPECT_EQ(o->textStorage.runs, QList<KQTextRun>({{0, 2, underlined}, {2, 2, {}}}));
            }},
        {"nesting deeper than the limit",
            [&](ArchiveBuilder &a) {
                QVariant inner;
                // Built from the inside out, as each overlay needs the reference of its shadow. In
                // the first round inner is still unset, so the innermost shadow is the null slot.
                for (int i = 0; i < 1000; ++i)
                    inner = a.obj({{"shadow", inner.isValid() ? inner : ArchiveBuilder::uid(0)}}, text);
                return a.archive(inner);
            },
            [&](KQKeyedUnarchiver &u) {
                auto o = overlay(u);
                int depth = 0;
                for (const TestOverlay *at = o.get(); at; at = at->shadow.get())
                    ++depth;
                // Deep nesting is cut off and not refused as a whole. The lower bound guards
                // against a limit that would hurt ordinary archives, and the upper one shows that
                // the 1000 levels were not all followed.
                EXPECT_GT(depth, 50);
                EXPECT_LE(depth, KQKeyedUnarchiver::maxDepth);
            }},
        {"objects shared 2^60 times",
            [&](ArchiveBuilder &a) {
                QVariant inner = a.obj({}, text);
                for (int i = 0; i < 60; ++i) {
                    const QVariant list = a.obj({{"NS.objects", QVariantList {inner, inner}}}, {"NSArray"});
                    // Each level adds just two objects but lists the one below twice, so the paths
                    // double 60 times. The archive stays tiny, while a reader that followed each
                    // path would never finish. Remembering the objects on the current path does
                    // not help, as nothing here is a cycle.
                    inner = a.obj({{"overlaysOfGroup", list}, {"textArray", list}}, text);
                }
                return a.archive(inner);
            },
            [&](KQKeyedUnarchiver &u) {
                // Work is cut short but the root is still returned. The error text checked below
                // is what tells a caller that something was left out.
                EXPECT_TRUE(overlay(u));
                EXPECT_TRUE(u.decodeValue("root").isNull());
                EXPECT_FALSE(u.errorString().isEmpty());
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new builder for each case restarts the slot numbers, on which the case using uid(1)
        // depends.
        ArchiveBuilder builder;
        const QVariant archive = c.build(builder);
        KQKeyedUnarchiver unarchiver(binary(archive), testClasses());
        c.check(unarchiver);
    }
}

TEST(KQKeyedUnarchiver, refusesBytesThatAreNotAnArchive)
{
    // Three ways to fail: no bytes at all, a binary header with nothing usable behind it, and XML
    // that holds a bare string where an archive needs a dictionary.
    for (const QByteArray &bytes :
        {QByteArray(), QByteArray("bplist00 truncated"), QByteArray("<plist><string>x</string></plist>")}) {
        KQKeyedUnarchiver unarchiver(bytes);
        EXPECT_FALSE(unarchiver.isValid());
        // Only the start of the message is fixed, so the detail after it may differ for each
        // input.
        EXPECT_TRUE(unarchiver.errorString().startsWith("the archive is unreadable"))
            << unarchiver.errorString().toStdString();
        // Decoding after a failed open is allowed and gives the default value.
        EXPECT_TRUE(unarchiver.decodeString("root").isEmpty());
    }
}
