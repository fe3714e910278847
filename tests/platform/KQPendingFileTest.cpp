/*
 * Checks files that are written first and given their name last, so that a folder shows either the
 * complete file or none. Each test runs once per backing, in a fresh folder, and expects the same
 * results and error texts from both. A pending file is created in a folder, written, and then
 * named by nameAs(), which refuses a taken name, or by replace(), which takes over an existing
 * file. Destroying it before either succeeds must leave the folder as it was.
 */
#include "platform/KQPendingFile.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using Backing = KQPendingFileOptions::Backing;

constexpr Backing Backings[] = {Backing::Nameless, Backing::Hidden};

// Failures are recorded without ending the test: a failed create returns null, which callers have
// to check for, while a failed write still returns the file.
std::unique_ptr<KQPendingFile> pendingFile(
    const TemporaryFolder &folder, Backing backing, const QByteArray &bytes)
{
    QString error;
    std::unique_ptr<KQPendingFile> file = KQPendingFile::create(folder.path(), &error, {.backing = backing});
    EXPECT_TRUE(file) << error.toStdString();
    if (file) {
        EXPECT_TRUE(file->write(bytes, &error)) << error.toStdString();
    }
    return file;
}

// A file-size limit for one test: writes past it fail with EFBIG instead of
// the process being killed.
class FileSizeLimit
{
public:
    // The limit and the signal handler belong to the whole process, so every file written during
    // this object's life is bound by them.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // The signal is ignored before the limit drops, because its default action would kill the
        // process on the first write past it.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. Lowering the hard limit too could not be undone by an
        // unprivileged process.
        const rlimit limit {.rlim_cur = bytes, .rlim_max = m_previous.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // Undone in reverse: the limit is raised again before the old handler returns, so the low
    // limit is never in force with the default action.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

TEST(KQPendingFile, appearsWithItsBytesOnlyWhenNamed)
{
    for (const Backing backing : Backings) {
        SCOPED_TRACE(int(backing));
        TemporaryFolder folder;
        const std::unique_ptr<KQPendingFile> file = pendingFile(folder, backing, "complete");
        ASSERT_TRUE(file);
        EXPECT_EQ(folder.entries(), QStringList()) << "only a hidden stand-in, if anything, before the name";
        QString error;
        EXPECT_EQ(file->nameAs(folder.filePath("out.jpg"), &error), KQPendingFile::Naming::Named);
        EXPECT_EQ(TestFiles::everything(folder.path()), QStringList {"out.jpg"});
        EXPECT_EQ(TestFiles::contents(folder.filePath("out.jpg")), "complete");
    }
}

TEST(KQPendingFile, aFailedOrAbandonedWriteLeavesNothing)
{
    for (const Backing backing : Backings) {
        SCOPED_TRACE(int(backing));
        TemporaryFolder folder;
        {
            // Destroyed at the end of this block without having been named, as when an export is
            // cancelled.
            const std::unique_ptr<KQPendingFile> abandoned
                = pendingFile(folder, backing, "cancelled before naming");
        }
        {
            // The first 4096 bytes fit below 16384; 65536 more would end at 69632 and fail. The
            // file is declared after the limit and so is destroyed before it, which means its
            // clean-up also runs while the limit holds.
            const FileSizeLimit limit(16 * 1024);
            const std::unique_ptr<KQPendingFile> file = pendingFile(folder, backing, QByteArray(4096, 'a'));
            ASSERT_TRUE(file);
            QString error;
            EXPECT_FALSE(file->write(QByteArray(64 * 1024, 'b'), &error));
            EXPECT_EQ(error, "cannot write the file: File too large");
        }
        EXPECT_EQ(TestFiles::everything(folder.path()), QStringList());
    }
}

TEST(KQPendingFile, nameAsRefusesAnyExistingNameAndKeepsTheFileForAnother)
{
    for (const Backing backing : Backings) {
        SCOPED_TRACE(int(backing));
        TemporaryFolder folder;
        TestFiles::write(folder.filePath("taken.jpg"), "old");
        // A link to nothing: a check that follows links would call this name free, and creating
        // the file through it would make "nowhere" appear.
        ASSERT_TRUE(QFile::link(folder.filePath("nowhere"), folder.filePath("dangling.jpg")));
        const std::unique_ptr<KQPendingFile> file = pendingFile(folder, backing, "new");
        ASSERT_TRUE(file);
        QString error;
        EXPECT_EQ(file->nameAs(folder.filePath("taken.jpg"), &error), KQPendingFile::Naming::Taken);
        EXPECT_EQ(file->nameAs(folder.filePath("dangling.jpg"), &error), KQPendingFile::Naming::Taken);
        EXPECT_EQ(TestFiles::contents(folder.filePath("taken.jpg")), "old");
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("nowhere")));
        // The same object is used for the third attempt, so being refused must keep both the
        // written bytes and the ability to name them.
        EXPECT_EQ(file->nameAs(folder.filePath("free.jpg"), &error), KQPendingFile::Naming::Named);
        EXPECT_EQ(TestFiles::contents(folder.filePath("free.jpg")), "new");
    }
}

TEST(KQPendingFile, replaceTakesTheNameOfAFileButNeverOfAFolder)
{
    for (const Backing backing : Backings) {
        SCOPED_TRACE(int(backing));
        TemporaryFolder folder;
        TestFiles::write(folder.filePath("photo.jpg"), "old");
        ASSERT_TRUE(QDir(folder.path()).mkdir("folder.jpg"));
        QString error;
        const std::unique_ptr<KQPendingFile> refused = pendingFile(folder, backing, "new");
        EXPECT_FALSE(refused->replace(folder.filePath("folder.jpg"), &error));
        EXPECT_EQ(
            error, QStringLiteral("cannot replace “%1”: it is a folder").arg(folder.filePath("folder.jpg")));
        // The refused replacement has not used up the pending file; the same bytes now take the
        // place of the old photo.
        EXPECT_TRUE(refused->replace(folder.filePath("photo.jpg"), &error)) << error.toStdString();
        EXPECT_EQ(TestFiles::contents(folder.filePath("photo.jpg")), "new");
        EXPECT_EQ(TestFiles::everything(folder.path()), (QStringList {"folder.jpg", "photo.jpg"}));
    }
}

TEST(KQPendingFile, aFolderThatCannotTakeAFileIsNamedInTheError)
{
    for (const Backing backing : Backings) {
        SCOPED_TRACE(int(backing));
        TemporaryFolder folder;
        const QString missing = folder.filePath("missing");
        QString error;
        EXPECT_FALSE(KQPendingFile::create(missing, &error, {.backing = backing}));
        EXPECT_EQ(error, QStringLiteral("cannot write into “%1”: No such file or directory").arg(missing));
    }
}
