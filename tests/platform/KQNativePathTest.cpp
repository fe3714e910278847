/*
 * Checks that paths survive the trip from bytes into a QString and back, UTF-8 or not. A byte that
 * does not decode is held as one lone low surrogate, 0xDC00 plus the byte, so 0xE9 becomes 0xDCE9.
 * The form for display puts U+FFFD in its place and so cannot be turned back into the original
 * bytes.
 */
#include "platform/KQNativePath.h"

#include <gtest/gtest.h>

TEST(KQNativePath, keepsEveryByteStringThroughAQString)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool isUtf8;
    };
    // Some literals are split before "b" because a hex escape takes in every hex digit that
    // follows. The last row is the UTF-8 pattern of U+DCFF, the unit that holds a kept byte 0xFF:
    // decoded as that, three bytes would come back as one.
    const Case cases[] = {
        {"ASCII", "/photos/a.jpg", true},
        {"two-, three- and four-byte UTF-8", "/caf\xc3\xa9/\xe2\x82\xac \xf0\x9f\x93\xb7.jpg", true},
        {"a stray byte", "/photos/\xff.jpg", false},
        {"Latin-1", "/caf\xe9.jpg", false},
        {"a sequence cut by the end", "/a\xc3", false},
        {"a sequence cut by ASCII", "/a\xe2\x82.jpg", false},
        {"an overlong slash",
            "/a\xc0\xaf"
            "b",
            false},
        {"an encoded surrogate",
            "/a\xed\xa0\x80"
            "b",
            false},
        {"past U+10FFFF",
            "/a\xf4\x90\x80\x80"
            "b",
            false},
        {"bytes that look like a kept byte's UTF-8", "/a\xed\xb3\xbf", false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.what);
        const QString path = KQNativePath::fromBytes(row.bytes);
        EXPECT_EQ(KQNativePath::toBytes(path), row.bytes);
        EXPECT_EQ(KQNativePath::hasKeptBytes(path), !row.isUtf8);
        if (row.isUtf8) {
            EXPECT_EQ(path, QString::fromUtf8(row.bytes));
        }
        // Shown, every kept byte is one replacement character and the rest
        // is as it was.
        const QString shown = KQNativePath::shown(path);
        EXPECT_FALSE(KQNativePath::hasKeptBytes(shown));
        EXPECT_EQ(shown.size(), path.size());
        EXPECT_EQ(KQNativePath::toBytes(shown), shown.toUtf8());
    }
    EXPECT_EQ(KQNativePath::shown(KQNativePath::fromBytes("/caf\xe9.jpg")), QStringLiteral("/caf\uFFFD.jpg"));
    EXPECT_EQ(KQNativePath::shown(KQNativePath::fromBytes("\xff\xfe")), QStringLiteral("\uFFFD\uFFFD"));
}

TEST(KQNativePath, readsTheArgumentsAfterTheProgramName)
{
    const char *argv[] = {"ovelin-batch", "--out", "/tmp/caf\xe9", nullptr};
    EXPECT_EQ(KQNativePath::fromArguments(3, argv),
        (QStringList {"--out", QStringLiteral("/tmp/caf") + QChar(char16_t(0xDCE9))}));
}
