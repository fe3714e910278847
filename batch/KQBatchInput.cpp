#include "batch/KQBatchInput.h"

#include "core/Utility/KQFileUtility.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QStringList KQBatchInput::picturePaths(const QStringList &inputs, Folders folders, QStringList *problems)
{
    QStringList files;
    for (const QString &input : inputs) {
        const QFileInfo info(input);
        if (!info.exists()) {
            *problems << QStringLiteral("%1: no such file or folder").arg(input);
            continue;
        }
        if (!info.isDir()) {
            files << QDir::cleanPath(input);
            continue;
        }
        QStringList pictures;
        for (const QString &path : KQFilesInFolder(QDir::cleanPath(input), QStringLiteral("*"),
                                                   folders == Folders::IncludeSubfolders)) {
            if (QFileInfo(path).isFile() && KQIsImportablePicture(path))
                pictures << path;
        }
        std::sort(pictures.begin(), pictures.end());
        files << pictures;
    }
    return files;
}
