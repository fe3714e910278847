#include "platform/KQFileSystem.h"

#include "platform/KQFailure.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return KQFail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()), false);
    }
    return true;
}

} // namespace KQFileSystem
