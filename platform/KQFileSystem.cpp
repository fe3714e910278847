/*
 * Works on files and folders through direct POSIX and Linux calls, turning a path into its native
 * bytes with KQNativePath just before a call, and leaves some plain names to Qt. The functions
 * keep no state between calls; a failing call's errno goes through errorText and KQFail into the
 * caller's error string. statusOf follows links and serves kindOf and the last check of
 * makeFolders, while isOccupied, the moves and the listing look at a link itself.
 * writeFileAtomically takes its folder from absolutePath and drives a KQPendingFile through write,
 * sync and replace, in that order.
 */
#include "platform/KQFileSystem.h"

#include "platform/KQFailure.h"
#include "platform/KQNativePath.h"
#include "platform/KQPendingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace KQFileSystem {

namespace {

QVariantMap attributesOf(const QDateTime &born, const QDateTime &modified, qint64 size)
{
    return {
        {KQFileAttributes::CreationDate, born.isValid() ? born : modified},
        {KQFileAttributes::ModificationDate, modified},
        {KQFileAttributes::Size, size},
    };
}

QDateTime localTimeOf(const struct statx_timestamp &time)
{
    // Whole milliseconds: 1 s and 500000000 ns give 1500, and anything finer is dropped.
    return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000);
}

} // namespace

QVariantMap attributes(const QString &path)
{
    // QFileInfo would look for the name written as UTF-8, so a path with kept bytes takes the
    // statx way.
    if (KQNativePath::hasKeptBytes(path)) {
        // Read as QFileInfo reads them, by the name's own bytes.
        struct statx status;
        if (::statx(AT_FDCWD, KQNativePath::toBytes(path).constData(), 0, STATX_BASIC_STATS | STATX_BTIME,
                &status)
            != 0)
            return {};
        // A file system without creation dates leaves the STATX_BTIME bit clear; the invalid
        // QDateTime then makes attributesOf use the modification date.
        return attributesOf((status.stx_mask & STATX_BTIME) ? localTimeOf(status.stx_btime) : QDateTime(),
            localTimeOf(status.stx_mtime), qint64(status.stx_size));
    }
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return attributesOf(info.birthTime(), info.lastModified(), info.size());
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString absolute = absolutePath(path);
    // The folder part: "/a/b.txt" has its last slash at 2 and gives "/a"; "/b.txt" has it at 0,
    // and the minimum of 1 keeps the root "/".
    const QString folder = absolute.left(std::max<qsizetype>(absolute.lastIndexOf(QLatin1Char('/')), 1));
    QString reason;
    const std::unique_ptr<KQPendingFile> file = KQPendingFile::create(folder, &reason);
    // The steps stop at the first failure, so replace is reached only once the bytes are complete
    // and on disk; path is not touched before that.
    if (!file || !file->write(bytes, &reason) || !file->syncToDisk(&reason) || !file->replace(path, &reason))
        return KQFail(error, reason, false);
    return true;
}

Status statusOf(const QString &path)
{
    struct stat status;
    // A stat that fails for any reason, such as a folder that may not be searched or a loop of
    // links, also reads as Missing.
    if (path.isEmpty() || ::stat(KQNativePath::toBytes(path).constData(), &status) != 0)
        return {};
    if (S_ISREG(status.st_mode))
        return {.kind = Kind::File, .byteSize = qint64(status.st_size)};
    return {.kind = S_ISDIR(status.st_mode) ? Kind::Folder : Kind::Other};
}

Kind kindOf(const QString &path)
{
    return statusOf(path).kind;
}

bool openForReading(QFile &file, const QString &path, QString *error)
{
    if (!KQNativePath::hasKeptBytes(path)) {
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly) || KQFail(error, file.errorString(), false);
    }
    // QFile would look for the name written as UTF-8; the file is opened by
    // its own bytes and handed over.
    const int fd = ::open(KQNativePath::toBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return KQFail(error, errorText(errno), false);
    // AutoCloseHandle gives the descriptor to file once open succeeds; until then it belongs to
    // this function, which closes it on failure.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return KQFail(error, file.errorString(), false);
}

