#include "batch/KQBatchInput.h"

#include "core/Utility/KQFileUtility.h"
#include "platform/KQFileSystem.h"

#include <QDir>

#include <algorithm>

QStringList KQBatchInput::picturePaths(const QStringList &inputs, Folders folders, QStringList *problems)
{
    QStringList files;
    for (const QString &input : inputs) {
        const KQFileSystem::Kind kind = KQFileSystem::kindOf(input);
        if (kind == KQFileSystem::Kind::Missing) {
            *problems << QStringLiteral("%1: no such file or folder").arg(input);
            continue;
        }
        if (kind != KQFileSystem::Kind::Folder) {
            files << QDir::cleanPath(input);
            continue;
        }
        QStringList pictures;
        for (const QString &path : KQFilesInFolder(QDir::cleanPath(input), QStringLiteral("*"),
                                                   folders == Folders::IncludeSubfolders)) {
            if (KQFileSystem::kindOf(path) == KQFileSystem::Kind::File && KQIsImportablePicture(path))
                pictures << path;
        }
        std::sort(pictures.begin(), pictures.end());
        files << pictures;
    }
    return files;
}
