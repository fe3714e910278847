#pragma once

#include "import/KQImportOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

// The picture files a run without the editor works on: files as given,
// folders by the importable pictures in them (with IncludeSubfolders at any
// depth), each folder's in path order. An input that does not exist is
// listed in *problems with its reason. Import (KQPhotoImporter) then turns them into photos.
// subfolders, when given, takes for each path the folder it lies in below
// the input folder it was found in ("a/b"; each name mended as a file name,
// KQMendedFileName), empty for a path given as a file or found at the top;
// foundAs, when given, each path below the input folder it was found in
// ("a/b/IMG_1.jpg"), or its file name when given as a file; hidden, when
// given, is raised by the hidden pictures and (with IncludeSubfolders) the
// hidden folders passed by in the folders listed.
class KQBatchInput
{
public:
    enum class Folders { TopLevelOnly, IncludeSubfolders };

    static QStringList picturePaths(const QStringList &inputs, Folders folders,
        QList<KQImportProblem> *problems, QStringList *subfolders = nullptr, QStringList *foundAs = nullptr,
        qsizetype *hidden = nullptr);
    // The folder path lies in below the folder top, each name mended: empty
    // at the top and outside top.
    static QString subfolderOf(const QString &path, const QString &top);
};