QStringList folderEntries(const QString &folder, KQFolderListing listing)
{
    QStringList entries;
    // Each open folder is one handle: a stack of them walks the tree with no
    // recursion, each subfolder's entries coming right after it.
    struct Open
    {
        DIR *handle;
        QString path;
    };
    // Holds one handle per level of the current branch. For a folder with b (holding c) and d, the
    // order is b, b/c, d, because the walk goes on in the topmost handle and returns to its parent
    // when that one ends.
    std::vector<Open> stack;
    const auto enter = [&](const QString &path) {
        if (DIR *handle = ::opendir(KQNativePath::toBytes(path).constData()))
            stack.push_back({handle, path});
    };
    enter(folder);
    while (!stack.empty()) {
        // Null means the end or a read error; either way this folder is finished and closed.
        const dirent *entry = ::readdir(stack.back().handle);
        if (!entry) {
            ::closedir(stack.back().handle);
            stack.pop_back();
            continue;
        }
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (listing.hidden == KQFolderListing::Hidden::Leave && name.startsWith('.'))
            continue;
        const QString path = stack.back().path + QLatin1Char('/') + KQNativePath::fromBytes(name);
        entries << path;
        if (listing.depth == KQFolderListing::Depth::TopLevel)
            continue;
        // A link to a folder has its own type here, and lstat below does not follow it either, so
        // links cannot lead the walk in circles.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status;
            isFolder
                = ::lstat(KQNativePath::toBytes(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        if (isFolder)
            enter(path);
    }
    return entries;
}

QString absolutePath(const QString &path)
{
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    // QDir would write the working folder as UTF-8 and read it back.
    QByteArray working(PATH_MAX, '\0');
    // Fails when the working folder has been deleted, for one; Qt's idea of it is used then.
    if (!::getcwd(working.data(), size_t(working.size())))
        return QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + path);
    working.truncate(qsizetype(std::strlen(working.constData())));
    return QDir::cleanPath(KQNativePath::fromBytes(working) + QLatin1Char('/') + path);
}

namespace {

// Why folder, which mkdir found taken, is no folder: a symbolic link that
// loops or leads nowhere is named as such (stat alone says "Not a directory").
QString whyNotAFolder(const QByteArray &folder, int code)
{
    struct stat status;
    if (::lstat(folder.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return errorText(code);
    // The link leads somewhere: to a folder, so mkdir's own code is the reason, or to something
    // else, which is ENOTDIR. When stat fails, the tests below read the errno it has just set.
    if (::stat(folder.constData(), &status) == 0)
        return errorText(S_ISDIR(status.st_mode) ? code : ENOTDIR);
    if (errno == ELOOP)
        return QStringLiteral("it is a symbolic link in a loop of links");
    if (errno == ENOENT) {
        char target[4096];
        // readlink writes no terminating zero, so the text is built from length.
        const ssize_t length = ::readlink(folder.constData(), target, sizeof target);
        return QStringLiteral("it is a symbolic link to %1, which is not there")
            .arg(
                length > 0 ? KQNativePath::fromBytes(QByteArray(target, length)) : QStringLiteral("nothing"));
    }
    return errorText(errno);
}

} // namespace

bool makeFolders(const QString &path, QString *error)
{
    const QByteArray bytes = KQNativePath::toBytes(path);
    if (bytes.isEmpty())
        return KQFail(error, errorText(ENOENT), false);
    // Each folder from the top down; one that is there already is passed by.
    for (qsizetype end = bytes.indexOf('/', 1);; end = bytes.indexOf('/', end + 1)) {
        // The search starts at 1 to skip a leading slash: "/a/b" gives "/a" and then, with no
        // slash left, the whole path.
        const QByteArray folder = end < 0 ? bytes : bytes.left(end);
        if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST) {
            // Saved before stat can overwrite it. mkdir may report something other than EEXIST for
            // a folder that is there, on a read-only file system for example, so stat decides.
            const int code = errno;
            struct stat status;
            if (::stat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
                return KQFail(error, whyNotAFolder(folder, code), false);
        }
        if (end < 0)
            break;
    }
    // EEXIST was passed by without asking what exists, so a plain file at the end of path is
    // caught here.
    return kindOf(path) == Kind::Folder || KQFail(error, whyNotAFolder(bytes, ENOTDIR), false);
}

bool isOccupied(const QString &path)
{
    struct stat status;
    return ::lstat(KQNativePath::toBytes(path).constData(), &status) == 0;
}

Move moveWithoutReplacing(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = KQNativePath::toBytes(from);
    const QByteArray target = KQNativePath::toBytes(to);
    // ENOTEMPTY counts as Taken too: rename gives it when a filled folder is at the target.
    const auto failed = [&](int code) {
        if (code == EEXIST || code == ENOTEMPTY)
            return Move::Taken;
        return KQFail(error, errorText(code), Move::Failed);
    };
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Move::Moved;
    // These two codes mean that the file system or the kernel lacks RENAME_NOREPLACE; any other is
    // a real failure. EINVAL also comes for a folder moved into itself, which the plain rename
    // below refuses again.
    if (errno != EINVAL && errno != ENOSYS)
        return failed(errno);
    struct stat status;
    if (::lstat(source.constData(), &status) != 0)
        return failed(errno);
    if (S_ISDIR(status.st_mode)) {
        // Folders cannot be hard-linked, and rename would replace an empty one, hence the look
        // first.
        if (isOccupied(to))
            return Move::Taken;
        return ::rename(source.constData(), target.constData()) == 0 ? Move::Moved : failed(errno);
    }
    // A hard link refuses an existing name; then away with the old one.
    if (::link(source.constData(), target.constData()) != 0)
        return failed(errno);
    ::unlink(source.constData());
    return Move::Moved;
}

bool exchange(const QString &a, const QString &b, QString *error)
{
    // RENAME_EXCHANGE leaves no moment at which either name is missing, which a chain of renames
    // through a third name would.
    if (::renameat2(AT_FDCWD, KQNativePath::toBytes(a).constData(), AT_FDCWD,
            KQNativePath::toBytes(b).constData(), RENAME_EXCHANGE)
        == 0)
        return true;
    return KQFail(error, errorText(errno), false);
}

bool isTerminal(FILE *stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace KQFileSystem
