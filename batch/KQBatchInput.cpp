/*
 * Turns files and folders given as inputs into one flat list of picture paths, in input order. The
 * optional subfolder and found-as lists grow in step with it, so one position means the same
 * picture in all three. A folder's hidden entries are tallied separately, level by level, and
 * subfolderOf supplies the mended folder names.
 */
#include "batch/KQBatchInput.h"

#include "core/Utility/KQFileUtility.h"
#include "naming/KQExportNames.h"
#include "platform/KQFileSystem.h"
#include "platform/KQNativePath.h"

#include <QDir>

#include <algorithm>

QString KQBatchInput::subfolderOf(const QString &path, const QString &top)
{
    const QString folder = path.section(u'/', 0, -2) + u'/';
    // The closing slash on both sides keeps "/in2/x.jpg" from counting as below "/in"; a top of
    // "/" already has it. For "/in/a/b/x.jpg" under "/in", "a/b/" remains and becomes "a/b".
    const QString prefix = top.endsWith(u'/') ? top : top + u'/';
    if (!folder.startsWith(prefix))
        return {};
    QStringList names = folder.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts);
    for (QString &name : names)
        name = KQNativePath::shown(KQMendedFileName(name, QStringLiteral("folder")));
    return names.join(u'/');
}

namespace {

// The hidden pictures in folder, and its hidden folders when subfolders are
// gone into: what a listing passes by.
qsizetype hiddenEntriesIn(const QString &folder, bool goesIntoFolders)
{
    qsizetype count = 0;
    for (const QString &path :
        KQFileSystem::folderEntries(folder, {.depth = {}, .hidden = KQFolderListing::Hidden::Include})) {
        // The listing holds visible entries too; only dot names count here.
        if (!path.section(u'/', -1).startsWith(u'.'))
            continue;
        const KQFileSystem::Kind kind = KQFileSystem::kindOf(path);
        if ((kind == KQFileSystem::Kind::Folder && goesIntoFolders)
            || (kind == KQFileSystem::Kind::File && KQIsImportablePicture(path)))
            ++count;
    }
    return count;
}

} // namespace

QStringList KQBatchInput::picturePaths(const QStringList &inputs, Folders folders,
    QList<KQImportProblem> *problems, QStringList *subfolders, QStringList *foundAs, qsizetype *hidden)
{
    // Nothing removes duplicates: a picture reached through two inputs is listed twice.
    QStringList files;
    for (const QString &input : inputs) {
        const KQFileSystem::Kind kind = KQFileSystem::kindOf(input);
        if (kind == KQFileSystem::Kind::Missing) {
            *problems << KQImportProblem {.path = input, .reason = QStringLiteral("no such file or folder")};
            // A missing input adds to none of the parallel lists, which keeps their positions
            // matched.
            continue;
        }
        // A file given by name is taken without the picture check that folder entries go through.
        if (kind != KQFileSystem::Kind::Folder) {
            files << QDir::cleanPath(input);
            if (subfolders)
                *subfolders << QString();
            if (foundAs)
                *foundAs << files.last().section(u'/', -1);
            continue;
        }
        QStringList pictures;
        const bool goesIntoFolders = folders == Folders::IncludeSubfolders;
        if (hidden)
            *hidden += hiddenEntriesIn(QDir::cleanPath(input), goesIntoFolders);
        for (const QString &path :
            KQFilesInFolder(QDir::cleanPath(input), QStringLiteral("*"), goesIntoFolders)) {
            const KQFileSystem::Kind entry = KQFileSystem::kindOf(path);
            if (entry == KQFileSystem::Kind::File && KQIsImportablePicture(path))
                pictures << path;
            else if (entry == KQFileSystem::Kind::Folder && goesIntoFolders && hidden)
                *hidden += hiddenEntriesIn(path, goesIntoFolders);
        }
        // Sorted per folder and before the parallel lists are filled, so inputs keep their order
        // and positions agree.
        std::sort(pictures.begin(), pictures.end());
        files << pictures;
        const QString top = QDir::cleanPath(input);
        for (const QString &picture : std::as_const(pictures)) {
            if (subfolders)
                *subfolders << subfolderOf(picture, top);
            // Unlike the subfolder, this keeps the names as they are on disk: "/in/a/x.jpg" under
            // "/in" gives "a/x.jpg".
            if (foundAs)
                *foundAs << (picture.startsWith(top + u'/') ? picture.mid(top.size() + 1)
                                                            : picture.section(u'/', -1));
        }
    }
    return files;
}
