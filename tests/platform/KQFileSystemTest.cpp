/*
 * Runs the file operations on a real temporary folder and then reads the disk back, so that both
 * the reported result and what is left behind are checked. Tree supplies a small set of files,
 * folders and links, built anew for each test or row that needs it. The later tests use names that
 * are not valid UTF-8: pathOf and namesBelow convert between such bytes and the strings that
 * KQFileSystem takes, through KQNativePath. Failures come back as a result value, with the
 * system's own message in an optional error string.
 */
#include "platform/KQFileSystem.h"

#include "platform/KQFileIdentity.h"
#include "platform/KQNativePath.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Move = KQFileSystem::Move;

// A folder with a file "a" ("A"), a folder "folder" holding "inside", a
// dangling link "dangling" and an empty folder "empty".
struct Tree
{
    // The folder member is ready before this body runs, as members are initialised first.
    Tree()
    {
        TestFiles::write(folder.filePath("a"), "A");
        QDir(folder.path()).mkpath("folder");
        TestFiles::write(folder.filePath("folder/inside"), "inside");
        // Nothing creates "nowhere", which is what leaves the link dangling. The test of
        // isOccupied also counts on that name being free.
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
    // A plain rename would replace the target in two of these rows, "a" over "dangling" and
    // "folder" over "empty", and fail with differing errors in the others. Here each row must give
    // Taken.
    constexpr Case cases[] = {
        {"a", "folder"},
        {"a", "dangling"},
        {"a", "empty"},
        {"folder", "a"},
        {"folder", "empty"},
        {"empty", "dangling"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(std::string(row.from) + " → " + row.to);
        // Built inside the loop, so that a wrong move in one row cannot change what the next one
        // starts from.
        const Tree tree;
        EXPECT_EQ(KQFileSystem::moveWithoutReplacing(tree(row.from), tree(row.to)), Move::Taken);
        EXPECT_EQ(TestFiles::contents(tree("a")), "A");
        EXPECT_EQ(TestFiles::contents(tree("folder/inside")), "inside");
        // Asks for the link itself: exists() follows links and would say false here even with the
        // link in place.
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
    // A source that is missing gives Failed, not Taken, and the error is the system's text for
    // ENOENT. The calls above pass no error pointer.
    EXPECT_EQ(KQFileSystem::moveWithoutReplacing(tree("missing"), tree("c"), &error), Move::Failed);
    EXPECT_EQ(error, "No such file or directory");
}

TEST(KQFileSystem, exchangeSwapsWhatIsAtTwoPaths)
{
    const Tree tree;
    // A file and a folder trade names, so afterwards "a" is the folder and "inside" is found below
    // it.
    ASSERT_TRUE(KQFileSystem::exchange(tree("a"), tree("folder")));
    EXPECT_EQ(TestFiles::contents(tree("folder")), "A");
    EXPECT_EQ(TestFiles::contents(tree("a/inside")), "inside");

    QString error;
    // Both paths must exist. With one missing nothing moves, not even the one that is there.
    EXPECT_FALSE(KQFileSystem::exchange(tree("a"), tree("missing"), &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(TestFiles::contents(tree("a/inside")), "inside");
}

TEST(KQFileSystem, isOccupiedCountsADanglingLink)
{
    const Tree tree;
    EXPECT_TRUE(KQFileSystem::isOccupied(tree("dangling")));
    EXPECT_TRUE(KQFileSystem::isOccupied(tree("empty")));
    // The link counts as occupying its own name, not the name it points to.
    EXPECT_FALSE(KQFileSystem::isOccupied(tree("nowhere")));
}

TEST(KQFileSystem, writeFileAtomicallyReplacesAFileWholeAndLeavesNothingWhenItCannot)
{
    const Tree tree;
    QString error;
    EXPECT_TRUE(KQFileSystem::writeFileAtomically(tree("a"), "new", &error)) << error.toStdString();
    EXPECT_EQ(TestFiles::contents(tree("a")), "new");
    // A file cannot take the place of a folder, so the write fails at a point where a temporary
    // file may already exist.
    EXPECT_FALSE(KQFileSystem::writeFileAtomically(tree("folder"), "new", &error));
    EXPECT_EQ(TestFiles::contents(tree("folder/inside")), "inside");
    // Exactly the four names of a fresh Tree: a temporary file left by either write would show up
    // as a fifth.
    EXPECT_EQ(TestFiles::everything(tree.folder.path()), (QStringList {"a", "dangling", "empty", "folder"}));
}

TEST(KQFileIdentity, tellsTwoPathsToOneFileApartFromTwoFiles)
{
    const Tree tree;
    // Same contents as "a" but a file of its own, so an identity based on contents would fail
    // below.
    TestFiles::write(tree("copy"), "A");
    ASSERT_TRUE(QFile::link(tree("a"), tree("link")));
    ASSERT_EQ(
        ::link(QFile::encodeName(tree("a")).constData(), QFile::encodeName(tree("hard")).constData()), 0);

    const std::optional<KQFileIdentity> a = KQFileIdentity::of(tree("a"));
    ASSERT_TRUE(a);
    // The symbolic link is followed to its target, the hard link is a second name for the same
    // file, and the last path takes a detour through "folder".
    for (const char *same : {"link", "hard", "folder/../a"})
        EXPECT_EQ(KQFileIdentity::of(tree(same)), a) << same;
    EXPECT_NE(KQFileIdentity::of(tree("copy")), a);
    // With no file at the end of the path there is no identity, and the optional comes back empty.
    EXPECT_FALSE(KQFileIdentity::of(tree("dangling")));
    EXPECT_FALSE(KQFileIdentity::of(tree("missing")));
}

namespace {

// A path below folder whose name is given as bytes.
QString pathOf(const TemporaryFolder &folder, const QByteArray &name)
{
    // Joined as bytes and converted once as a whole, so a name such as "\xff.jpg" does not pass
    // through an ordinary text conversion that would lose the byte.
    return KQNativePath::fromBytes(KQNativePath::toBytes(folder.path()) + '/' + name);
}

// The names in entries below folder, as bytes, sorted.
QList<QByteArray> namesBelow(const TemporaryFolder &folder, const QStringList &entries)
{
    // The + 1 below also drops the slash: for the folder /tmp/x, mid(7) turns /tmp/x/sub/inner.jpg
    // into sub/inner.jpg.
    QList<QByteArray> names;
    for (const QString &entry : entries)
        names << KQNativePath::toBytes(entry).mid(KQNativePath::toBytes(folder.path()).size() + 1);
    // Makes the comparison independent of the order in which the entries were listed; the test
    // checks the part of that order that matters separately.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(KQFileSystem, folderEntriesListEveryNameWhateverItsBytes)
{
    TemporaryFolder folder;
    const QDir root(folder.path());
    // Created with the C calls, to put the raw byte 0xFF on disk. If open fails it returns -1 and
    // close(-1) fails too, so one assertion covers both.
    ASSERT_EQ(::close(::open(
                  KQNativePath::toBytes(pathOf(folder, "\xff.jpg")).constData(), O_CREAT | O_WRONLY, 0644)),
        0);
    TestFiles::write(folder.filePath(".hidden"), "");
    root.mkpath("sub");
    root.mkpath(".hiddensub");
    TestFiles::write(folder.filePath("sub/inner.jpg"), "");
    TestFiles::write(folder.filePath("sub/.hidden-inner"), "");
    TestFiles::write(folder.filePath(".hiddensub/deep.jpg"), "");
    // A link to a folder is listed but not entered: "linked/inner.jpg" is in none of the expected
    // lists.
    ASSERT_TRUE(QFile::link(folder.filePath("sub"), folder.filePath("linked")));

    using Depth = KQFolderListing::Depth;
    using Hidden = KQFolderListing::Hidden;
    struct Case
    {
        KQFolderListing listing;
        QList<QByteArray> names;
    };
    // Leaving out hidden names also leaves out what is below a hidden folder, so deep.jpg appears
    // only in the last row although its own name is not hidden.
    const Case cases[] = {
        {{.depth = Depth::TopLevel, .hidden = Hidden::Leave}, {"linked", "sub", "\xff.jpg"}},
        {{.depth = Depth::TopLevel, .hidden = Hidden::Include},
            {".hidden", ".hiddensub", "linked", "sub", "\xff.jpg"}},
        {{.depth = Depth::Subfolders, .hidden = Hidden::Leave},
            {"linked", "sub", "sub/inner.jpg", "\xff.jpg"}},
        {{.depth = Depth::Subfolders, .hidden = Hidden::Include},
            {".hidden", ".hiddensub", ".hiddensub/deep.jpg", "linked", "sub", "sub/.hidden-inner",
                "sub/inner.jpg", "\xff.jpg"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(int(row.listing.depth) * 2 + int(row.listing.hidden));
        const QStringList entries = KQFileSystem::folderEntries(folder.path(), row.listing);
        EXPECT_EQ(namesBelow(folder, entries), row.names);
        // A subfolder's entries come right after it.
        const qsizetype sub = entries.indexOf(folder.filePath("sub"));
        // The slash keeps "sub" itself out of the count. With hidden names and subfolders it is 2
        // and the loop checks the two entries after "sub"; at the top level it is 0 and the loop
        // does not run.
        const qsizetype inSub = entries.filter(folder.filePath("sub/")).size();
        for (qsizetype i = sub + 1; i <= sub + inSub; ++i)
            EXPECT_TRUE(entries.value(i).startsWith(folder.filePath("sub/"))) << i;
    }
    // A folder that is not there gives an empty list, the same result as a folder with nothing in
    // it.
    EXPECT_TRUE(KQFileSystem::folderEntries(folder.filePath("missing")).isEmpty());
}

TEST(KQFileSystem, aNameThatIsNotUtf8IsReachedByItsBytes)
{
    TemporaryFolder folder;
    const QString photo = pathOf(folder, "caf\xe9.jpg");
    const QString plain = folder.filePath("plain.jpg");
    TestFiles::write(plain, "photo");
    // The file gets its name through the C call, so this step does not depend on the move that is
    // tested further down.
    ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), KQNativePath::toBytes(photo).constData()), 0);

    EXPECT_EQ(KQFileSystem::kindOf(photo), KQFileSystem::Kind::File);
    // The shown form is for display and names a different path, where there is no file. Paths for
    // file calls must stay in the form that fromBytes gives.
    EXPECT_EQ(KQFileSystem::kindOf(KQNativePath::shown(photo)), KQFileSystem::Kind::Missing);
    QFile file;
    ASSERT_TRUE(KQFileSystem::openForReading(file, photo));
    EXPECT_EQ(file.readAll(), "photo");
    EXPECT_EQ(KQFileSystem::attributes(photo).value(KQFileAttributes::Size).toLongLong(), 5);
    EXPECT_TRUE(
        KQFileSystem::attributes(photo).value(KQFileAttributes::ModificationDate).toDateTime().isValid());
    EXPECT_TRUE(KQFileIdentity::of(photo));

    // Both levels are new and neither name is valid UTF-8, so the bytes must survive in the parent
    // as well as in the last folder.
    const QString folderInside = pathOf(folder, "\xff/\xfe");
    EXPECT_TRUE(KQFileSystem::makeFolders(folderInside));
    EXPECT_EQ(KQFileSystem::kindOf(folderInside), KQFileSystem::Kind::Folder);
    EXPECT_EQ(KQFileSystem::moveWithoutReplacing(photo, folderInside + "/moved.jpg"), Move::Moved);
    const QStringList entries
        = KQFileSystem::folderEntries(folder.path(), {.depth = KQFolderListing::Depth::Subfolders});
    // The move took the photo away from the top level, so its old name is missing here.
    EXPECT_EQ(namesBelow(folder, entries), (QList<QByteArray> {"\xff", "\xff/\xfe", "\xff/\xfe/moved.jpg"}));
}

TEST(KQFileSystem, makeFoldersSaysWhyItCannot)
{
    const Tree tree;
    // A folder that already exists counts as success.
    EXPECT_TRUE(KQFileSystem::makeFolders(tree("folder")));
    EXPECT_TRUE(KQFileSystem::makeFolders(tree("new/deeper/deepest")));
    EXPECT_EQ(KQFileSystem::kindOf(tree("new/deeper/deepest")), KQFileSystem::Kind::Folder);
    QString error;
    EXPECT_FALSE(KQFileSystem::makeFolders(tree("a/below-a-file"), &error));
    EXPECT_EQ(error, "Not a directory");
    // mkdir alone would report that the name exists, for a file as for a folder. The expected text
    // shows that a file in the way is told apart and refused.
    EXPECT_FALSE(KQFileSystem::makeFolders(tree("a"), &error));
    EXPECT_EQ(error, "Not a directory");
}

TEST(KQFileSystem, absolutePathKeepsTheBytesOfNamesThatAreNotUtf8)
{
    const QString kept = KQNativePath::fromBytes("caf\xe9");
    // The "." goes, "a/.." cancels out and the last slash is dropped, while the undecodable byte
    // stays as it was.
    EXPECT_EQ(KQFileSystem::absolutePath("/photos/./a/../" + kept + "/"), "/photos/" + kept);
    EXPECT_EQ(KQFileSystem::absolutePath(kept + "/out"), QDir::currentPath() + "/" + kept + "/out");
}
