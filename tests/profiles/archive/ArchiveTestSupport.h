/*
 * Gives the archive tests two sample model types that write and read themselves through the coder
 * API, a registry that can create them, a runner for the Python helper and a builder for hand-made
 * archives. Tests either encode a TestOverlay tree and read it back with testClasses(), or fill
 * numbered slots through ArchiveBuilder. The builder's archive() copies the slots present at that
 * moment, so it has to come after they are filled. Values are matched by key name, so a key that
 * is read must be spelled exactly as it was written.
 */
#pragma once

#include "platform/KQPropertyList.h"
#include "profiles/archive/KQArchiveClassRegistry.h"
#include "profiles/archive/KQAttributedText.h"
#include "profiles/archive/KQCoding.h"
#include "profiles/archive/KQKeyedArchiver.h"
#include "profiles/archive/KQKeyedUnarchiver.h"

#include <QProcess>
#include <QRectF>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <memory>
#include <variant>
#include <vector>

// Stand-ins for the model classes: they use the coder API the way
// encodeWithCoder / initWithCoder of the real classes do.
struct TestToken : KQCoding
{
    QString name;
    qint64 usingLocal = 0;

    // Most derived class first. testClasses() registers only the second name, so reading depends
    // on the unarchiver moving on past KQNumberToken to KQToken.
    QStringList archiveClasses() const override
    {
        return {QStringLiteral("KQNumberToken"), QStringLiteral("KQToken")};
    }
    void encodeWithCoder(KQKeyedArchiver &coder) const override
    {
        coder.encodeString(QStringLiteral("codingName"), name);
        // The same name goes out under two keys, but only codingName is read back.
        coder.encodeString(QStringLiteral("CodingShowName"), name);
        coder.encodeMenuPlaceholder(QStringLiteral("CodingMenu"));
        coder.encodeInt(QStringLiteral("CodingTokenUsingLocal"), usingLocal);
    }
    void initWithCoder(KQKeyedUnarchiver &coder)
    {
        name = coder.decodeString(QStringLiteral("codingName"));
        usingLocal = coder.decodeInt32(QStringLiteral("CodingTokenUsingLocal"));
    }
};

// A recursive sample: members and shadow are overlays owned by this one, while tokens are shared
// so that one token can stand at several places in textArray.
struct TestOverlay : KQCoding
{
    QRectF frame;
    QPointF scriptOrigin;
    QSizeF textSizeOfScript;
    float angle = 0;
    qint64 wmAlignment = 0;
    bool isStrokeEnable = false;
    qint64 strokeColor = 0;
    QString imagePath;
    KQAttributedText textStorage;
    KQTextAttributes fontDic;
    std::vector<std::variant<QString, std::shared_ptr<TestToken>>> textArray;
    std::vector<std::unique_ptr<TestOverlay>> members;
    std::unique_ptr<TestOverlay> shadow;

    QStringList archiveClasses() const override
    {
        return {QStringLiteral("KQText"), QStringLiteral("KQOverlay")};
    }
    void encodeWithCoder(KQKeyedArchiver &coder) const override
    {
        coder.encodeRect(QStringLiteral("frame"), frame);
        coder.encodePoint(QStringLiteral("scriptOrigin"), scriptOrigin);
        coder.encodeSize(QStringLiteral("textSizeOfScript"), textSizeOfScript);
        coder.encodeFloat(QStringLiteral("angle"), angle);
        coder.encodeInt(QStringLiteral("wmAlignment"), wmAlignment);
        coder.encodeBool(QStringLiteral("isStrokeEnable"), isStrokeEnable);
        coder.encodeInt(QStringLiteral("strokeColor"), strokeColor);
        coder.encodeString(QStringLiteral("imagePath"), imagePath);
        // Passing this lets the archived text storage refer back to its overlay as NSDelegate,
        // which makes a cycle in the written archive.
        coder.encodeAttributedText(QStringLiteral("textStorage"), textStorage, this);
        coder.encodeTextAttributes(QStringLiteral("fontDic"), fontDic);
        QVariantList items;
        for (const auto &item : textArray) {
            // The else branch relies on the variant having exactly two alternatives: what is not a
            // QString is a token. The raw pointer leaves ownership with textArray.
            if (const auto *text = std::get_if<QString>(&item))
                items.append(*text);
            else
                items.append(KQKeyedArchiver::objectValue(std::get<1>(item).get()));
        }
        coder.encodeList(QStringLiteral("textArray"), items);
        coder.encodeObjectList(QStringLiteral("overlaysOfGroup"), members);
        // Without a shadow this passes null, which an independent reader sees as a null entry
        // under the key.
        coder.encodeObject(QStringLiteral("shadow"), shadow.get());
    }
    void initWithCoder(KQKeyedUnarchiver &coder)
    {
        frame = coder.decodeRect(QStringLiteral("frame"));
        scriptOrigin = coder.decodePoint(QStringLiteral("scriptOrigin"));
        textSizeOfScript = coder.decodeSize(QStringLiteral("textSizeOfScript"));
        angle = coder.decodeFloat(QStringLiteral("angle"));
        wmAlignment = coder.decodeInt(QStringLiteral("wmAlignment"));
        isStrokeEnable = coder.decodeBool(QStringLiteral("isStrokeEnable"));
        strokeColor = coder.decodeInt(QStringLiteral("strokeColor"));
        imagePath = coder.decodeString(QStringLiteral("imagePath"));
        textStorage = coder.decodeAttributedText(QStringLiteral("textStorage"));
        fontDic = coder.decodeTextAttributes(QStringLiteral("fontDic"));
        for (KQArchivedItem &item : coder.decodeList(QStringLiteral("textArray"))) {
            // The cast comes before the release, so an object of another type stays owned by the
            // item and is destroyed with it. An item that is neither a token nor a string is
            // dropped.
            if (auto *token = dynamic_cast<TestToken *>(item.object.get())) {
                item.object.release();
                // Each item gets its own shared_ptr, so a token listed twice in the archive comes
                // back as two equal objects, not one shared object.
                textArray.emplace_back(std::shared_ptr<TestToken>(token));
            } else if (item.value.metaType().id() == QMetaType::QString) {
                textArray.emplace_back(item.value.toString());
            }
        }
        members = coder.decodeObjectList<TestOverlay>(QStringLiteral("overlaysOfGroup"));
        shadow = coder.decodeObject<TestOverlay>(QStringLiteral("shadow"));
    }
};

