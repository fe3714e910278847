#include "platform/KQFileSystem.h"

#include "platform/KQFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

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

bool makeFolder(const QString &path, QString *error)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return true;
    // mkpath keeps the system's reason to itself: ask again for the first
    // folder that is missing, below the last one that exists.
    QString existing = folder;
    QString firstMissing;
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).path()) {
        firstMissing = existing;
        existing = QFileInfo(existing).path();
    }
    QString reason;
    if (!QFileInfo(existing).isDir())
        reason = QStringLiteral("“%1” is a file").arg(existing);
    else if (!firstMissing.isEmpty() && ::mkdir(QFile::encodeName(firstMissing).constData(), 0777) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    else if (QDir().mkpath(folder))
        return true; // made meanwhile, or the first step was the one that failed
    else
        reason = QStringLiteral("the folder could not be made");
    return KQFail(error, reason, false);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return KQFail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()), false);
    }
    return true;
}

} // namespace KQFileSystem
