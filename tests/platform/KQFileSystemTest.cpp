#include "platform/KQFileIdentity.h"
#include "platform/KQFileSystem.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Move = KQFileSystem::Move;

// A folder with a file "a" ("A"), a folder "folder" holding "inside", a
// dangling link "dangling" and an empty folder "empty".
struct Tree
{
    Tree()
    {
        TestFiles::write(folder.filePath("a"), "A");
        QDir(folder.path()).mkpath("folder");
        TestFiles::write(folder.filePath("folder/inside"), "inside");
        QFile::link(folder.filePath("nowhere"), folder.filePath("dangling"));
        QDir(folder.path()).mkpath("empty");
    }
    QString operator()(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }

    TemporaryFolder folder;
};

} // namespace

TEST(KQFileSystem, moveWithoutReplacingRefusesEveryExistingName)
{
    struct Case
    {
        const char *from;
        const char *to;
    };
    constexpr Case cases[] = {
        {"a", "folder"}, {"a", "dangling"}, {"a", "empty"}, {"folder", "a"}, {"folder", "empty"}, {"empty", "dangling"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(std::string(row.from) + " → " + row.to);
        const Tree tree;
        EXPECT_EQ(KQFileSystem::moveWithoutReplacing(tree(row.from), tree(row.to)), Move::Taken);
        EXPECT_EQ(TestFiles::contents(tree("a")), "A");
        EXPECT_EQ(TestFiles::contents(tree("folder/inside")), "inside");
        EXPECT_TRUE(QFileInfo(tree("dangling")).isSymLink());
        EXPECT_TRUE(QFileInfo(tree("empty")).isDir());
    }
}

TEST(KQFileSystem, moveWithoutReplacingMovesFilesAndFoldersToAFreeName)
{
    const Tree tree;
    EXPECT_EQ(KQFileSystem::moveWithoutReplacing(tree("a"), tree("b")), Move::Moved);
    EXPECT_EQ(KQFileSystem::moveWithoutReplacing(tree("folder"), tree("moved")), Move::Moved);
    EXPECT_EQ(TestFiles::contents(tree("b")), "A");
    EXPECT_EQ(TestFiles::contents(tree("moved/inside")), "inside");
    EXPECT_FALSE(KQFileSystem::isOccupied(tree("a")));
    EXPECT_FALSE(KQFileSystem::isOccupied(tree("folder")));

    QString error;
    EXPECT_EQ(KQFileSystem::moveWithoutReplacing(tree("missing"), tree("c"), &error), Move::Failed);
    EXPECT_EQ(error, "No such file or directory");
}

TEST(KQFileSystem, exchangeSwapsWhatIsAtTwoPaths)
{
    const Tree tree;
    ASSERT_TRUE(KQFileSystem::exchange(tree("a"), tree("folder")));
    EXPECT_EQ(TestFiles::contents(tree("folder")), "A");
    EXPECT_EQ(TestFiles::contents(tree("a/inside")), "inside");

    QString error;
    EXPECT_FALSE(KQFileSystem::exchange(tree("a"), tree("missing"), &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(TestFiles::contents(tree("a/inside")), "inside");
}

TEST(KQFileSystem, isOccupiedCountsADanglingLink)
{
    const Tree tree;
    EXPECT_TRUE(KQFileSystem::isOccupied(tree("dangling")));
    EXPECT_TRUE(KQFileSystem::isOccupied(tree("empty")));
    EXPECT_FALSE(KQFileSystem::isOccupied(tree("nowhere")));
}

TEST(KQFileSystem, writeFileAtomicallyReplacesAFileWholeAndLeavesNothingWhenItCannot)
{
    const Tree tree;
    QString error;
    EXPECT_TRUE(KQFileSystem::writeFileAtomically(tree("a"), "new", &error)) << error.toStdString();
    EXPECT_EQ(TestFiles::contents(tree("a")), "new");
    EXPECT_FALSE(KQFileSystem::writeFileAtomically(tree("folder"), "new", &error));
    EXPECT_EQ(TestFiles::contents(tree("folder/inside")), "inside");
    EXPECT_EQ(TestFiles::everything(tree.folder.path()),
              (QStringList{"a", "dangling", "empty", "folder"}));
}

TEST(KQFileIdentity, tellsTwoPathsToOneFileApartFromTwoFiles)
{
    const Tree tree;
    TestFiles::write(tree("copy"), "A");
    ASSERT_TRUE(QFile::link(tree("a"), tree("link")));
    ASSERT_EQ(::link(QFile::encodeName(tree("a")).constData(), QFile::encodeName(tree("hard")).constData()), 0);

    const std::optional<KQFileIdentity> a = KQFileIdentity::of(tree("a"));
    ASSERT_TRUE(a);
    for (const char *same : {"link", "hard", "folder/../a"})
        EXPECT_EQ(KQFileIdentity::of(tree(same)), a) << same;
    EXPECT_NE(KQFileIdentity::of(tree("copy")), a);
    EXPECT_FALSE(KQFileIdentity::of(tree("dangling")));
    EXPECT_FALSE(KQFileIdentity::of(tree("missing")));
}
