/*
 * Writes a file out of sight and gives it its name at the end. create() opens either a nameless
 * file, reachable only through its descriptor, or a hidden one under a random name; write() and
 * syncToDisk() work on that descriptor, and nameAs() or replace() publish the result. An empty
 * m_hiddenPath marks the nameless kind, and m_isNamed tells the destructor whether a hidden file
 * is still to be removed.
 */
#include "platform/KQPendingFile.h"

#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"
#include "platform/KQNativePath.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

constexpr int NameAttempts = 16;

// Sixteen hexadecimal digits, padded with zeros, from a 64-bit random number. The name lies in the
// given folder, so renaming it to a path there stays within one file system.
QString hiddenName(const QString &folder)
{
    return QStringLiteral("%1/.ovelin-%2.part")
        .arg(folder)
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

QByteArray procPath(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

// A nameless file can only be given a name through its /proc link.
bool procIsThere()
{
    // Looked up once, on the first call, and kept for the life of the process.
    static const bool isThere = ::access("/proc/self/fd", X_OK) == 0;
    return isThere;
}

// The /proc entry is a link to the open file, and AT_SYMLINK_FOLLOW links what it leads to instead
// of the link itself. linkat() never replaces: an existing path gives EEXIST.
int linkNameless(int fd, const QString &path)
{
    return ::linkat(AT_FDCWD, procPath(fd).constData(), AT_FDCWD, KQNativePath::toBytes(path).constData(),
        AT_SYMLINK_FOLLOW);
}

} // namespace

std::unique_ptr<KQPendingFile> KQPendingFile::create(
    const QString &folder, QString *error, KQPendingFileOptions options)
{
    if (options.backing == KQPendingFileOptions::Backing::Nameless && procIsThere()) {
        // O_TMPFILE takes the folder, not a file name. Mode 0666 is cut down by the umask, so the
        // finished file gets ordinary permissions.
        const int fd
            = ::open(KQNativePath::toBytes(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::unique_ptr<KQPendingFile>(new KQPendingFile(fd, folder, {}));
        // Other errors mean the folder itself is the trouble; these mean only
        // that its file system or the kernel cannot make nameless files.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return KQFail(error,
                QStringLiteral("cannot write into “%1”: %2").arg(folder, KQFileSystem::errorText(errno)),
                nullptr);
        }
    }
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QString path = hiddenName(folder);
        // O_EXCL makes an existing name fail with EEXIST, which only costs another attempt.
        const int fd
            = ::open(KQNativePath::toBytes(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::unique_ptr<KQPendingFile>(new KQPendingFile(fd, folder, path));
        if (errno != EEXIST) {
            return KQFail(error,
                QStringLiteral("cannot write into “%1”: %2").arg(folder, KQFileSystem::errorText(errno)),
                nullptr);
        }
    }
    return KQFail(error, QStringLiteral("cannot find a free temporary name in “%1”").arg(folder), nullptr);
}

KQPendingFile::KQPendingFile(int fd, QString folder, QString hiddenPath)
    : m_fd(fd)
    , m_folder(std::move(folder))
    , m_hiddenPath(std::move(hiddenPath))
{ }

KQPendingFile::~KQPendingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // After a move or rename the hidden name is gone; a nameless file needs no unlink, since
    // closing its last descriptor frees it.
    if (!m_isNamed && isHidden())
        ::unlink(KQNativePath::toBytes(m_hiddenPath).constData());
}

bool KQPendingFile::write(const QByteArray &bytes, QString *error)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // The system may accept fewer bytes than asked, so the loop goes on from where it stopped.
    // EINTR means nothing was written and the same piece is tried again.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return KQFail(error,
                QStringLiteral("cannot write the file: %1").arg(KQFileSystem::errorText(errno)), false);
        }
        data += written;
        left -= written;
    }
    return true;
}

bool KQPendingFile::syncToDisk(QString *error)
{
    if (::fsync(m_fd) == 0)
        return true;
    return KQFail(
        error, QStringLiteral("cannot write the file: %1").arg(KQFileSystem::errorText(errno)), false);
}

KQPendingFile::Naming KQPendingFile::nameAs(const QString &path, QString *error)
{
    if (isHidden()) {
        QString reason;
        switch (KQFileSystem::moveWithoutReplacing(m_hiddenPath, path, &reason)) {
        case KQFileSystem::Move::Moved:
            m_isNamed = true;
            return Naming::Named;
        case KQFileSystem::Move::Taken:
            return Naming::Taken;
        case KQFileSystem::Move::Failed:
            return KQFail(error, QStringLiteral("cannot create “%1”: %2").arg(path, reason), Naming::Failed);
        }
    }
    if (linkNameless(m_fd, path) == 0) {
        m_isNamed = true;
        return Naming::Named;
    }
    if (errno == EEXIST)
        return Naming::Taken;
    return KQFail(error, QStringLiteral("cannot create “%1”: %2").arg(path, KQFileSystem::errorText(errno)),
        Naming::Failed);
}

bool KQPendingFile::replace(const QString &path, QString *error)
{
    if (!isHidden()) {
        // A nameless file cannot be renamed, and once linked and unlinked it
        // cannot be linked again: from here on it is a hidden file.
        for (int attempt = 0;; ++attempt) {
            const QString hidden = hiddenName(m_folder);
            if (linkNameless(m_fd, hidden) == 0) {
                // From here on the destructor removes this name if the rename below fails, and a
                // retry or nameAs() starts from the hidden file.
                m_hiddenPath = hidden;
                break;
            }
            if (errno != EEXIST || attempt == NameAttempts - 1) {
                return KQFail(error,
                    QStringLiteral("cannot create “%1”: %2").arg(path, KQFileSystem::errorText(errno)),
                    false);
            }
        }
    }
    if (::rename(KQNativePath::toBytes(m_hiddenPath).constData(), KQNativePath::toBytes(path).constData())
        != 0) {
        // Saved first, because building the message could change errno.
        const int code = errno;
        const QString reason
            = code == EISDIR ? QStringLiteral("it is a folder") : KQFileSystem::errorText(code);
        return KQFail(error, QStringLiteral("cannot replace “%1”: %2").arg(path, reason), false);
    }
    m_isNamed = true;
    return true;
}
