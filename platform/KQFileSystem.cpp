#include "platform/KQFileSystem.h"

#include "platform/KQFailure.h"
#include "platform/KQPendingFile.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KQFileSystem {

QVariantMap attributes(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QDateTime modified = info.lastModified();
    const QDateTime born = info.birthTime();
    return {
        {KQFileAttributes::CreationDate, born.isValid() ? born : modified},
        {KQFileAttributes::ModificationDate, modified},
        {KQFileAttributes::Size, info.size()},
    };
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QString reason;
    const std::unique_ptr<KQPendingFile> file = KQPendingFile::create(QFileInfo(path).absolutePath(), &reason);
    if (!file || !file->write(bytes, &reason) || !file->syncToDisk(&reason) || !file->replace(path, &reason))
        return KQFail(error, reason, false);
    return true;
}

bool isOccupied(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

Move moveWithoutReplacing(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const auto failed = [&](int code) {
        if (code == EEXIST || code == ENOTEMPTY)
            return Move::Taken;
        return KQFail(error, errorText(code), Move::Failed);
    };
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Move::Moved;
    if (errno != EINVAL && errno != ENOSYS)
        return failed(errno);
    struct stat status;
    if (::lstat(source.constData(), &status) != 0)
        return failed(errno);
    if (S_ISDIR(status.st_mode)) {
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
    if (::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                    RENAME_EXCHANGE)
        == 0)
        return true;
    return KQFail(error, errorText(errno), false);
}

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace KQFileSystem