// Registers the base names alone. Objects archived as KQText or KQNumberToken are still created,
// through the later entry in their class chain.
inline KQArchiveClassRegistry testClasses()
{
    KQArchiveClassRegistry classes;
    classes.registerClass<TestOverlay>(QStringLiteral("KQOverlay"));
    classes.registerClass<TestToken>(QStringLiteral("KQToken"));
    return classes;
}

// Runs tests/data/profiles/make_archives.py with arguments; its standard output.
inline QByteArray runArchiveScript(const QStringList &arguments)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a QByteArray.
    EXPECT_FALSE(python.isEmpty()) << "python3 is needed (scripts/install-deps installs it)";
    QProcess process;
    process.start(
        python, QStringList {QStringLiteral(OVELIN_TEST_DATA_DIR "/profiles/make_archives.py")} + arguments);
    // Waits up to one minute. Standard error goes only into the failure message, so the returned
    // bytes hold nothing but standard output.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// Builds archive property lists by hand, as hostile or foreign files hold them.
struct ArchiveBuilder
{
    // Slot 0 is the null object, so uid(0) works as a null reference and the first added value
    // gets uid(1).
    QVariantList objects {QStringLiteral("$null")};
    QVariantMap classSlots;

    static QVariant uid(quint64 index) { return QVariant::fromValue(KQPlistUID {index}); }
    QVariant add(const QVariant &value)
    {
        objects.append(value);
        return uid(quint64(objects.size() - 1));
    }
    // Takes a slot before its value is known, so that other values, or the value itself, can refer
    // to it. Fill it with put() before calling archive().
    QVariant reserve() { return add(QVariant()); }
    void put(const QVariant &ref, const QVariant &value)
    {
        objects[qsizetype(ref.value<KQPlistUID>().index)] = value;
    }
    // Adds a class description once and reuses it. Only the first name is the key: a later chain
    // with the same first name gets the earlier description, even if the rest differs. The chain
    // must not be empty.
    QVariant cls(const QStringList &chain)
    {
        if (!classSlots.contains(chain.first()))
            classSlots.insert(chain.first(),
                add(QVariantMap {{"$classname", chain.first()},
                    {"$classes", QVariant(chain + QStringList {"NSObject"})}}));
        return classSlots.value(chain.first());
    }
    QVariantMap members(QVariantMap members, const QStringList &chain)
    {
        members.insert(QStringLiteral("$class"), cls(chain));
        return members;
    }
    // The class description is added before the object. In a fresh builder the first obj() call
    // therefore puts the class in slot 1 and the object in slot 2.
    QVariant obj(const QVariantMap &m, const QStringList &chain) { return add(members(m, chain)); }
    // Slots added after this call are missing from the result, as the list is copied here. In
    // archive(obj(...)) the argument is evaluated first, so its slots are included.
    QVariant archive(const QVariant &root) const
    {
        return QVariantMap {{"$archiver", "NSKeyedArchiver"}, {"$version", qint64(100000)},
            {"$top", QVariantMap {{"root", root}}}, {"$objects", objects}};
    }
};
