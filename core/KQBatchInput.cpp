/*
 * Works in two passes: the paths are first flattened into a list of files, then each file is
 * opened and recorded. The entry in the data manager and the photo in its photo manager belong
 * together by index, so both are added only once the file has given a valid size. A rejected file
 * leaves a problem and the loop goes on.
 */
#include "core/KQBatchInput.h"

#include "core/KQDataManager.h"
#include "core/KQPhotoManager.h"
#include "core/Utility/KQFileUtility.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageSource.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

QStringList picturesIn(const QString &folder, KQBatchInput::Folders folders)
{
    QStringList pictures;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot,
                    folders == KQBatchInput::Folders::IncludeSubfolders ? QDirIterator::Subdirectories
                                                                         : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        if (KQIsImportablePicture(path))
            pictures << path;
    }
    // The iterator promises no order. Sorting compares character by character, so "IMG_10.jpg"
    // comes before "IMG_2.jpg".
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

} // namespace

qint64 KQBatchInput::addPictures(KQDataManager &data, const QStringList &paths, Folders folders,
                                 QStringList *problems)
{
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Files named directly skip the picture check and are judged when opened below. Cleaning
        // makes "a/./b.jpg" and "a/b.jpg" equal for the duplicate test.
        if (info.isDir())
            files << picturesIn(QDir::cleanPath(path), folders);
        else if (!info.exists())
            *problems << QStringLiteral("%1: no such file or folder").arg(path);
        else
            files << QDir::cleanPath(path);
    }

    KQPhotoManager &records = data.photoManager();
    qint64 added = 0;
    for (const QString &file : std::as_const(files)) {
        // Also catches repeats within this call, as earlier files are already in data.
        if (data.isHasItem(file)) {
            *problems << QStringLiteral("%1: given twice, taken once").arg(file);
            continue;
        }
        QString reason;
        const std::unique_ptr<KQImageSource> source = KQImageSource::open(file, &reason);
        const QSize size = source ? source->imageSize(0) : QSize();
        if (!source || !size.isValid()) {
            *problems << QStringLiteral("%1: %2").arg(file, source ? source->errorString() : reason);
            continue;
        }
        auto entry = std::make_shared<KQImageBrowserItem>();
        entry->path = file;
        entry->resourePath = file;
        entry->repType = KQRepresentationType::Path;
        entry->propertiesDic = source->properties(0);
        entry->fileAttributesDic = KQFileSystem::attributes(file);

        auto photo = std::make_shared<KQPhoto>();
        photo->path = file;
        photo->resourcePath = file;
        photo->propertiesDic = entry->propertiesDic;
        photo->fileAttributesDic = entry->fileAttributesDic;
        photo->setPhotoSize(size);
        // The count before adding is the new photo's zero-based index.
        photo->setIndex(records.photoCount());

        data.addItem(entry);
        records.addPhoto(photo);
        ++added;
    }
    return added;
}
