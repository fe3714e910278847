#include "batch/KQBatchOutputFile.h"

#include "platform/KQFailure.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The random number is padded to 16 hex digits, so 255 becomes "00000000000000ff". The name lies
// in the output folder itself because link and rename cannot cross file systems.
QString hiddenName(const QString &folder)
{
    return QStringLiteral("%1/.ovelin-%2.part").arg(folder).arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                                   QLatin1Char('0'));
}

QByteArray procPath(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

// A nameless file gets its name through its /proc/self/fd entry. Without that directory create
// goes straight to the hidden file, as a nameless one could be written but not named. The answer
// is looked up once per process.
bool procIsThere()
{
    static const bool isThere = ::access("/proc/self/fd", X_OK) == 0;
    return isThere;
}

// rename without replacing: atomic where the system has it, otherwise a hard
// link (which refuses an existing name) and then away with the old name.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two codes lead on to the hard link. Others, EEXIST among them, go back to the
    // caller in errno.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
}

} // namespace

std::unique_ptr<KQBatchOutputFile> KQBatchOutputFile::create(const QString &folder, QString *error)
{
    const QByteArray encodedFolder = QFile::encodeName(folder);
    if (procIsThere()) {
        // O_EXCL must stay out of these flags: together with O_TMPFILE it would forbid linking the
        // file to a name later.
        const int fd = ::open(encodedFolder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::unique_ptr<KQBatchOutputFile>(new KQBatchOutputFile(fd, folder, {}));
        // Other errors mean the folder itself is the trouble; these mean only
        // that its file system or the kernel cannot make nameless files.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return KQFail(
                error, QStringLiteral("cannot write into “%1”: %2").arg(folder, systemError(errno)), nullptr);
        }
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = hiddenName(folder);
        // Here O_EXCL is needed, so that a file already holding the name is not opened. Only that
        // clash is worth another random name; other errors end the attempts at once.
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::unique_ptr<KQBatchOutputFile>(new KQBatchOutputFile(fd, folder, path));
        if (errno != EEXIST) {
            return KQFail(
                error, QStringLiteral("cannot write into “%1”: %2").arg(folder, systemError(errno)), nullptr);
        }
    }
    return KQFail(error, QStringLiteral("cannot find a free temporary name in “%1”").arg(folder), nullptr);
}

KQBatchOutputFile::KQBatchOutputFile(int fd, QString folder, QString temporaryPath)
    : m_fd(fd)
    , m_folder(std::move(folder))
    , m_temporaryPath(std::move(temporaryPath))
{
}

KQBatchOutputFile::~KQBatchOutputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_isNamed && !m_temporaryPath.isEmpty())
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
}

bool KQBatchOutputFile::write(const QByteArray &bytes, QString *error)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // One call may take fewer bytes than asked: if 4 of 10 are taken, the next round starts at
    // offset 4 with 6 left. An interrupted call is repeated from the same place, and empty input
    // succeeds without a call.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return KQFail(error, QStringLiteral("cannot write the file: %1").arg(systemError(errno)), false);
        }
        data += written;
        left -= written;
    }
    return true;
}

KQBatchOutputFile::Naming KQBatchOutputFile::nameAs(const QString &path, QString *error)
{
    const QByteArray target = QFile::encodeName(path);
    // AT_SYMLINK_FOLLOW makes linkat name the open file behind the /proc entry, not the entry
    // itself. Both branches fail with EEXIST when the target exists, which becomes Taken below.
    const int status = m_temporaryPath.isEmpty()
        ? ::linkat(AT_FDCWD, procPath(m_fd).constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW)
        : renameNoReplace(QFile::encodeName(m_temporaryPath), target);
    if (status == 0) {
        m_isNamed = true;
        return Naming::Named;
    }
    if (errno == EEXIST)
        return Naming::Taken;
    return KQFail(
        error, QStringLiteral("cannot create “%1”: %2").arg(path, systemError(errno)), Naming::Failed);
}

bool KQBatchOutputFile::replace(const QString &path, QString *error)
{
    QString stepping = m_temporaryPath;
    if (stepping.isEmpty()) {
        // A nameless file cannot be renamed; it gets a hidden name for the
        // moment between the link and the rename.
        for (int attempt = 0;; ++attempt) {
            stepping = hiddenName(m_folder);
            if (::linkat(AT_FDCWD, procPath(m_fd).constData(), AT_FDCWD, QFile::encodeName(stepping).constData(),
                         AT_SYMLINK_FOLLOW)
                == 0)
                break;
            // Gives up after 16 names, or at once on an error other than a name clash.
            if (errno != EEXIST || attempt == 15) {
                return KQFail(
                    error, QStringLiteral("cannot create “%1”: %2").arg(path, systemError(errno)), false);
            }
        }
    }
    struct stat existing;
    // lstat does not follow links, so a link to a folder is not refused here; the rename puts the
    // file in place of the link itself.
    if (::lstat(QFile::encodeName(path).constData(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        if (m_temporaryPath.isEmpty())
            ::unlink(QFile::encodeName(stepping).constData());
        return KQFail(error, QStringLiteral("cannot replace “%1”: it is a folder").arg(path), false);
    }
    if (::rename(QFile::encodeName(stepping).constData(), QFile::encodeName(path).constData()) != 0) {
        // Saved first, because the unlink below may overwrite errno.
        const int code = errno;
        if (m_temporaryPath.isEmpty())
            ::unlink(QFile::encodeName(stepping).constData());
        return KQFail(error, QStringLiteral("cannot replace “%1”: %2").arg(path, systemError(code)), false);
    }
    m_isNamed = true;
    return true;
}
